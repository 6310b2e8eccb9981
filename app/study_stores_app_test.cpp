/*
 * Checks the study stores through the registry of the assembled program, first without their
 * databases and then with fixtures put where the stores look. A missing database must give empty
 * answers and a stated problem rather than an error. In the second test the files are written
 * before the first query, and the answers are then compared with the fixtures' rows.
 */
#include "app/test_support/assembled_app.h"
#include "data/study/ayah_note_stores.h"
#include "data/study/study_extras_db.h"
#include "data/study/study_extras_repository.h"
#include "data/study/irab_classic_repository.h"
#include "data/study/irab_repository.h"
#include "platform/paths/app_paths.h"
#include "platform/sqlite/sqlite.h"
#include "testing/fixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// No study database ships: the program's stores say which file is not
// installed and answer nothing, and the similar-verses list is in place.
TEST(StudyStoresApp, TheProgramSaysWhichStudyDatabasesAreNotInstalled) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    Registry& registry = Registry::instance();
    for (bool bound : {registry.isRegistered<StudyExtrasDb>(), registry.isRegistered<StudyExtrasRepository>(),
                       registry.isRegistered<IrabRepository>(), registry.isRegistered<IrabClassicRepository>(),
                       registry.isRegistered<BalaghaRepository>(), registry.isRegistered<WaqafatRepository>(),
                       registry.isRegistered<AyahTopicsRepository>(), registry.isRegistered<WordMeaningsRepository>()})
        EXPECT_TRUE(bound);

    StudyExtrasDb& db = registry.find<StudyExtrasDb>();
    // The static accessor and the registry must give the same object, or the state read below
    // would not belong to the database that was queried.
    EXPECT_EQ(&db, &StudyExtrasDb::instance());
    // The query is awaited before the state is read, so the attempt to open the file is over by
    // then.
    EXPECT_TRUE(awaitTask(StudyExtrasRepository::instance().ahkam(2, 5)).isEmpty());
    EXPECT_EQ(db.state(), StudyExtrasDb::State::missing);
    ASSERT_TRUE(db.problem().has_value());
    EXPECT_EQ(*db.problem(), QStringLiteral("The study database is not installed (assets/data/divuvaveza_data.db)"));
    EXPECT_FALSE(awaitTask(WordMeaningsRepository::instance().isAvailable()));

    IrabClassicRepository& classic = IrabClassicRepository::instance();
    // A missing file gives no value instead of throwing; isMissing() tells this apart from an ayah
    // without an entry.
    EXPECT_FALSE(awaitTask(classic.getIrab(2, 13)).has_value());
    EXPECT_TRUE(classic.isMissing());
    EXPECT_EQ(classic.problem(),
              QStringLiteral("The classical i'rab database is not installed (assets/data/irab_full.db)"));

    const QString assets = qEnvironmentVariable("SABELUNE_DATA_DIR") + QStringLiteral("/assets/");
    // QFileInfo gives size 0 for a file that does not exist, so this one check covers both an
    // absent and an empty list.
    EXPECT_TRUE(QFileInfo(assets + QStringLiteral("data/mutashabihat.json")).size() > 0);
    EXPECT_TRUE(QFileInfo::exists(assets + QStringLiteral("sources/mutashabihat/README_LICENSE.md")));
}

// A study database the user installed in the databases folder, and the
// classical i'rab copied into the documents folder, answer through the
// registry's stores.
TEST(StudyStoresApp, InstalledStudyDatabasesAnswerThroughTheRegistry) {
    AssembledApp app;
    ASSERT_TRUE(app.untilHome());
    fixtures::buildDatabaseFromFile(QDir(Sqlite::databasesPath()).filePath(QLatin1String(StudyExtrasDb::kFileName)),
                                    QStringLiteral("data/study/study_fixture.sql"));
    const QDir documents(AppPaths::documents());
    fixtures::buildDatabaseFromFile(documents.filePath(QLatin1String(IrabClassicRepository::kFileName)),
                                    QStringLiteral("data/study/irab_full_fixture.sql"));
    // The classical store's copy is set up together with its marker file, which lies in the same
    // folder.
    QFile marker(documents.filePath(QLatin1String(IrabClassicRepository::kMarker)));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("1");
    // Closing flushes the byte to disk before the store looks at the folder.
    marker.close();

    QList<qint64> ids;
    for (const StudyNote& note : awaitTask(StudyExtrasRepository::instance().ahkam(2, 5))) ids.append(note.id);
    // The list is compared in order, and 32 before 31 shows that the notes do not come sorted by
    // id.
    EXPECT_EQ(ids, (QList<qint64>{30, 32, 31}));
    EXPECT_EQ(StudyExtrasDb::instance().state(), StudyExtrasDb::State::open);
    EXPECT_FALSE(StudyExtrasDb::instance().problem().has_value());
    EXPECT_EQ(awaitTask(IrabRepository::instance().getFullIrab(10, 4)), QStringLiteral("تُعرب مع الآية 1 و3 أعلاه."));
    EXPECT_EQ(awaitTask(BalaghaRepository::instance().getNotes(2, 1)).size(), 2);
    EXPECT_EQ(awaitTask(WaqafatRepository::instance().getNotes(2, 1)).size(), 4);
    EXPECT_EQ(awaitTask(AyahTopicsRepository::instance().getTopics(2, 1)).size(), 3);
    EXPECT_TRUE(awaitTask(WordMeaningsRepository::instance().isAvailable()));
    // The answer for ayah 13 opens with a line saying that its parsing is the same as that of ayah
    // 11, then a blank line and the text itself. An answer without a value would fail the
    // comparison too.
    EXPECT_EQ(awaitTask(IrabClassicRepository::instance().getIrab(2, 13)),
              QStringLiteral("⟵ إعراب هذه الآية مماثل للآية 11:\n\nإعراب الثانية عشرة"));
}

}  // namespace
