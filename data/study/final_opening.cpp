#include "data/study/final_opening.h"

#include "core/content/shared_task.h"
#include "data/database/database_file_check.h"
#include "platform/base/error_text.h"
#include "platform/sqlite/sqlite_database.h"

#include <qcoro/qcorofuture.h>

FinalOpening::FinalOpening(QString what, QString asset, std::function<void(const QString&)> logFailure,
                           QStringList tables)
    : m_what(std::move(what)), m_asset(std::move(asset)), m_logFailure(std::move(logFailure)),
      m_tables(std::move(tables)) {}

// SQLite opens any file and only fails at the first read, so a file that is
// not this database would pass the open and answer "nothing" to every query.
void FinalOpening::check(SqliteDatabase& db) const {
    if (!db.path().isEmpty() && isWholeDatabaseFile(db.path()) == false)
        throw StateError(QStringLiteral("the file is shorter than its header says"));
    const SqlRows rows = db.rawQuery(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (m_tables.isEmpty()) return;
    for (const SqlRow& row : rows)
        if (m_tables.contains(row.value(QStringLiteral("name")).toString())) return;
    throw StateError(QStringLiteral("none of its tables (%1) is there").arg(m_tables.join(QStringLiteral(", "))));
}

void FinalOpening::noteFailure(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SqliteError& e) {
        if (!isDamagedDatabaseError(e)) return;
    } catch (...) {
        return;
    }
    if (m_failed) return;
    m_failed = true;
    m_problem = QStringLiteral("%1 cannot be read: %2").arg(m_what, errorText(error));
    if (m_logFailure) m_logFailure(errorText(error));
    // Readers still holding the handle finish with it; no one gets it again.
    m_db.reset();
}

QCoro::Task<DatabasePtr> FinalOpening::openOnce(Open open) {
    try {
        DatabasePtr db = co_await open();
        if (!db) throw StateError(QStringLiteral("no database"));
        try {
            check(*db);
        } catch (...) {
            db->close();
            throw;
        }
        m_db = db;
        co_return db;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            std::rethrow_exception(error);
        } catch (const FileSystemError& e) {
            m_missing = e.kind() == FileSystemError::Kind::notFound;
        } catch (...) {}
        const QString text = errorText(error);
        m_failed = true;
        m_problem = m_missing ? QStringLiteral("%1 is not installed (%2)").arg(m_what, m_asset)
                              : QStringLiteral("%1 cannot be opened: %2").arg(m_what, text);
        if (m_logFailure) m_logFailure(text);
        co_return DatabasePtr();
    }
}

QCoro::Task<DatabasePtr> FinalOpening::get(Open open) {
    if (m_failed) co_return DatabasePtr();
    if (isOpen()) {
        DatabasePtr held = m_db;  // co_return would move the member out
        co_return held;
    }
    // A database closed by someone else counts as never opened.
    m_db.reset();
    if (!m_pending) m_pending = shareTask(openOnce(std::move(open)));
    QFuture<DatabasePtr> pending = *m_pending;
    DatabasePtr db = co_await pending;
    // The open may have finished before it was even stored.
    if (m_pending && m_pending->isFinished()) m_pending.reset();
    co_return db;
}
