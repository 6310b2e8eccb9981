/*
 * Opens the bundled study database through one shared FinalOpening and reports how that opening
 * stands. A request to database() that starts an open first sweeps the older numbered copies, then
 * awaits the opener and passes on its handle. Failures noted by readers go to the same
 * FinalOpening object, which state() and problem() read.
 */
#include "data/study/study_extras_db.h"

#include "core/services/registry.h"
#include "platform/sqlite/sqlite.h"

#include <QDebug>

// The argument is moved into m_open, so the body tests the member and not the parameter. An empty
// function, the default, is replaced by the opener of the shipped file; a test can pass its own.
StudyExtrasDb::StudyExtrasDb(Opener open)
    : m_open(std::move(open)),
      m_opening(QStringLiteral("The study database"), QString::fromLatin1(kAsset),
                [](const QString& error) {
                    qDebug().noquote() << QStringLiteral("[StudyExtrasDb] FAILED to open: ") + error +
                                              QLatin1Char('\n') +
                                              QStringLiteral("  while opening %1 from %2")
                                                  .arg(QLatin1String(kFileName), QLatin1String(kAsset));
                },
                {QStringLiteral("sarf"), QStringLiteral("balagha"), QStringLiteral("waqafat"),
                 QStringLiteral("topics_by_ayah"), QStringLiteral("meanings"), QStringLiteral("surah_info"),
                 QStringLiteral("qa_sets"), QStringLiteral("nasekh")}) {
    if (!m_open)
        m_open = []() -> QCoro::Task<DatabasePtr> {
            BundledDatabaseOptions options;
            options.readOnly = true;
            options.store = user_notice::Store::studyMaterial;
            co_return co_await openBundledDatabase(QString::fromLatin1(kAsset), QString::fromLatin1(kFileName),
                                                   options);
        };
}

StudyExtrasDb& StudyExtrasDb::instance() {
    auto& registry = Registry::instance();
    if (!registry.isRegistered<StudyExtrasDb>())
        registry.lazyPut<StudyExtrasDb>([] { return std::make_shared<StudyExtrasDb>(); });
    return registry.find<StudyExtrasDb>();
}

StudyExtrasDb::State StudyExtrasDb::state() const {
    // Failure is asked first because missing is one kind of failure; the other flags matter only
    // when no open has failed.
    if (m_opening.hasFailed()) return m_opening.isMissing() ? State::missing : State::failed;
    if (m_opening.isOpen()) return State::open;
    if (m_opening.isOpening()) return State::opening;
    return State::notOpened;
}

void StudyExtrasDb::removeOlderCopies() {
    try {
        // With kVersion at 8 this tries versions 1 to 7 and leaves the current copy alone, so
        // kVersion and the number in kFileName must be raised together.
        for (int version = 1; version < kVersion; ++version)
            Sqlite::deleteDatabase(QString::fromLatin1(kFileNamePattern).arg(version));
    } catch (...) {
        // A copy that cannot be removed only costs disk space; the open goes on.
    }
}

QCoro::Task<DatabasePtr> StudyExtrasDb::database() {
    return m_opening.get([this]() -> QCoro::Task<DatabasePtr> {
        removeOlderCopies();
        DatabasePtr db = co_await m_open();
        if (db) qDebug().noquote() << QStringLiteral("[StudyExtrasDb] Opened successfully");
        co_return db;
    });
}
