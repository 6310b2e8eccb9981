#pragma once

#include "data/database/bundled_database.h"

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <QString>
#include <QStringList>

#include <exception>

#include <functional>
#include <optional>

// A read-only content database opened once for the run. Callers that arrive
// while it opens share that one open; a database closed since is opened
// anew. A failed open is final: every later caller gets null without
// touching the disk, and problem() says what is not installed (a missing
// file names the asset) or why the open failed.
//
// A file that is there is only taken once it reads as the database it
// should be: whole by its header, its schema readable, and holding at least
// one of `tables`. A file that is not a database, is cut short or is some
// other database fails the open like a missing one; a reader that later
// finds the file damaged says so with noteFailure(). Either way the store is
// unavailable: its empty answers say nothing about an ayah.
class FinalOpening {
public:
    using Open = std::function<QCoro::Task<DatabasePtr>()>;

    // `what` names the database in the problem ("The study database");
    // `logFailure` writes the debug line of a failed open with its error.
    FinalOpening(QString what, QString asset, std::function<void(const QString& error)> logFailure,
                 QStringList tables = {});

    QCoro::Task<DatabasePtr> get(Open open);

    bool isOpen() const { return m_db && m_db->isOpen(); }
    bool isOpening() const { return m_pending && !m_pending->isFinished(); }
    bool hasFailed() const { return m_failed; }
    bool isMissing() const { return m_missing; }
    // Not installed, or there but not readable as this database.
    bool isUnavailable() const { return m_failed; }
    // A reader's query failed: when the error shows a damaged file, the
    // database is given up like a failed open.
    void noteFailure(std::exception_ptr error);
    std::optional<QString> problem() const { return m_problem; }

private:
    QCoro::Task<DatabasePtr> openOnce(Open open);
    void check(SqliteDatabase& db) const;

    QString m_what;
    QString m_asset;
    std::function<void(const QString&)> m_logFailure;
    QStringList m_tables;
    DatabasePtr m_db;
    std::optional<QFuture<DatabasePtr>> m_pending;
    bool m_failed = false;
    bool m_missing = false;
    std::optional<QString> m_problem;
};
