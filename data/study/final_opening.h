#pragma once

#include "data/database/bundled_database.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

// A read-only content database opened once for the run. Callers that arrive
// while it opens share that one open; a database closed since is opened
// anew. A failed open is final: every later caller gets null without
// touching the disk, and problem() says what is not installed (a missing
// file names the asset) or why the open failed.
class FinalOpening {
public:
    using Open = std::function<QCoro::Task<DatabasePtr>()>;

    // `what` names the database in the problem ("The study database");
    // `logFailure` writes the debug line of a failed open with its error.
    FinalOpening(QString what, QString asset, std::function<void(const QString& error)> logFailure);

    QCoro::Task<DatabasePtr> get(Open open);

    bool isOpen() const { return m_db && m_db->isOpen(); }
    bool isOpening() const { return m_pending && !m_pending->isFinished(); }
    bool hasFailed() const { return m_failed; }
    bool isMissing() const { return m_missing; }
    std::optional<QString> problem() const { return m_problem; }

private:
    QCoro::Task<DatabasePtr> openOnce(Open open);

    QString m_what;
    QString m_asset;
    std::function<void(const QString&)> m_logFailure;
    DatabasePtr m_db;
    std::optional<QFuture<DatabasePtr>> m_pending;
    bool m_failed = false;
    bool m_missing = false;
    std::optional<QString> m_problem;
};
