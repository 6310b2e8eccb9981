#pragma once

#include "data/study/final_opening.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

// The read-only study database: the shipped file is copied once into the
// databases folder under a versioned name (older copies are swept away) and
// opened once for every reader. A failed open is final for the run: every
// later caller gets null without touching the disk, and problem() says why.
class StudyExtrasDb {
public:
    static constexpr const char* kAsset = "assets/data/divuvaveza_data.db";
    // The copy in the databases folder, named after its version; the names
    // keep the spelling of the first shipped copies so older ones are found.
    static constexpr const char* kFileName = "divuvaveza_db_v8-divuvaveza_data.db";
    static constexpr const char* kFileNamePattern = "divuvaveza_db_v%1-divuvaveza_data.db";
    static constexpr int kVersion = 8;

    enum class State { notOpened, opening, open, missing, failed };

    using Opener = std::function<QCoro::Task<DatabasePtr>()>;

    // `open` defaults to the shipped file through openBundledDatabase.
    explicit StudyExtrasDb(Opener open = {});

    // The registry's holder (bound at start-up; bound here on first use).
    static StudyExtrasDb& instance();

    // The open database, or null when it cannot be opened.
    QCoro::Task<DatabasePtr> database();

    State state() const;
    // Why the database is not available: that it is not installed (and
    // which file), or the error of the open. None while it may still open.
    std::optional<QString> problem() const { return m_opening.problem(); }
    // The shipped file is not there, or is there but is not a readable study
    // database: every reader's empty answer means "not installed", not
    // "nothing for this ayah". False until an open or a read has failed.
    bool isUnavailable() const { return m_opening.isUnavailable(); }
    // A reader's query failed; a damaged file makes the database unavailable.
    void noteFailure(std::exception_ptr error) { m_opening.noteFailure(error); }

private:
    static void removeOlderCopies();

    Opener m_open;
    FinalOpening m_opening;
};
