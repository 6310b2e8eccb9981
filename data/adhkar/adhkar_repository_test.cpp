/*
 * Runs the repository against real SQLite files built from SQL fixtures in temporary folders, and
 * checks both what its calls return and what is left on disk. A typical test ships an asset,
 * leaves some older, damaged or half-replaced file where the store lives, lets a repository open
 * it, and then compares rows, the recorded asset version and the files lying beside the store. An
 * opening is set off by the first awaited read or write, so files and preferences have to be in
 * place before that call. Folder roots and notices are process-wide state, and open databases are
 * closed before a test replaces their files. The last tests cover text parsing, error
 * classification and row conversion.
 */
#include "data/adhkar/adhkar_repository.h"

#include "data/database/bundled_database.h"
#include "data/database/damaged_store.h"
#include "platform/assets/asset_bundle.h"
#include "platform/base/user_notice.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include "platform/base/write_faults.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QFile>
#include <QFileInfo>

namespace {

// The two fixtures number the same adhkar differently (1 and 4 here, 101 and 104 in the old file),
// so a row carried over by id instead of by content would show up at once.
const char* kContent = "data/adhkar/adhkar_content_fixture.sql";
const char* kOldUserFile = "data/adhkar/adhkar_v14_user_fixture.sql";

// Gives each test its own assets, databases, documents and preferences. Since the roots are global
// settings, a test that skipped this fixture would open whatever folder was set last.
class AdhkarRepositoryTest : public ::testing::Test {
protected:
    // The roots are set before any repository exists, because the first opening reads the asset
    // and writes the copy under them. No version is recorded yet, so a test starts as a first
    // start unless it leaves an old file itself.
    void SetUp() override {
        AssetBundle::setRootFolder(m_assets.path());
        Sqlite::setDatabasesPath(m_databases.path());
        AppPaths::setOverride(AppPaths::Kind::documents, m_documents.path());
        m_prefs = std::make_unique<Preferences>(m_work.file("prefs.json"));
        ship();
    }
    // Databases are closed first, while their folder still exists and is still the configured one.
    // The temporary folders go later, when the members are destroyed.
    void TearDown() override {
        closeBundledDatabasesForTesting();
        AppPaths::setOverride(AppPaths::Kind::documents, {});
        Sqlite::setDatabasesPath({});
        AssetBundle::setRootFolder({});
    }
    // Builds the content fixture, with extraSql run after it so that it can change or delete
    // shipped rows, and puts the resulting bytes in the asset's place. The asset version is a
    // constant and does not move, so shipping alone gives an opening no newer version to copy.
    void ship(const QByteArray& extraSql = {}) {
        // A new number for each build (built-1.db, built-2.db) keeps a second call from running
        // the fixture's SQL on a file that already has its tables.
        const QString path = m_work.file(QStringLiteral("built-%1.db").arg(++m_built));
        fixtures::buildDatabase(path, fixtures::readSource(kContent) + extraSql);
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        m_assets.write(QString::fromLatin1(AdhkarRepository::kAssetName), f.readAll());
    }
    // With the asset gone the copy step fails, which is how a test stops an opening halfway.
    void unship() { QFile::remove(m_assets.file(QString::fromLatin1(AdhkarRepository::kAssetName))); }
    // Puts an older user's store in place of the current one. The database must be closed before
    // the call, as its files are removed beneath it.
    void leaveOldUserFile(const QByteArray& extraSql = {}) {
        // The side files go with the main file: SQLite pairs them by name, and a leftover journal
        // or write-ahead log could be applied to the newly built database.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) QFile::remove(target() + suffix);
        fixtures::buildDatabase(target(), fixtures::readSource(kOldUserFile) + extraSql);
        // 14 is below kAssetVersion (18), so the next opening treats the file as outdated and
        // copies the asset anew.
        m_prefs->setInt(QString::fromLatin1(AdhkarRepository::kAssetVersionKey), 14);
    }
    QString target() const { return m_databases.file(QString::fromLatin1(AdhkarRepository::kFileName)); }
    QString previous() const { return m_databases.file(QString::fromLatin1(AdhkarRepository::kPreviousFileName)); }
    std::unique_ptr<AdhkarRepository> repository() { return std::make_unique<AdhkarRepository>(m_prefs.get()); }
    // Empty when no version is recorded, which is the state recoverFrom leaves behind for a
    // damaged file.
    std::optional<qint64> recordedVersion() {
        return prefs::readInt(*m_prefs, QString::fromLatin1(AdhkarRepository::kAssetVersionKey));
    }
    // Each row's cells in the order the columns are named.
    static QStringList rows(AdhkarRepository& repo, const char* sql, const QStringList& columns) {
        // The query goes straight to the database, past the repository's own reads, so it shows
        // what the file holds and not values still kept in memory. It opens the store if that has
        // not happened yet. A null cell comes out as empty text.
        QStringList out;
        for (const SqlRow& row : awaitTask(repo.database())->rawQuery(QString::fromLatin1(sql))) {
            QStringList cells;
            for (const QString& c : columns) cells << row.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Members are destroyed in reverse order, so the preferences, whose file lies in m_work, go
    // before the folders do.
    TempDir m_assets, m_databases, m_documents, m_work;
    std::unique_ptr<Preferences> m_prefs;
    int m_built = 0;
};

TEST_F(AdhkarRepositoryTest, FirstStartCopiesAndACurrentVersionKeepsTheFileAsItIs) {
    {
        DebugCapture debug;
        auto repo = repository();
        EXPECT_EQ(awaitTask(repo->getAllCategories()).size(), 4);
        // With no older file there are no user rows to collect, so the carry-over must not even
        // begin.
        EXPECT_FALSE(debug.contains(QStringLiteral("snapshot")));
        awaitTask(repo->setBookmarked(2, true));
    }
    EXPECT_EQ(recordedVersion(), AdhkarRepository::kAssetVersion);
    EXPECT_FALSE(QFileInfo::exists(previous()));

    // A changed asset is not copied while the recorded version is current,
    // and the user's row stays.
    closeBundledDatabasesForTesting();
    // From here the asset and the file on disk differ in content while the recorded version
    // already equals kAssetVersion.
    ship("DELETE FROM adhkar WHERE id = 5;");
    auto repo = repository();
    EXPECT_EQ(awaitTask(repo->getAllCategories()).size(), 4);
    EXPECT_EQ(awaitTask(repo->getBookmarksByItemIds({2})).value(2), true);
}

TEST_F(AdhkarRepositoryTest, AForcedRecopyCarriesUserRowsOverByContentKey) {
    struct Case {
        const char* name;
        QByteArray oldFileSql;
    } cases[] = {
        {"old file with text_norm", {}},
        // Keys then come from text_ar and still find their items.
        {"old file without text_norm", "ALTER TABLE adhkar DROP COLUMN text_norm;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // From the second round on, the previous repository's database is still open on the file
        // that is about to be removed.
        closeBundledDatabasesForTesting();
        leaveOldUserFile(c.oldFileSql);
        auto repo = repository();
        // 101 -> 1 and 104 -> 4 by slug, text and count; 103's wording
        // changed, so its bookmark and count are gone.
        EXPECT_EQ(
            rows(*repo, "SELECT item_id, created_at FROM adhkar_bookmarks ORDER BY item_id", {"item_id", "created_at"}),
            (QStringList{"1|1000", "4|3000"}));
        // The timestamps 5000 and 5002 arrive unchanged, as 1000 and 3000 do for the bookmarks:
        // the restore copies them and does not stamp the rows with the time of the move.
        EXPECT_EQ(rows(*repo, "SELECT * FROM adhkar_completion ORDER BY item_id",
                       {"day_key", "item_id", "done_count", "updated_at"}),
                  (QStringList{"2026-12-14|1|10|5000", "2026-12-15|4|34|5002"}));
        // Exclusions named old ids and are dropped; the rest survives, the
        // last opened item under its new id.
        EXPECT_EQ(rows(*repo, "SELECT k, v FROM adhkar_state ORDER BY k", {"k", "v"}),
                  (QStringList{"last_opened_category_id|10", "last_opened_item_id|4", "tasbih_count|17",
                               "tasbih_phrase_id|subhan_allah", "tasbih_target|100"}));
        EXPECT_EQ(recordedVersion(), AdhkarRepository::kAssetVersion);
        EXPECT_FALSE(QFileInfo::exists(previous()));
        EXPECT_EQ(awaitTask(repo->getBookmarkedAdhkar()).size(), 2);
    }
}

// The morning adhkar were named "hisn_001" and the second book's morning
// list "me_morning" before they went by "sabah": a returning user's rows
// follow the new name, those of the dropped list onto the same text there.
TEST_F(AdhkarRepositoryTest, UserRowsFollowTheMorningAdhkarToTheirNewSlug) {
    closeBundledDatabasesForTesting();
    // The shared content fixture still says "morning", so the asset gets the new slug here and the
    // old file gets the two former ones below.
    ship("UPDATE categories SET slug = 'sabah' WHERE slug = 'morning';");
    // Item 105 sits in the dropped list "me_morning" with a count of 33. Its slug leads to
    // "sabah", where the same text and count belong to item 2, so the bookmark 105|4000 must come
    // back as 2|4000 and the day's count of 7 as 2|7.
    leaveOldUserFile(
        "UPDATE categories SET slug = 'hisn_001' WHERE slug = 'morning';"
        "INSERT INTO categories VALUES (40, 'أذكار الصباح', 'me_morning', NULL, 'morning_evening', 1);"
        "INSERT INTO adhkar VALUES (105, 40, 'الْحَمْدُ لِلَّهِ', 33, NULL, NULL, NULL, NULL, NULL, NULL, 'الحمد لله', 1);"
        "INSERT INTO adhkar_bookmarks VALUES (105, 4000);"
        "INSERT INTO adhkar_completion VALUES ('2026-12-15', 105, 7, 5003);");
    auto repo = repository();
    EXPECT_EQ(
        rows(*repo, "SELECT item_id, created_at FROM adhkar_bookmarks ORDER BY item_id", {"item_id", "created_at"}),
        (QStringList{"1|1000", "2|4000", "4|3000"}));
    EXPECT_EQ(rows(*repo, "SELECT day_key, item_id, done_count FROM adhkar_completion ORDER BY day_key, item_id",
                   {"day_key", "item_id", "done_count"}),
              (QStringList{"2026-12-14|1|10", "2026-12-15|2|7", "2026-12-15|4|34"}));
}

TEST_F(AdhkarRepositoryTest, AnOpeningThatFailsInTheMiddleLosesNothing) {
    // The copy fails after the old file went aside: the opening fails, the
    // user's rows wait in the moved file.
    leaveOldUserFile();
    unship();
    // The repository is a temporary, so the retry further down starts with a new object and can
    // rely on nothing but the files and the preferences.
    EXPECT_ANY_THROW(awaitTask(repository()->getAllCategories()));
    ASSERT_TRUE(QFileInfo::exists(previous()));
    // The version may move to 18 only once a copy is complete. Recorded earlier, it would mark an
    // unfinished opening as current.
    EXPECT_EQ(recordedVersion(), 14);

    ship();
    {
        auto repo = repository();
        EXPECT_EQ(rows(*repo, "SELECT item_id FROM adhkar_bookmarks ORDER BY item_id", {"item_id"}),
                  (QStringList{"1", "4"}));
    }
    EXPECT_FALSE(QFileInfo::exists(previous()));

    // Stopped after the new copy was written but before the restore: the
    // fresh copy holds no user rows, the moved file still does.
    closeBundledDatabasesForTesting();
    // This state is built by hand: old rows in the moved file, bare content under the real name,
    // and version 14 put back because the opening above had raised it. If the opening took the
    // bare file for the user's and moved it aside over the older one, the rows would be lost.
    fixtures::buildDatabase(previous(), fixtures::readSource(kOldUserFile));
    QFile::remove(target());
    fixtures::buildDatabase(target(), fixtures::readSource(kContent));
    m_prefs->setInt(QString::fromLatin1(AdhkarRepository::kAssetVersionKey), 14);
    auto repo = repository();
    EXPECT_EQ(rows(*repo, "SELECT item_id FROM adhkar_bookmarks ORDER BY item_id", {"item_id"}),
              (QStringList{"1", "4"}));
    EXPECT_EQ(awaitTask(repo->getStateValue("tasbih_count")), QStringLiteral("17"));
    EXPECT_FALSE(QFileInfo::exists(previous()));
}

TEST_F(AdhkarRepositoryTest, AnUnreadableOldFileIsKeptAsideAndTheOpeningGoesOn) {
    {
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A block of 'x' lacks the SQLite file header, so not a single table can be read from it.
        f.write(QByteArray(4096, 'x'));
    }
    // The old version sends this file down the outdated path; the next test damages a file whose
    // version is current.
    m_prefs->setInt(QString::fromLatin1(AdhkarRepository::kAssetVersionKey), 14);
    DebugCapture debug;
    auto repo = repository();
    EXPECT_EQ(awaitTask(repo->getAllCategories()).size(), 4);
    EXPECT_TRUE(debug.contains(QStringLiteral("adhkar migration snapshot skipped: ")));
    // The bytes are kept under the damaged name instead of being deleted, and the name used during
    // a carry-over is free again for a later one.
    EXPECT_EQ(damagedCopiesOf(target()).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(previous()));
    EXPECT_EQ(recordedVersion(), AdhkarRepository::kAssetVersion);
}

// Random bytes where the current copy was: the file is set aside unread,
// the store is rebuilt and saves again, and the user is told once.
TEST_F(AdhkarRepositoryTest, ADamagedCurrentCopyIsSetAsideAndRebuilt) {
    {
        auto repo = repository();
        // Creates a healthy store at the current version first, so that the damage below is the
        // one thing wrong with it.
        awaitTask(repo->setStateValue("tasbih_count", "185"));
    }
    // The file is overwritten from outside SQLite, so no connection may still hold it open.
    closeBundledDatabasesForTesting();
    {
        QFile f(target());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, '\x5a'));
    }
    // Notices already told are remembered across tests in one process; the reset lets this one
    // come through.
    user_notice::resetForTesting();
    QList<user_notice::Notice> told;
    user_notice::setPresenter([&](const user_notice::Notice& notice) { told.append(notice); });
    {
        DebugCapture debug;
        auto repo = repository();
        EXPECT_EQ(awaitTask(repo->getAllCategories()).size(), 4);
        EXPECT_EQ(debug.count(QStringLiteral("— moved aside and copied anew")), 1);
        awaitTask(repo->setStateValue("tasbih_count", "1"));
    }
    // The presenter holds a reference to the local list, so it is removed before that list goes
    // out of scope.
    user_notice::setPresenter(nullptr);
    // Nothing of random bytes reads, and the notice says so.
    EXPECT_EQ(told, (QList<user_notice::Notice>{{user_notice::Kind::storeRebuilt, user_notice::Store::adhkar, 0}}));
    const QStringList copies = damagedCopiesOf(target());
    ASSERT_EQ(copies.size(), 1);
    QFile aside(m_databases.file(copies.first()));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    // The file set aside must match the damaged one byte for byte, so nothing was repaired or
    // rewritten in it.
    EXPECT_EQ(aside.readAll(), QByteArray(8192, '\x5a'));
    closeBundledDatabasesForTesting();
    // Closing and reading through a second repository shows that the value written after the
    // rebuild reached the new file; the earlier 185 is gone with the damaged one.
    auto again = repository();
    EXPECT_EQ(awaitTask(again->getStateValue("tasbih_count")), QStringLiteral("1"));
    user_notice::resetForTesting();
}

TEST_F(AdhkarRepositoryTest, AnEmptyCopyIsRecopiedOnceAndKeepsTheUsersRows) {
    // The categories remain but have no items, and categories without items are left out of the
    // list, hence the empty result below.
    ship("DELETE FROM adhkar;");
    {
        DebugCapture debug;
        auto repo = repository();
        EXPECT_TRUE(awaitTask(repo->getAllCategories()).isEmpty());
        // A count of exactly 1 matters: the second copy is as empty as the first, and an opening
        // that kept trying until content appeared would not end.
        EXPECT_EQ(debug.count(QStringLiteral("adhkar bundled content missing — recopying database asset")), 1);
        awaitTask(repo->setStateValue("tasbih_count", "9"));
    }
    EXPECT_EQ(recordedVersion(), AdhkarRepository::kAssetVersion);

    // The empty copy on disk is replaced by a good asset even at the current
    // version, and the tasbih state it held goes with it.
    closeBundledDatabasesForTesting();
    ship();
    auto repo = repository();
    EXPECT_EQ(awaitTask(repo->getAllCategories()).size(), 4);
    EXPECT_EQ(awaitTask(repo->getStateValue("tasbih_count")), QStringLiteral("9"));
    EXPECT_FALSE(QFileInfo::exists(previous()));
}

TEST_F(AdhkarRepositoryTest, CategoriesItemsAndBookmarks) {
    auto repo = repository();
    // Sections main, dua, then the rest, each by order; no empty category.
    QStringList slugs;
    QList<int> counts;
    for (const auto& c : awaitTask(repo->getAllCategories())) {
        slugs << c.slug;
        counts << c.itemCount;
    }
    EXPECT_EQ(slugs, (QStringList{"sleep", "morning", "duas", "misc"}));
    EXPECT_EQ(counts, (QList<int>{1, 4, 1, 1}));

    QList<qint64> ids;
    for (const auto& item : awaitTask(repo->getAdhkarByCategory(1))) ids << item.id;
    // The ids come out of numeric order, so the list must not be sorted by id.
    EXPECT_EQ(ids, (QList<qint64>{2, 1, 6, 7}));
    const auto misc = awaitTask(repo->getAdhkarByCategory(5));
    ASSERT_EQ(misc.size(), 1);
    EXPECT_EQ(misc.first().count, 1);  // no count in the row
    EXPECT_TRUE(misc.first().source.isEmpty());

    EXPECT_TRUE(awaitTask(repo->getBookmarksByItemIds({})).isEmpty());
    awaitTask(repo->setBookmarked(6, true));
    awaitTask(repo->setBookmarked(4, true));
    awaitTask(repo->setBookmarked(1, true));
    awaitTask(repo->setBookmarked(1, false));
    const auto marks = awaitTask(repo->getBookmarksByItemIds({1, 4, 6}));
    // Each id asked for gets an entry, so an unmarked item reads as false and is not missing from
    // the result.
    EXPECT_EQ(marks, (QHash<qint64, bool>{{1, false}, {4, true}, {6, true}}));
    EXPECT_EQ(awaitTask(repo->getBookmarkedAdhkar()).size(), 2);
}

TEST_F(AdhkarRepositoryTest, CountsProgressAndExclusions) {
    auto repo = repository();
    const QString day = QStringLiteral("2026-12-15");
    // The arguments are day, count, item: this sets item 1 to 33. The count and the item id are
    // both integers, so swapping them would compile.
    awaitTask(repo->setCompletionForItem(day, 33, 1));
    awaitTask(repo->setCompletionForItem(day, 33, 2));
    awaitTask(repo->setCompletionForItem(day, 32, 6));  // short of its count
    awaitTask(repo->setCompletionForItem(day, 1, 7));
    awaitTask(repo->setCompletionForItem(day, 34, 4));
    // Item 3 is counted on another day, which must leave its category 2 at 0.0 for the day under
    // test.
    awaitTask(repo->setCompletionForItem("2026-12-14", 5, 3));
    EXPECT_EQ(awaitTask(repo->getCompletionForDay(day, 1)), (QHash<qint64, int>{{1, 33}, {2, 33}, {6, 32}, {7, 1}}));

    auto progress = awaitTask(repo->getCategoryProgressForDay(day));
    // Category 1 holds items 1, 2, 6 and 7, and item 6 stands at 32, short of its count: 3 of 4
    // done gives 0.75. An item counts as done or not done; its partial count adds nothing.
    EXPECT_DOUBLE_EQ(progress.value(1), 0.75);
    EXPECT_DOUBLE_EQ(progress.value(3), 1.0);
    EXPECT_DOUBLE_EQ(progress.value(2), 0.0);
    // Leaving out item 6 takes it from the total as well, so 3 of 3 gives 1.0.
    EXPECT_DOUBLE_EQ(awaitTask(repo->getCategoryProgressFiltered(1, day, {6})), 1.0);
    EXPECT_DOUBLE_EQ(awaitTask(repo->getCategoryProgressFiltered(1, day, {})), 0.75);
    // An unknown category has no items to divide by, and the answer is 0.0.
    EXPECT_DOUBLE_EQ(awaitTask(repo->getCategoryProgressFiltered(99, day, {1})), 0.0);

    // A count of 0 removes the row.
    awaitTask(repo->setCompletionForItem(day, 0, 1));
    EXPECT_FALSE(awaitTask(repo->getCompletionForDay(day, 1)).contains(1));
    EXPECT_DOUBLE_EQ(awaitTask(repo->getCategoryProgressForDay(day)).value(1), 0.5);

    awaitTask(repo->setExcludedItemIds(1, {12, 3, 7}));
    // The ids are stored in numeric order; sorted as text, 12 would come first.
    EXPECT_EQ(awaitTask(repo->getStateValue("category_1_excluded")), QStringLiteral("3,7,12"));
    EXPECT_EQ(awaitTask(repo->getExcludedItemIds(1)), (QSet<qint64>{3, 7, 12}));
    awaitTask(repo->setExcludedItemIds(1, {}));
    // An empty set leaves the key in place with empty text, unlike a key that was never written,
    // which reads as nullopt.
    EXPECT_EQ(awaitTask(repo->getStateValue("category_1_excluded")), QString());
    EXPECT_EQ(awaitTask(repo->getStateValue("missing")), std::nullopt);
}

// Bookmarks and counts the disk refused read back as the user left them, in
// the lists, the day's progress and the single reads, and reach the file
// with the next write.
TEST_F(AdhkarRepositoryTest, ListsShowWhatTheDiskRefused) {
    for (const int err : {ENOSPC, EROFS}) {
        SCOPED_TRACE(err == ENOSPC ? "full" : "read-only");
        // Both rounds share one database file, so the notices are reset here and the rows are
        // cleared at the end of each round.
        user_notice::resetForTesting();
        auto repo = repository();
        const QString day = QStringLiteral("2026-12-15");
        // These two writes reach the disk before the fault begins, so the refused ones have
        // something to contradict: item 6 is marked and item 2 is done.
        awaitTask(repo->setBookmarked(6, true));
        awaitTask(repo->setCompletionForItem(day, 33, 2));
        const auto bookmarked = [&] {
            QSet<qint64> ids;
            for (const DhikrItem& item : awaitTask(repo->getBookmarkedAdhkar())) ids << item.id;
            return ids;
        };
        {
            // While this object lives, writes under the databases folder fail with err. The calls
            // inside the block must still return normally.
            const write_faults::FullDiskScope fault(m_databases.path(), err);
            awaitTask(repo->setBookmarked(4, true));
            awaitTask(repo->setBookmarked(6, false));
            awaitTask(repo->setCompletionForItem(day, 10, 1));
            awaitTask(repo->setCompletionForItem(day, 0, 2));
            awaitTask(repo->setCompletionForItem(day, 3, 3));  // another category's item
            // The file still says {6}; the kept changes add 4 and take away 6.
            EXPECT_EQ(bookmarked(), (QSet<qint64>{4}));
            // Item 2 was set to 0 and disappears, item 1 shows its kept 10, and item 3 belongs to
            // category 2 and must not slip in.
            EXPECT_EQ(awaitTask(repo->getCompletionForDay(day, 1)), (QHash<qint64, int>{{1, 10}}));
            // The day's progress too: the item done on disk is undone, the
            // other category's only item is done.
            const QHash<qint64, double> progress = awaitTask(repo->getCategoryProgressForDay(day));
            // The default of -1 tells a category missing from the result from one whose progress
            // is 0.0.
            EXPECT_DOUBLE_EQ(progress.value(1, -1), 0.0);
            EXPECT_DOUBLE_EQ(progress.value(2, -1), 1.0);
            EXPECT_DOUBLE_EQ(awaitTask(repo->getCategoryProgressFiltered(2, day, {})), 1.0);
        }
        // The first write after the fault carries the kept ones with it: 4 and 7 are in the file,
        // and 6 is gone.
        awaitTask(repo->setBookmarked(7, true));
        EXPECT_EQ(bookmarked(), (QSet<qint64>{4, 7}));
        EXPECT_EQ(rows(*repo, "SELECT item_id FROM adhkar_bookmarks ORDER BY item_id", {"item_id"}),
                  (QStringList{"4", "7"}));
        // Read directly from the file: the kept 0 for item 2 has removed its row, and the refused
        // counts for items 1 and 3 are now stored.
        EXPECT_EQ(rows(*repo, "SELECT item_id, done_count FROM adhkar_completion ORDER BY item_id",
                       {"item_id", "done_count"}),
                  (QStringList{"1|10", "3|3"}));
        // Clears what this round stored, so that the read-only round starts from the same empty
        // tables as the full-disk one.
        awaitTask(repo->setBookmarked(7, false));
        awaitTask(repo->setBookmarked(4, false));
        awaitTask(repo->setCompletionForItem(day, 0, 1));
        awaitTask(repo->setCompletionForItem(day, 0, 3));
    }
    user_notice::resetForTesting();
}

// Pieces are trimmed, and those that are empty or not integers are skipped without spoiling the
// others: " 3 , x ,7 " gives 3 and 7. Negative numbers are accepted.
TEST(AdhkarExcludedIds, ParsesCommaSeparatedIntegers) {
    const struct {
        std::optional<QString> text;
        QSet<qint64> ids;
    } cases[] = {
        {QStringLiteral(" 3 , x ,7 "), {3, 7}},
        {QStringLiteral(""), {}},
        {QStringLiteral("  "), {}},
        {std::nullopt, {}},
        {QStringLiteral("12,,-4"), {12, -4}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AdhkarRepository::parseExcludedItemIds(c.text), c.ids) << c.text.value_or("<none>").toStdString();
    EXPECT_EQ(AdhkarRepository::excludedItemsStateKey(42), QStringLiteral("category_42_excluded"));
}

// Two questions are asked of each error text: whether the caller should retry, and whether the
// file must be copied anew. Closed handles need just the first, damage needs both, and an ordinary
// SQL error neither.
TEST_F(AdhkarRepositoryTest, RecoverFromClosedOrDamagedDatabases) {
    const struct {
        const char* text;
        bool recovers;
        bool recopies;
    } cases[] = {
        {"database is closed: adhkar.db", true, false},
        {"DatabaseException(database_closed)", true, false},
        {"already-closed", true, false},
        {"database disk image is malformed", true, true},
        {"SQLITE_CORRUPT", true, true},
        {"SQLITE_NOTADB: file is not a database", true, true},
        {"no such table: adhkar", false, false},
    };
    auto repo = repository();
    awaitTask(repo->setBookmarked(2, true));
    int shipped = 0;
    // The name of "misc" serves as a fingerprint of the copy in use. The call also opens the store
    // again after recoverFrom has forgotten its handle.
    const auto miscName = [&] {
        for (const auto& c : awaitTask(repo->getAllCategories()))
            if (c.slug == QLatin1String("misc")) return c.nameAr;
        return QString();
    };
    QString expectedName = miscName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString marker = QString::number(++shipped);
        // Each round ships a different name, so the name read back tells which asset the file on
        // disk came from.
        ship("UPDATE categories SET name_ar = '" + marker.toUtf8() + "' WHERE slug = 'misc';");
        EXPECT_EQ(repo->recoverFrom(QString::fromUtf8(c.text)), c.recovers);
        // A damaged file is copied afresh at the next opening, the user's
        // rows carried over; a closed one is only opened again.
        EXPECT_EQ(recordedVersion().has_value(), !c.recopies);
        // Rounds 1 to 3 ship "1" to "3", yet the fixture's name stays. Rounds 4 to 6 each recopy
        // and show "4", "5" and "6". Round 7 ships "7" and must still read "6".
        if (c.recopies) expectedName = marker;
        EXPECT_EQ(miscName(), expectedName);
        // The bookmark set before the loop has to survive all three recopies.
        EXPECT_TRUE(awaitTask(repo->getBookmarksByItemIds({2})).value(2));
        EXPECT_EQ(recordedVersion(), AdhkarRepository::kAssetVersion);
    }
}

TEST(AdhkarRows, ItemAndCategoryDefaultsAndRefusals) {
    SqlRow item{{"id", qint64(1)}, {"category_id", qint64(2)}, {"text_ar", QStringLiteral("نص")}};
    const DhikrItem plain = DhikrItem::fromMap(item);
    EXPECT_EQ(plain.count, 1);
    EXPECT_TRUE(plain.source.isEmpty() && plain.grade.isEmpty() && plain.reference.isEmpty());
    // Starting again from the good row each time leaves a single bad cell, so the throw can be
    // blamed on that cell alone.
    SqlRow wrong = item;
    wrong.insert("is_bookmarked", QStringLiteral("yes"));
    EXPECT_THROW(DhikrItem::fromMap(wrong), AdhkarRowError);
    wrong = item;
    // A number in a text column is refused, not converted, just like the text in the flag column
    // above.
    wrong.insert("text_norm", qint64(3));
    EXPECT_THROW(DhikrItem::fromMap(wrong), AdhkarRowError);

    SqlRow category{{"id", qint64(1)}, {"name_ar", QStringLiteral("أ")}, {"slug", QStringLiteral("s")}};
    // The row has no section at all, and that counts as main.
    EXPECT_TRUE(DhikrCategory::fromMap(category).isMain());
    category.insert("section", QStringLiteral("dua"));
    EXPECT_TRUE(DhikrCategory::fromMap(category).isFeaturedDua());
    category.insert("section", QStringLiteral("hisn"));
    const DhikrCategory other = DhikrCategory::fromMap(category);
    // A section that is neither main nor dua fits neither group; such categories are the rest that
    // getAllCategories lists last.
    EXPECT_FALSE(other.isMain() || other.isFeaturedDua());
}

}  // namespace
