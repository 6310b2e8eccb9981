/*
 * Runs the daily card's recommendation over the database the build produced, so the slugs and
 * names the rules rely on are checked against real content. Setup loads all categories through the
 * repository, and the test then asks for a recommendation at chosen hours and progress values. It
 * needs SABELUNE_DATA_DIR to point at the build's data and fails without it.
 */
#include "features/adhkar_home/adhkar_home_rules.h"

#include "data/adhkar/adhkar_repository.h"
#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace adhkar_home;

namespace {

// The daily card's choice over the classic database the build writes, not a
// fixture: a rename of its categories fails here.
class AdhkarHomeShippedTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString data = qEnvironmentVariable("SABELUNE_DATA_DIR");
        // A missing database is a broken build, not a reason to skip.
        ASSERT_TRUE(!data.isEmpty() && QFileInfo::exists(data + QStringLiteral("/assets/data/adhkar.db")))
            << "the build has not written the adhkar database into SABELUNE_DATA_DIR";
        // Assets come from the build's data, while the databases folder is a temporary one that
        // goes away with the fixture.
        AssetBundle::setRootFolder(data);
        Sqlite::setDatabasesPath(m_databases.path());
        m_prefs = std::make_unique<Preferences>(m_work.file(QStringLiteral("prefs.json")));
        // The repository is a temporary that lives until the end of this statement, so the task
        // has to be awaited within it.
        categories = awaitTask(AdhkarRepository(m_prefs.get()).getAllCategories());
    }
    // The databases are closed while the path settings still stand and the temporary folder still
    // exists.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Gives -1 for an unknown slug, which the test's check for an id above 0 turns into a clear
    // failure.
    qint64 idOf(const QString& slug) const {
        for (const DhikrCategory& c : categories)
            if (c.slug == slug) return c.id;
        return -1;
    }

    TempDir m_databases, m_work;
    std::unique_ptr<Preferences> m_prefs;
    QList<DhikrCategory> categories;
};

TEST_F(AdhkarHomeShippedTest, TheDailyCardOffersTheMorningAtDawnAndTheEveningAtAsr) {
    const qint64 morning = idOf(QStringLiteral("sabah")), evening = idOf(QStringLiteral("masaa"));
    ASSERT_GT(morning, 0) << "no morning adhkar by the slug the card reads";
    ASSERT_GT(evening, 0) << "no evening adhkar by the slug the card reads";
    struct Case {
        const char* name;
        QHash<qint64, double> progress;
        QList<int> hours;
        const char* expected;
    };
    // The hours touch the borders: 4 and 11 are still morning, 12 and 19 evening, 3 and 20 night.
    // In the last case 0.2 lies behind 0.5, so the morning is chosen at night.
    const Case cases[] = {
        {"nothing done, morning hours", {}, {4, 7, 11}, "أذكار الصباح"},
        {"nothing done, evening hours", {}, {12, 17, 19}, "أذكار المساء"},
        {"nothing done, at night the evening", {}, {3, 20, 22}, "أذكار المساء"},
        {"morning done, the evening even at dawn", {{morning, 1.0}}, {7, 17, 22}, "أذكار المساء"},
        {"evening done, the morning behind it", {{evening, 1.0}}, {3, 17, 22}, "أذكار الصباح"},
        {"evening half done, at night the one further behind", {{morning, 0.2}, {evening, 0.5}}, {22}, "أذكار الصباح"},
    };
    for (const Case& c : cases)
        for (const int hour : c.hours) {
            const auto chosen = recommendedCategory(categories, c.progress, std::nullopt, hour);
            ASSERT_TRUE(chosen) << c.name;
            // The Arabic name is compared, not the slug, so a renamed category fails even if its
            // slug stays.
            EXPECT_EQ(chosen->nameAr, QString::fromUtf8(c.expected)) << c.name << " at " << hour;
            EXPECT_TRUE(chosen->isMain()) << c.name;
        }
    // Both done: the first main category not yet done, never one of them.
    const auto after = recommendedCategory(categories, {{morning, 1.0}, {evening, 1.0}}, std::nullopt, 17);
    ASSERT_TRUE(after);
    EXPECT_NE(after->id, morning);
    EXPECT_NE(after->id, evening);
}

}  // namespace
