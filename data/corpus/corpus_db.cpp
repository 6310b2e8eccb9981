/*
 * Opens the corpus database on demand and hands one shared handle to its callers. A call to
 * database() answers from the held handle while that is open; otherwise it joins or starts a
 * shared run of openOnce(), which awaits the opener and records the outcome in the handle, the
 * problem text and the missing flag. A failed open comes back as a null handle, not as an
 * exception. Both coroutines copy the alive flag before they wait and read it before they touch a
 * member again.
 */
#include "data/corpus/corpus_db.h"

#include "core/content/shared_task.h"
#include "core/services/registry.h"
#include "platform/base/error_text.h"
#include "platform/base/errors.h"

#include <qcoro/qcorofuture.h>

#include <QDebug>

CorpusDb::CorpusDb(Opener open) : m_open(std::move(open)) {
    if (!m_open)
        m_open = []() -> QCoro::Task<DatabasePtr> {
            BundledDatabaseOptions options;
            options.readOnly = true;
            options.store = user_notice::Store::studyMaterial;
            co_return co_await openBundledDatabase(QString::fromLatin1(kAsset), QString::fromLatin1(kFileName),
                                                   options);
        };
}

CorpusDb& CorpusDb::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<CorpusDb>()) registry.lazyPut<CorpusDb>([] { return std::make_shared<CorpusDb>(); });
    return registry.find<CorpusDb>();
}

QCoro::Task<DatabasePtr> CorpusDb::openOnce() {
    const std::shared_ptr<bool> alive = m_alive;
    try {
        DatabasePtr db = co_await m_open();
        // The holder went while the file opened (the services' end).
        if (!*alive) co_return db;
        // Thrown into the handler below, so an opener that yields null leaves a problem text like
        // any other failure.
        if (!db) throw StateError(QStringLiteral("no database"));
        m_db = db;
        m_problem.reset();
        m_missing = false;
        co_return db;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // Only a FileSystemError of kind notFound counts as not installed; any other error goes
        // into the problem with its own text.
        bool missing = false;
        try {
            std::rethrow_exception(error);
        } catch (const FileSystemError& e) {
            missing = e.kind() == FileSystemError::Kind::notFound;
        } catch (...) {}
        const QString text = errorText(error);
        qDebug().noquote() << QStringLiteral("[CorpusDb] failed: ") + text;
        if (!*alive) co_return DatabasePtr();
        m_missing = missing;
        m_problem = missing ? QStringLiteral("The Quran corpus is not installed (%1)").arg(QLatin1String(kAsset))
                            : QStringLiteral("The Quran corpus cannot be opened: %1").arg(text);
        co_return DatabasePtr();
    }
}

QCoro::Task<DatabasePtr> CorpusDb::database() {
    if (m_db && m_db->isOpen()) {
        DatabasePtr held = m_db;
        co_return held;
    }
    m_db.reset();
    if (!m_pending) m_pending = shareTask(openOnce());
    QFuture<DatabasePtr> pending = *m_pending;
    const std::shared_ptr<bool> alive = m_alive;
    DatabasePtr db = co_await pending;
    if (!*alive) co_return db;
    // Forgotten once settled, so that a failed open is tried again.
    if (m_pending && m_pending->isFinished()) m_pending.reset();
    co_return db;
}
