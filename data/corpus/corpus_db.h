#pragma once

#include "data/database/bundled_database.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The read-only corpus database: the shipped file is copied once into the
// databases folder under a versioned name and opened read-only for every
// reader. Callers that arrive while it opens share that one open; a failed
// open is tried again by the next caller, so a file installed later is
// found without a restart.
class CorpusDb {
public:
    static constexpr const char* kAsset = "assets/data/quran_corpus.db";
    static constexpr const char* kFileName = "quran_corpus_v1-quran_corpus.db";

    using Opener = std::function<QCoro::Task<DatabasePtr>()>;

    // `open` defaults to the shipped file through openBundledDatabase.
    explicit CorpusDb(Opener open = {});
    ~CorpusDb() { *m_alive = false; }
    CorpusDb(const CorpusDb&) = delete;
    CorpusDb& operator=(const CorpusDb&) = delete;

    // The registry's holder (bound on first use).
    static CorpusDb& instance();

    // The open database, or null when it cannot be opened.
    QCoro::Task<DatabasePtr> database();

    // Why the last open gave nothing: that the corpus is not installed, or
    // the error of the open. None once an open succeeded or before any.
    std::optional<QString> problem() const { return m_problem; }
    bool isMissing() const { return m_missing; }

private:
    QCoro::Task<DatabasePtr> openOnce();

    Opener m_open;
    DatabasePtr m_db;
    std::optional<QFuture<DatabasePtr>> m_pending;
    std::optional<QString> m_problem;
    bool m_missing = false;
    // False once this holder is gone: an open it started may end later.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
