/*
 * Runs the adhkar repository against a fixture database that is built from SQL text, shipped as
 * the asset and opened through the repository's own copy and check steps. The fixture class points
 * the process-wide asset and database roots at temporary folders and ships an unchanged fixture
 * before each of its tests; a test ships again with extra SQL when it needs other content.
 * Shipping replaces the asset but not the copy on disk, so a test that swaps files after a
 * successful opening first closes the open handles. The last two suites check flag parsing and the
 * chapter title lookup without a database.
 */
#include "data/adhkar/adhkar_v2_repository.h"

#include "data/database/bundled_database.h"
#include "platform/assets/asset_bundle.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// Read as text, so that ship() can append further statements before the database is built.
const char* kFixture = "data/adhkar/adhkar_v2_content_fixture.sql";

// Keeps order and repeats, so comparing the result checks the sequence of the rows and their
// duplicates too.
QStringList keys(const QList<AdhkarV2CategoryEntry>& entries) {
    QStringList out;
    for (const auto& e : entries) out << e.entryKey;
    return out;
}

QStringList ids(const QList<AdhkarV2Category>& categories) {
    QStringList out;
    for (const auto& c : categories) out << c.id;
    return out;
}

// The fixture database is shipped as the asset; `extraSql` changes it.
class AdhkarV2RepositoryTest : public ::testing::Test {
protected:
    // No version is recorded yet at this point, so the first query of a test takes the
    // first-opening path.
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        m_prefs = std::make_unique<Preferences>(m_work.file("prefs.json"));
        ship();
    }
    // Runs before the TempDir members are destroyed, so the handles are closed and the
    // process-wide roots reset while the folders still exist.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Each call builds under a new name (built-1.db, built-2.db, ...), so the fixture's statements
    // start on a fresh file instead of one that already has their tables. The finished bytes then
    // replace the asset.
    void ship(const QByteArray& extraSql = {}) {
        const QString path = m_work.file(QStringLiteral("built-%1.db").arg(++m_built));
        fixtures::buildDatabase(path, fixtures::readSource(kFixture) + extraSql);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        m_assets.write(QString::fromLatin1(AdhkarV2Repository::kAssetName), f.readAll());
    }
    // A new repository has an opening of its own but shares m_prefs, so the recorded version
    // carries over from one repository to the next within a test.
    std::unique_ptr<AdhkarV2Repository> repository() { return std::make_unique<AdhkarV2Repository>(m_prefs.get()); }
    // Empty when no version has been recorded, which is different from a recorded number.
    std::optional<qint64> recordedVersion() {
        return prefs::readInt(*m_prefs, QString::fromLatin1(AdhkarV2Repository::kAssetVersionKey));
    }

    TempDir m_assets, m_databases, m_work;
    // Declared after m_work and so destroyed before it: the preferences go while the folder of
    // their file is still there.
    std::unique_ptr<Preferences> m_prefs;
    int m_built = 0;
};

// The number of morning rows tells which file was opened: 28 is the first copy, 29 the asset
// shipped later.
TEST_F(AdhkarV2RepositoryTest, FirstOpeningCopiesAndRecordsTheVersionThenKeepsAGoodCopy) {
    EXPECT_FALSE(recordedVersion());
    EXPECT_EQ(awaitTask(repository()->getEntriesForCategory("cat_sabah")).size(), 28);
    EXPECT_EQ(recordedVersion(), AdhkarV2Repository::kAssetVersion);

    // A new asset is not copied over a copy that passes the checks while
    // the recorded version is current.
    closeBundledDatabasesForTesting();
    // Links a 29th entry to the category in the asset; the copy on disk stays at 28.
    ship("INSERT INTO entry_categories VALUES (29, 'cat_sabah', 0, 1);");
    EXPECT_EQ(awaitTask(repository()->getEntriesForCategory("cat_sabah")).size(), 28);

    // An older recorded version forces the copy.
    closeBundledDatabasesForTesting();
    // 5 is below kAssetVersion (8), so the recorded version alone forces the copy although the
    // file on disk still passes its checks.
    m_prefs->setInt(QString::fromLatin1(AdhkarV2Repository::kAssetVersionKey), 5);
    EXPECT_EQ(awaitTask(repository()->getEntriesForCategory("cat_sabah")).size(), 29);
    EXPECT_EQ(recordedVersion(), AdhkarV2Repository::kAssetVersion);
}

struct CheckCase {
    const char* name;
    QByteArray sql;    // applied to the copy on disk and, for the second half, to the asset
    const char* line;  // the debug line of the failed version check, or empty
};

// Runs each kind of damage twice: first in the copy on disk, where a good asset repairs it, then
// in the asset itself, where the opening has to fail without recording a version and has to work
// again once a good asset is back.
TEST_F(AdhkarV2RepositoryTest, ContentCheckFailureTextsAndRecopy) {
    // The third case keeps version 13 but drops one of 28 morning rows; 27 is below
    // kMinimumMorningRows, so the version check fails although the version matches. The last two
    // cases give no line of that check to look for.
    const CheckCase cases[] = {
        {"version 12", "UPDATE content_meta SET value = '12';",
         "adhkar_v2 content check failed: version=12 (expected 13), sabah=28"},
        {"no version row", "DELETE FROM content_meta;",
         "adhkar_v2 content check failed: version=null (expected 13), sabah=28"},
        {"27 morning rows", "DELETE FROM entry_categories WHERE recitation_entry_id = 1;",
         "adhkar_v2 content check failed: version=13 (expected 13), sabah=27"},
        {"no discoverable category", "UPDATE categories SET is_discoverable = 0;", ""},
        {"no entries table", "DROP TABLE recitation_entries;", ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A damaged copy on disk with a good asset: replaced once, and the
        // version recorded only afterwards.
        closeBundledDatabasesForTesting();
        // With the current version recorded, the version cannot force a copy later on, so the
        // replacement below must come from the content check.
        m_prefs->setInt(QString::fromLatin1(AdhkarV2Repository::kAssetVersionKey), AdhkarV2Repository::kAssetVersion);
        ship();
        awaitTask(repository()->database());
        closeBundledDatabasesForTesting();
        // The damage consists of changes to existing tables, so it needs the good copy that the
        // opening above left at this path. That copy has to be closed first.
        fixtures::buildDatabase(Sqlite::resolvePath("adhkar_v2.db"), c.sql);
        {
            DebugCapture debug;
            // 28 rows show that the copy was replaced, most plainly in the case that had cut the
            // damaged file to 27.
            EXPECT_EQ(awaitTask(repository()->getEntriesForCategory("cat_sabah")).size(), 28);
            if (*c.line) {
                EXPECT_TRUE(debug.contains(QString::fromUtf8(c.line))) << debug.lines().join('\n').toStdString();
            }
            EXPECT_TRUE(debug.contains(QStringLiteral("adhkar_v2 bundled content stale — recopying database asset")));
        }

        // The asset itself fails too: the state error, the preference kept.
        closeBundledDatabasesForTesting();
        // 2 is below 8, so the damaged asset is copied over the good file on disk. Finding 2 again
        // after the failure shows that the version is recorded after the checks, not with the
        // copy.
        m_prefs->setInt(QString::fromLatin1(AdhkarV2Repository::kAssetVersionKey), 2);
        ship(c.sql);
        // Held in a variable because the retry below must go through the same repository whose
        // opening failed.
        auto repo = repository();
        // Caught by hand instead of with EXPECT_THROW, because the message text is checked as
        // well.
        try {
            awaitTask(repo->getPublicCategories());
            ADD_FAILURE() << "no error";
        } catch (const StateError& e) {
            EXPECT_STREQ(e.what(), "Bundled Adhkar V2 database has no public content.");
        }
        EXPECT_EQ(recordedVersion(), 2);
        // The failed opening is forgotten: a good asset opens on the next query.
        ship();
        EXPECT_EQ(awaitTask(repo->getEntriesForCategory("cat_sabah")).size(), 28);
        EXPECT_EQ(recordedVersion(), AdhkarV2Repository::kAssetVersion);
    }
}

TEST_F(AdhkarV2RepositoryTest, IntegerVersionPassesAsText) {
    // Written without quotes, 13 is an integer in SQL, while the expected version is the text
    // "13"; the check must accept both forms.
    ship("UPDATE content_meta SET value = 13;");
    DebugCapture debug;
    EXPECT_EQ(awaitTask(repository()->getEntriesForCategory("cat_sabah")).size(), 28);
    EXPECT_FALSE(debug.contains("content check failed"));
}

TEST_F(AdhkarV2RepositoryTest, JoinedRowBuildsTheEntryAndItsPreferredSource) {
    auto repo = repository();
    // Entry 35 has its optional columns filled, so this half checks that values reach the right
    // fields; entry 36 below checks the defaults.
    const auto full = awaitTask(repo->getCategoryEntryByKey("re_e35"));
    ASSERT_TRUE(full);
    EXPECT_EQ(full->id, 35);
    EXPECT_EQ(full->repeatCount, 3);
    EXPECT_EQ(full->scholarlyReviewStatus, "reviewed");
    EXPECT_EQ(full->benefitDisplayAr, QStringLiteral("فضل"));
    EXPECT_EQ(full->conflictFlags, (QStringList{"a", "b"}));
    ASSERT_TRUE(full->preferredSource);
    EXPECT_EQ(full->preferredSource->sourceType, "book");
    EXPECT_EQ(full->preferredSource->referenceRaw, QStringLiteral("مرجع"));
    EXPECT_EQ(full->preferredSource->sourceCitationRaw, QStringLiteral("توثيق"));

    // The entry must come back even though its source cannot be found, so the join to the source
    // may not drop rows. The repeat count falls back to 1 and the review status to pending.
    const auto plain = awaitTask(repo->getCategoryEntryByKey("re_e36"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->repeatCount, 1);
    EXPECT_EQ(plain->scholarlyReviewStatus, "pending_scholarly_review");
    EXPECT_FALSE(plain->benefitDisplayAr);
    EXPECT_FALSE(plain->preferredSource) << "its attestation id points to no row";
    EXPECT_FALSE(awaitTask(repo->getCategoryEntryByKey("re_missing")));
}

// The two changes have different effects: a missing text unit silently drops the entry (28 - 1 =
// 27), while a null in a required column makes the whole query throw. Entry 34 belongs to cat_a,
// so cat_b still reads.
TEST_F(AdhkarV2RepositoryTest, EntryWithoutTextUnitIsNeverReturnedAndNullRequiredColumnFailsTheQuery) {
    ship(
        "DELETE FROM text_units WHERE id = 2; UPDATE recitation_entries SET verification_status = NULL WHERE id = 34;");
    auto repo = repository();
    const auto morning = keys(awaitTask(repo->getEntriesForCategory("cat_sabah")));
    EXPECT_EQ(morning.size(), 27);
    EXPECT_FALSE(morning.contains("re_e2"));
    EXPECT_THROW(awaitTask(repo->getEntriesForCategory("cat_a")), AdhkarV2RowError);
    // The failed query leaves the handle usable.
    EXPECT_EQ(awaitTask(repo->getEntriesForCategory("cat_b")).size(), 1);
}

TEST_F(AdhkarV2RepositoryTest, CategoryEntriesInTheirOrderWithRepeats) {
    auto repo = repository();
    const auto morning = keys(awaitTask(repo->getEntriesForCategory("cat_sabah")));
    EXPECT_EQ(morning.first(), "re_e28");  // sort_order 1
    EXPECT_EQ(morning.last(), "re_e1");
    // re_e34 is linked to cat_a twice and is listed twice: category lists do not merge repeats,
    // unlike the chapter and search queries tested below.
    EXPECT_EQ(keys(awaitTask(repo->getEntriesForCategory("cat_a"))), (QStringList{"re_e31", "re_e34", "re_e34"}));
}

TEST_F(AdhkarV2RepositoryTest, CategoryQueries) {
    auto repo = repository();
    const auto pub = awaitTask(repo->getPublicCategories());
    EXPECT_EQ(ids(pub), (QStringList{"cat_sabah", "cat_b", "cat_a"}));
    EXPECT_EQ(pub.first().itemCount, 28);
    // The count follows the links, not the distinct entries: cat_a holds re_e31 once and re_e34
    // twice, which makes 3.
    EXPECT_EQ(pub.last().itemCount, 3);
    EXPECT_EQ(ids(awaitTask(repo->getCategoriesForSection())), (QStringList{"cat_b", "cat_a"}));
    EXPECT_EQ(ids(awaitTask(repo->getChildCategories())), (QStringList{"cat_a"}));
    // A lookup by id also returns a category that the public list leaves out, and it skips unknown
    // ids. The result is sorted here so that the test does not depend on the order of the rows.
    auto some = ids(awaitTask(repo->getCategoriesByIds({"cat_hidden", "cat_nope", "cat_a"})));
    some.sort();
    EXPECT_EQ(some, (QStringList{"cat_a", "cat_hidden"}));
}

TEST_F(AdhkarV2RepositoryTest, CategoriesByNoIdsDoesNotOpenTheDatabase) {
    // With no asset to copy, an opening must fail. The empty list therefore proves that the
    // database was not touched, and the call with one id at the end proves that it otherwise would
    // be.
    AssetBundle::setRootFolder(m_work.file("nothing-here"));
    auto repo = repository();
    EXPECT_TRUE(awaitTask(repo->getCategoriesByIds({})).isEmpty());
    EXPECT_FALSE(Sqlite::databaseExists("adhkar_v2.db"));
    EXPECT_ANY_THROW(awaitTask(repo->getCategoriesByIds({"cat_a"})));
}

TEST_F(AdhkarV2RepositoryTest, ChaptersCollectionsAndTheHarvelloFallback) {
    auto repo = repository();
    // No attestation of its own: the seven titles attested without a chapter.
    EXPECT_EQ(keys(awaitTask(repo->getEntriesForCollectionChapter(1))), (QStringList{"re_e38", "re_e37"}));
    // Own attestations, by first attestation, each entry once; no fallback.
    EXPECT_EQ(keys(awaitTask(repo->getEntriesForCollectionChapter(2))), (QStringList{"re_e40", "re_e39"}));
    EXPECT_TRUE(awaitTask(repo->getEntriesForCollectionChapter(3)).isEmpty());
    EXPECT_TRUE(awaitTask(repo->getEntriesForCollectionChapter(4)).isEmpty()) << "the fallback is Harvello's alone";
    EXPECT_TRUE(awaitTask(repo->getEntriesForCollectionChapter(77)).isEmpty());
    // The count has to use the same fallback as the list, or chapter 1 would show two entries
    // under a count of 0.
    EXPECT_EQ(awaitTask(repo->collectionChapterEntryCount(1)), 2);
    EXPECT_EQ(keys(awaitTask(repo->getHarvelloOverflowChapterEntries())), (QStringList{"re_e36"}));
    // The whole collection is chapter 1's fallback (2), chapter 2 (2) and the overflow (1), so 5
    // in all. re_e39 comes before re_e40 here but after it in chapter 2, because each list orders
    // by first attestation within its own range.
    EXPECT_EQ(keys(awaitTask(repo->getEntriesForCollection("harvello_100"))),
              (QStringList{"re_e38", "re_e37", "re_e39", "re_e40", "re_e36"}));
    EXPECT_EQ(awaitTask(repo->countCollectionEntries("harvello_100")), 5);
    EXPECT_EQ(awaitTask(repo->countCollectionEntries("none")), 0);

    const auto collections = awaitTask(repo->getCollections());
    ASSERT_EQ(collections.size(), 2);
    EXPECT_EQ(collections[0].id, "book_x");
    EXPECT_FALSE(collections[0].isBrowsable);
    EXPECT_TRUE(collections[1].isBrowsable) << "NULL counts as browsable";
    const auto chapters = awaitTask(repo->getCollectionChapters("harvello_100"));
    ASSERT_EQ(chapters.size(), 2);
    EXPECT_EQ(chapters[1].titleAr, QStringLiteral("فصل له شواهده"));
}

TEST_F(AdhkarV2RepositoryTest, SearchRowsListEachEntryOnceUnderItsPrimarySearchableCategory) {
    const auto rows = awaitTask(repository()->getSearchableEntries());
    QHash<QString, QString> byKey;
    for (const auto& r : rows) {
        // Fails on a second row for the same key; re_e34 would show it, being linked to cat_a
        // twice.
        EXPECT_FALSE(byKey.contains(r.entryKey)) << r.entryKey.toStdString();
        byKey.insert(r.entryKey, r.categoryId);
    }
    EXPECT_EQ(byKey.value("re_e31"), "cat_b");
    EXPECT_EQ(byKey.value("re_e34"), "cat_a");
    for (const char* absent : {"re_e32", "re_e33", "re_e35"}) EXPECT_FALSE(byKey.contains(absent)) << absent;
    // The 28 morning entries plus re_e31 and re_e34.
    EXPECT_EQ(rows.size(), 28 + 2);
}

TEST_F(AdhkarV2RepositoryTest, IdentityMapsResolveWithOneLookUp) {
    const auto maps = awaitTask(repository()->getIdentityMaps());
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"re_old1", "re_e1"},  // stable key through the aliases
        {"re_e5", "re_e5"},    // current key
        {"re/f7", "re_e7"},    // fingerprint first
        {"re/f2", "re_e2"},    // a fingerprint wins over an alias of the same key
        {"re/zz", "re/zz"},    // unknown fingerprint
        {"legacy9", "re_e9"},  // other keys through the aliases
        {"legacy10", "legacy10"},
    };
    // Keys without a match come back unchanged. The user state migration relies on this: it skips
    // a key that resolves to itself.
    for (const auto& c : cases) EXPECT_EQ(maps.resolve(c.key), c.expected) << c.key;
}

// Text in brackets is trimmed and split at commas, quotes are stripped and empty pieces dropped; a
// comma inside quotes splits too, so "x,y" gives two flags. Text without brackets is one flag and
// keeps its spaces.
TEST(AdhkarV2ConflictFlags, ReadWithoutAJsonDecoder) {
    const struct {
        QVariant in;
        QStringList out;
    } cases[] = {
        {QVariant(), {}},
        {QString(), {}},
        {QStringLiteral("[]"), {}},
        {QStringLiteral(" needs_review "), {QStringLiteral(" needs_review ")}},
        {QStringLiteral(" [\"a\", \"b\"] "), {"a", "b"}},
        {QStringLiteral("[a,,  \"\" , c]"), {"a", "c"}},
        {QStringLiteral("[\"x,y\"]"), {"x", "y"}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseAdhkarV2ConflictFlags(c.in), c.out) << c.in.toString().toStdString();
}

// The lookup goes by the chapter's Arabic title, so a changed title in the content would lose the
// seven titles; an unlisted title gives an empty list.
TEST(AdhkarV2HarvelloResolver, OneChapterOwnsSevenTitles) {
    EXPECT_EQ(AdhkarV2HarvelloResolver::titlesForChapter(QStringLiteral("الدعاء للوالدين والأهل والذرية")).size(), 7);
    EXPECT_TRUE(AdhkarV2HarvelloResolver::titlesForChapter(QStringLiteral("فصل")).isEmpty());
}

}  // namespace
