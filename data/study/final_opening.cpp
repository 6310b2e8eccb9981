#include "data/study/final_opening.h"

#include "core/content/shared_task.h"
#include "platform/base/error_text.h"

#include <qcoro/qcorofuture.h>

FinalOpening::FinalOpening(QString what, QString asset, std::function<void(const QString&)> logFailure)
    : m_what(std::move(what)), m_asset(std::move(asset)), m_logFailure(std::move(logFailure)) {}

QCoro::Task<DatabasePtr> FinalOpening::openOnce(Open open) {
    try {
        DatabasePtr db = co_await open();
        if (!db) throw StateError(QStringLiteral("no database"));
        m_db = db;
        co_return db;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        try {
            std::rethrow_exception(error);
        } catch (const FileSystemError& e) {
            m_missing = e.kind() == FileSystemError::Kind::notFound;
        } catch (...) {
        }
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
