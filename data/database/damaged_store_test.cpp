/*
 * Damages store files on purpose and checks what the repositories and openUserStore give back
 * afterwards. The tests share one path: a Rig points the process-wide folders, assets, preferences
 * and notice presenter at a temporary root, a store is created and filled, its bytes are spoiled
 * on disk, and the next open is expected to repair it. The table kStores holds what differs
 * between the user's stores, so one parameterised test covers them. Connections must be closed
 * before the bytes are read or overwritten, and the recorded notices cleared before the open under
 * test, or the checks would see earlier state.
 */
#include "data/database/damaged_store.h"

#include "data/adhkar/adhkar_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "data/database/bundled_database.h"
#include "data/database/database_salvage.h"
#include "data/khatma/khatma_repository.h"
#include "data/quran/quran_notes_repository.h"
#include "data/quran/quran_repository.h"
#include "data/quran/reading_stats_repository.h"
#include "platform/assets/asset_bundle.h"
#include "platform/paths/app_paths.h"
#include "platform/prefs/preferences.h"
#include "platform/sqlite/sqlite.h"
#include "core/content/test_support/await_task.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

// Every store of the user's, damaged the ways disks and crashes damage
// files, comes back with what could still be read, keeps the damaged file
// beside it (three at most) and tells the user once.
namespace {

using user_notice::Kind;
using user_notice::Notice;
using user_notice::Store;

// Each value selects a branch of damaged(). Only header leaves the rows themselves untouched,
// which is why the main test demands the full filler count for it alone.
enum class Damage { header, truncated, garbagePage };

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a new kind of damage is added.
const char* damageName(Damage d) {
    switch (d) {
    case Damage::header:
        return "header overwritten";
    case Damage::truncated:
        return "cut short";
    case Damage::garbagePage:
        return "a page of garbage";
    }
    // Reached only by a value outside the enumerators, and needed so that every path returns a
    // string.
    return "";
}

// A file that cannot be opened gives empty bytes instead of failing, so a missing set-aside copy
// shows up as a mismatch in the caller's comparison.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole file. ASSERT_TRUE needs a function returning void and leaves only this helper
// when the open fails; the calling test records the failure and runs on.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Reads the big-endian page size at offsets 16 and 17 of an SQLite header, so the bytes must be an
// intact header of at least 18 bytes. For example 0x10 0x00 gives 4096.
int pageSizeOf(const QByteArray& bytes) {
    const int raw = (uchar(bytes.at(16)) << 8) | uchar(bytes.at(17));
    // 65536 does not fit in two bytes, so the SQLite format stores it as 1.
    return raw == 1 ? 65536 : raw;
}

// The file as the damage leaves it: the first 100 bytes overwritten, the
// last quarter lost mid-page, or one page of a late stretch overwritten.
QByteArray damaged(QByteArray bytes, Damage damage) {
    // Taken before the switch because the header branch overwrites the very bytes that hold the
    // page size. The array is passed by value, so the caller's copy stays as it was.
    const int page = pageSizeOf(bytes);
    const int pages = int(bytes.size() / page);
    switch (damage) {
    case Damage::header:
        bytes.replace(0, 100, QByteArray(100, '\x5a'));
        break;
    case Damage::truncated:
        // The extra 123 bytes put the cut inside a page: 40960 bytes become 30720 + 123 = 30843,
        // which is no multiple of 4096.
        bytes.truncate(bytes.size() * 3 / 4 + 123);
        break;
    case Damage::garbagePage: {
        QByteArray garbage(page, Qt::Uninitialized);
        // 131 is odd, so 256 consecutive bytes run through all 256 values (7, 138, 13, ...), and
        // the page is neither blank nor uniform.
        for (int i = 0; i < page; ++i) garbage[i] = char((i * 131 + 7) & 0xff);
        // Page indexes count from 0 here: a file of 20 pages loses index 17, the third from the
        // end. Below six pages the last one is hit, which in a one-page file is also the page with
        // the header and schema.
        bytes.replace(qint64(pages >= 6 ? pages - 3 : pages - 1) * page, page, garbage);
        break;
    }
    }
    return bytes;
}

// Holds the surroundings of one test. The settings it changes are global to the process, so two
// Rigs must not be alive at once, and the presenter keeps a pointer to this object, so it must not
// be copied or moved.
class Rig {
public:
    Rig() {
        QDir().mkpath(databases());
        QDir().mkpath(m_root.file("bundle/assets/data"));
        // The overrides have to stand before a repository is used, since some of them are built
        // without a path and find their file through these folders.
        AppPaths::setOverride(AppPaths::Kind::documents, documents());
        Sqlite::setDatabasesPath(databases());
        AssetBundle::setRootFolder(m_root.file("bundle"));
        Preferences::setInstance(&prefs);
        fixtures::buildDatabaseFromFile(m_root.file("bundle/assets/data/adhkar.db"),
                                        "data/adhkar/adhkar_content_fixture.sql");
        fixtures::buildDatabaseFromFile(m_root.file("bundle/assets/data/quran.db"), "data/quran/quran_fixture.sql");
        // Notices are collected in the order they arrive, so comparing the whole list also catches
        // one that was told twice.
        user_notice::setPresenter([this](const Notice& n) { told.append(n); });
    }
    // The body runs before the members are destroyed: the presenter lets go of `told`, shared
    // connections close while their folder still exists, and the global pointer to `prefs` is
    // cleared before `prefs` goes.
    ~Rig() {
        user_notice::setPresenter(nullptr);
        user_notice::resetForTesting();
        closeBundledDatabasesForTesting();
        Preferences::setInstance(nullptr);
        AssetBundle::setRootFolder({});
        Sqlite::setDatabasesPath({});
        AppPaths::setOverride(AppPaths::Kind::documents, {});
    }
    QString documents() const { return m_root.file("documents"); }
    QString databases() const { return m_root.file("documents/databases"); }

private:
    // Declared first because `prefs` builds its path from it; members are destroyed in reverse
    // order, so the root also outlives them.
    TempDir m_root;

public:
    // A fixed start makes the names of damaged copies predictable: the first is stamped
    // 20260301-090000.
    FakeClock clock{QDateTime(QDate(2026, 3, 1), QTime(9, 0))};
    Preferences prefs{m_root.file("prefs.json")};
    QList<Notice> told;
};

// What a reopened store gives back: the rows every damage must leave, and
// the keys of the many rows written after them.
struct Kept {
    // Compared in order with StoreCase::key, so `read` must add the values in the order listed
    // there.
    QStringList key;
    QStringList filler;
};

// One row per store. The key rows are written before the filler and must survive every kind of
// damage, while filler rows may be lost in part.
struct StoreCase {
    const char* name;
    const char* file;
    // Chooses the folder the test looks in: databases() when true, documents() when false. It must
    // agree with where the repository itself opens the file.
    bool inDatabases;
    Store store;
    // Opens the store once through its repository so it writes its schema.
    std::function<void(Rig&)> create;
    QByteArray keySql;
    QStringList key;  // what `read` gives for the key rows
    // Kept apart from the length of `key` because the notice counts rows of the layout's counted
    // tables, not the values that `read` returns.
    int keyCounted;   // how many of them the notice counts
    // The i-th of many rows, which fill the file's later pages.
    std::function<QByteArray(int)> fillerSql;
    // False where the filler goes into a table the notice leaves out, as with khatma_days: the
    // count then stays at the key rows however many filler rows survive.
    bool fillerCounted;
    std::function<Kept(Rig&, const QString& path)> read;
};

// Reads the first column through a connection of its own, past the repository and its repair. Call
// it only after the repository has opened the store, or it would meet the damaged file. Rows come
// in no set order unless the SQL sorts them.
QStringList column(const QString& path, const QString& sql) {
    QStringList out;
    auto db = SqliteDatabase::open(path);
    for (const SqlRow& row : db->rawQuery(sql)) out << row.first().toString();
    db->close();
    return out;
}

// Widens the note rows: the letter takes two bytes in UTF-8, so each note has 80 bytes of it and
// 600 notes about 48 KB, enough to spread over many pages.
const QString kLong = QString(40, QChar(u'ذ'));

const StoreCase kStores[] = {
    {"quran_notes",
     "quran_notes.db",
     false,
     Store::quranNotes,
     [](Rig& rig) { awaitTask(QuranNotesRepository(rig.documents() + "/quran_notes.db").getAllNotes()); },
     "INSERT INTO ayah_notes VALUES (2, 255, 'آية الكرسي', 1700000000000);",
     {"آية الكرسي"},
     1,
     [](int i) {
         // The first arg fills both %1 places with the number, the second fills %2. The text thus
         // repeats the ayah number, which lets `read` check that the two still belong together.
         return QStringLiteral("INSERT INTO ayah_notes VALUES (3, %1, '%1 %2', 1);").arg(i).arg(kLong).toUtf8();
     },
     true,
     [](Rig&, const QString& path) {
         Kept kept;
         for (const AyahNote& n : awaitTask(QuranNotesRepository(path).getAllNotes())) {
             if (n.surah == 2)
                 kept.key << n.note;
             else if (n.note == QStringLiteral("%1 %2").arg(n.ayah).arg(kLong))
                 kept.filler << QString::number(n.ayah);
         }
         return kept;
     }},
    {"reading_stats",
     "reading_stats.db",
     false,
     Store::readingStats,
     [](Rig& rig) { awaitTask(ReadingStatsRepository(rig.documents() + "/reading_stats.db").getAllTimeTotalPages()); },
     "INSERT INTO reading_log VALUES ('2026-03-01', 15);",
     {"15"},
     1,
     [](int i) {
         // Days run from 2019-01-01 to 2020-08-22 for 600 rows, well clear of the key row's
         // 2026-03-01, and the 2 pages set them apart from its 15.
         return QStringLiteral("INSERT INTO reading_log VALUES ('%1', 2);")
             .arg(QDate(2019, 1, 1).addDays(i).toString(Qt::ISODate))
             .toUtf8();
     },
     true,
     [](Rig&, const QString& path) {
         ReadingStatsRepository repo(path);
         const QDate day(2026, 3, 1);
         // Values in a braced list are evaluated left to right, so the repository opens and
         // repairs the store before column() opens the same file.
         return Kept{{QString::number(awaitTask(repo.getTotalPagesForDateRange(day, day)))},
                     column(path, "SELECT date FROM reading_log WHERE pages_read = 2")};
     }},
    {"khatma",
     "khatma.db",
     false,
     Store::khatmaPlans,
     [](Rig& rig) { awaitTask(KhatmaRepository(rig.documents() + "/khatma.db").getAllKhatmas()); },
     "INSERT INTO khatmas (id, title, plan_type, daily_pages, duration_days, start_date, created_at, uid, "
     "current_page) VALUES (1, 'ختمة رمضان', 'pages', 20, 30, '2026-02-18', '2026-02-18T08:00:00.000', "
     "'00aa11bb22cc33dd', 301);",
     {"ختمة رمضان|301"},
     1,
     [](int i) {
         // The days hang on khatma 1, the key row, and are told apart by their dates, 20 pages
         // each.
         return QStringLiteral("INSERT INTO khatma_days (khatma_id, date, pages_read) VALUES (1, '%1', 20);")
             .arg(QDate(2019, 1, 1).addDays(i).toString(Qt::ISODate))
             .toUtf8();
     },
     false,
     [](Rig&, const QString& path) {
         Kept kept;
         // A plan that was lost adds nothing to `key`, so the comparison in the test fails instead
         // of a missing value being read.
         if (const auto plan = awaitTask(KhatmaRepository(path).getKhatma(1)))
             kept.key << QStringLiteral("%1|%2").arg(plan->title).arg(plan->currentPage);
         kept.filler = column(path, "SELECT date FROM khatma_days WHERE pages_read = 20");
         return kept;
     }},
    {"adhkar",
     "adhkar.db",
     true,
     Store::adhkar,
     [](Rig& rig) { awaitTask(AdhkarRepository(&rig.prefs).getAllCategories()); },
     "INSERT INTO adhkar_state VALUES ('tasbih_count', '99'); INSERT INTO adhkar_bookmarks VALUES (2, 1000);",
     {"99", "bookmarked"},
     2,
     [](int i) {
         return QStringLiteral("INSERT INTO adhkar_completion VALUES ('%1', 1, 33, 5000);")
             .arg(QDate(2019, 1, 1).addDays(i).toString(Qt::ISODate))
             .toUtf8();
     },
     true,
     [](Rig& rig, const QString& path) {
         AdhkarRepository repo(&rig.prefs);
         Kept kept;
         // "none" stands for a lost row, so the list keeps its shape and the mismatch shows which
         // value is gone.
         kept.key << awaitTask(repo.getStateValue("tasbih_count")).value_or("none");
         if (awaitTask(repo.getBookmarksByItemIds({2})).value(2)) kept.key << "bookmarked";
         // The repository was given no path and works on a shared connection, which is closed
         // before column() opens the file by itself.
         closeBundledDatabasesForTesting();
         kept.filler = column(path, "SELECT day_key FROM adhkar_completion WHERE done_count = 33");
         return kept;
     }},
    {"adhkar_v2_user_state",
     "adhkar_v2_user_state.db",
     false,
     Store::adhkarProgress,
     [](Rig&) { awaitTask(AdhkarV2UserStateRepository().database()); },
     "INSERT INTO adhkar_routine_progress_v2 VALUES ('morning', '2026-03-01', 15, '[\"m1\"]', 0, 1000);"
     "INSERT INTO adhkar_completion_v3 VALUES ('2026-03-01', '', 'm1', 15, 1000);",
     {"15", "15"},
     2,
     [](int i) {
         // The scope 'morning' separates these rows from the key row, whose scope is empty;
         // column() below selects by it.
         return QStringLiteral("INSERT INTO adhkar_completion_v3 VALUES ('%1', 'morning', 'm2', 33, 1);")
             .arg(QDate(2019, 1, 1).addDays(i).toString(Qt::ISODate))
             .toUtf8();
     },
     true,
     [](Rig&, const QString& path) {
         AdhkarV2UserStateRepository repo;
         Kept kept;
         // The two 15s come from different tables, routine progress first and completion second,
         // so losing either one changes the list.
         kept.key << QString::number(
                         awaitTask(repo.loadAllRoutineProgressForDay("2026-03-01")).value("morning").lastPosition)
                  << QString::number(awaitTask(repo.loadCompletionForDay("2026-03-01")).value("m1"));
         repo.closeForTesting();
         kept.filler = column(path, "SELECT day_key FROM adhkar_completion_v3 WHERE scope_key = 'morning'");
         return kept;
     }},
};

// Enough rows that the file has later pages to lose while earlier ones still hold filler.
constexpr int kFillerRows = 600;

// The parameter is a pointer into kStores, which has static storage and so outlives the test runs.
class DamagedStore : public ::testing::TestWithParam<const StoreCase*> {};

TEST_P(DamagedStore, IsSetAsideRebuiltAndKeepsWhatReads) {
    const StoreCase& c = *GetParam();
    Rig rig;
    const QString path = (c.inDatabases ? rig.databases() : rig.documents()) + QLatin1Char('/') + c.file;
    // One transaction around all the inserts, so 600 rows cost one commit rather than 600.
    QByteArray fillerSql = "BEGIN;";
    for (int i = 0; i < kFillerRows; ++i) fillerSql += c.fillerSql(i);
    fillerSql += "COMMIT;";

    QStringList stamps;
    // The fourth damage shows that only the three newest copies stay.
    for (const Damage damage : {Damage::header, Damage::truncated, Damage::garbagePage, Damage::header}) {
        SCOPED_TRACE(damageName(damage));
        // Clears away the store rebuilt in the round before; its damaged copies stay, so they pile
        // up over the four rounds.
        QFile::remove(path);
        c.create(rig);
        // Ends the connections opened by `create`, so the file can be filled and then overwritten
        // without one still holding its old pages.
        closeBundledDatabasesForTesting();
        {
            auto db = SqliteDatabase::open(path);
            db->execute(QString::fromUtf8(c.keySql));
            db->execute(QString::fromUtf8(fillerSql));
            // Closing before the read matters: rows still in a write-ahead log would be missing
            // from the bytes taken next.
            db->close();
        }
        const QByteArray bad = damaged(readAll(path), damage);
        writeAll(path, bad);
        EXPECT_EQ(inspectDatabase(path), DatabaseState::damaged);

        rig.told.clear();
        user_notice::resetForTesting();
        // This is the open under test: reading through the repository has to notice the damage,
        // rebuild the store and tell the user.
        const Kept kept = c.read(rig, path);

        EXPECT_EQ(kept.key, c.key);
        // A lost header costs nothing; lost pages cost the rows on them
        // (none when they held only an index), and the rows on the pages
        // before them stay.
        if (damage == Damage::header)
            EXPECT_EQ(kept.filler.size(), kFillerRows);
        else
            EXPECT_GT(kept.filler.size(), 0);
        // A set drops duplicates, so equal sizes mean that no row was carried over twice.
        EXPECT_EQ(kept.filler.size(), QSet<QString>(kept.filler.begin(), kept.filler.end()).size());
        // With a lost header the reading log expects 1 + 600 = 601, the khatma store just 1
        // because its days are not counted.
        EXPECT_EQ(rig.told, (QList<Notice>{{Kind::storeRebuilt, c.store,
                                            c.keyCounted + (c.fillerCounted ? kept.filler.size() : 0)}}));

        // The damaged file is kept as it was, under the time it was found.
        const QString stamp = rig.clock.now().toString("yyyyMMdd-HHmmss");
        stamps << QFileInfo(path).fileName() + ".damaged-" + stamp;
        EXPECT_EQ(readAll(path + ".damaged-" + stamp), bad);
        EXPECT_EQ(inspectDatabase(path), DatabaseState::sound);
        // Gives the next copy a stamp of its own; within the same second it would get a "-1"
        // suffix and the expected name would not match.
        rig.clock.advanceSecs(60);
    }
    closeBundledDatabasesForTesting();
    // Four rounds leave stamps from 09:00 to 09:03; mid(1) drops the 09:00 copy, the oldest and
    // the one beyond the limit of three.
    EXPECT_EQ(damagedCopiesOf(path), stamps.mid(1));
}

INSTANTIATE_TEST_SUITE_P(Stores, DamagedStore, ::testing::ValuesIn([] {
                             std::vector<const StoreCase*> all;
                             for (const StoreCase& c : kStores) all.push_back(&c);
                             return all;
                         }()),
                         [](const ::testing::TestParamInfo<const StoreCase*>& info) {
                             // GoogleTest builds the test name from this, so the names in kStores
                             // must be unique and made of letters, digits and underscores.
                             return std::string(info.param->name);
                         });

// A rebuilt reading log keeps only what was read: days that are days, with
// pages. A NULL or stray date, a day of 0 pages and a count that is not a
// number stay in the damaged copy, and the notice counts the days kept.
TEST(DamagedReadingLog, KeepsOnlyDaysWithPagesAndCountsThem) {
    Rig rig;
    const QString path = rig.documents() + "/reading_stats.db";
    awaitTask(ReadingStatsRepository(path).getAllTimeTotalPages());
    {
        auto db = SqliteDatabase::open(path);
        // Of the eight rows only the last two pass: '2026-2-27' lacks its zero padding, and the
        // others fail on the date, on 0 pages or on the text 'x'.
        db->execute(
            "INSERT INTO reading_log VALUES (NULL, 0); INSERT INTO reading_log VALUES (NULL, 7);"
            "INSERT INTO reading_log VALUES ('not a day', 3); INSERT INTO reading_log VALUES ('2026-2-27', 4);"
            "INSERT INTO reading_log VALUES ('2026-02-27', 0); INSERT INTO reading_log VALUES ('2026-02-26', 'x');"
            "INSERT INTO reading_log VALUES ('2026-02-28', 4); INSERT INTO reading_log VALUES ('2026-03-01', 9);");
        db->close();
    }
    // Header damage leaves the rows readable, so whatever is missing afterwards was turned down by
    // the copying and not lost with a page.
    writeAll(path, damaged(readAll(path), Damage::header));
    rig.told.clear();

    ReadingStatsRepository repo(path);
    // 4 + 9 = 13; the stray rows with 7, 3 and 4 pages would raise the sum if they were let
    // through.
    EXPECT_EQ(awaitTask(repo.getAllTimeTotalPages()), 13);
    EXPECT_EQ(awaitTask(repo.getTotalPagesForDateRange(QDate(2026, 3, 1), QDate(2026, 3, 1))), 9);
    // 2026-02-28 is a Saturday and 2026-03-01 the Sunday after it, which share one week unless
    // weeks start on Sunday.
    EXPECT_EQ(awaitTask(repo.getWeeksWithData()).size(), 1);
    EXPECT_EQ(rig.told, (QList<Notice>{{Kind::storeRebuilt, Store::readingStats, 2}}));
    EXPECT_EQ(column(path, "SELECT date FROM reading_log ORDER BY date"), (QStringList{"2026-02-28", "2026-03-01"}));
}

// The databases-folder copy of the shipped Quran text holds nothing of the
// user's: damaged, it is copied again and the user told.
TEST(DamagedShippedCopy, TheQuranTextIsCopiedAgain) {
    struct Case {
        const char* name;
        std::function<void(const QString& copy)> spoil;
    };
    std::vector<Case> cases;
    for (const Damage damage : {Damage::header, Damage::truncated, Damage::garbagePage})
        cases.push_back(
            {damageName(damage), [damage](const QString& copy) { writeAll(copy, damaged(readAll(copy), damage)); }});
    cases.push_back(
        {"no verses table", [](const QString& copy) { SqliteDatabase::open(copy)->execute("DROP TABLE verses"); }});
    cases.push_back({"a folder in its place", [](const QString& copy) {
                         // The file must go first, as a folder cannot take a name in use. The
                         // inner folder makes it non-empty, so a plain rmdir would not clear it.
                         QFile::remove(copy);
                         QDir().mkpath(copy + "/inside");
                     }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        const QString copy = rig.databases() + "/quran.db";
        // Builds a new repository on each call, so the second call opens the copy afresh. The
        // first call is what puts the copy in the databases folder.
        const auto surahs = [&] { return awaitTask(QuranRepository({}, &rig.prefs).getAllSurahs()).size(); };
        const qsizetype shipped = surahs();
        // Without this, two empty results would compare equal and the test would pass on nothing.
        ASSERT_GT(shipped, 0);
        closeBundledDatabasesForTesting();
        c.spoil(copy);
        rig.told.clear();

        EXPECT_EQ(surahs(), shipped);
        // The count is 0 because no rows are carried over: the text comes again from the bundle.
        EXPECT_EQ(rig.told, (QList<Notice>{{Kind::storeRecopied, Store::quranText, 0}}));
        closeBundledDatabasesForTesting();
        EXPECT_EQ(inspectDatabase(copy, true), DatabaseState::sound);
    }
}

// Reading goes on past an unreadable page and loses little more than the
// rows on it; a file whose schema is lost gives nothing and says so.
TEST(DatabaseSalvageTest, ReadsPastAnUnreadablePage) {
    TempDir dir;
    const QString path = dir.file("rows.db");
    QByteArray sql = "CREATE TABLE t (id INTEGER PRIMARY KEY, body TEXT NOT NULL); BEGIN;";
    // Bodies of 500 bytes put about eight rows on a 4096-byte page, so the table covers some 25
    // leaves and losing one is a small, countable loss.
    for (int i = 1; i <= 200; ++i)
        sql += QStringLiteral("INSERT INTO t VALUES (%1, '%2');").arg(i).arg(QString(500, 'x')).toUtf8();
    sql += "COMMIT;";
    fixtures::buildDatabase(path, sql);
    QByteArray bytes = readAll(path);
    const int page = pageSizeOf(bytes);
    // Offset 10 * page is SQLite's page 11, since it counts from 1; the schema page and the
    // table's root come earlier in the file.
    bytes.replace(qint64(10) * page, page, QByteArray(page, '\xa5'));  // a leaf in the middle
    writeAll(path, bytes);

    {
        DatabaseSalvage salvage(path);
        ASSERT_TRUE(salvage.isReadable());
        const SqlRows rows = salvage.rows("t");
        const int perPage = page / 500;
        EXPECT_LT(rows.size(), 200);
        // With 4096-byte pages perPage is 8, so at least 200 - 16 = 184 rows must come back,
        // allowing for one more page's worth than the one overwritten.
        EXPECT_GE(rows.size(), 200 - 2 * perPage);
        ASSERT_FALSE(rows.isEmpty());
        // The highest id proves that reading resumed behind the gap and did not simply stop at it.
        EXPECT_EQ(rows.last().value("id").toInt(), 200);
        // One bad page counts as one gap, however many rows were on it.
        EXPECT_EQ(salvage.skipped(), 1);
        // Rows made up from the overwritten bytes would fail here, so what is returned is intact
        // as well as numerous enough.
        for (const SqlRow& row : rows) EXPECT_EQ(row.value("body").toString(), QString(500, 'x'));
        EXPECT_TRUE(salvage.rows("missing").isEmpty());
    }
    EXPECT_EQ(readAll(path), bytes) << "the damaged file itself is never written";
    // Checked after the block, when the salvage object is destroyed and its working file has to be
    // gone.
    EXPECT_FALSE(QFileInfo::exists(path + ".salvage.part"));

    // The first page holds both the file header and the root of the schema table; without it
    // SQLite cannot tell where `t` begins, although its leaves are still there.
    bytes.replace(0, page, QByteArray(page, '\0'));  // the schema's page
    writeAll(path, bytes);
    DatabaseSalvage lost(path);
    EXPECT_FALSE(lost.isReadable());
    EXPECT_TRUE(lost.rows("t").isEmpty());
}

// A file that reads is still not whole when it lacks a table or a column
// its schema makes: set aside and rebuilt with what it holds, as damaged
// bytes are. An older version lacking what its upgrade adds is no damage,
// nor is a table of its own beyond the schema.
TEST(IncompleteStore, IsRebuiltWhenItLacksWhatItsSchemaMakes) {
    const auto createSchema = [](SqliteDatabase& db) {
        // IF NOT EXISTS lets the same function serve an empty database and one whose table `a`
        // came from version 1.
        db.execute("CREATE TABLE IF NOT EXISTS a (k TEXT PRIMARY KEY, v TEXT, w INTEGER NOT NULL DEFAULT 0);"
                   "CREATE TABLE IF NOT EXISTS b (x INTEGER)");
    };
    UserStoreLayout layout;
    layout.store = Store::quranNotes;
    layout.schemaVersion = 2;
    layout.createSchema = createSchema;
    layout.tables = {"a", "b"};
    layout.counted = {"a"};
    // Version 1 had neither b nor a.w.
    const auto prepare = [&](SqliteDatabase& db) {
        if (db.userVersion() >= 2) return;
        // Needed before createSchema, which skips an existing `a` and would leave it without w.
        // SQLite adds a NOT NULL column only with a default that is not NULL.
        if (db.userVersion() == 1) db.execute("ALTER TABLE a ADD COLUMN w INTEGER NOT NULL DEFAULT 0");
        createSchema(db);
        db.setUserVersion(2);
    };
    struct Case {
        const char* name;
        const char* sql;  // empty: a folder in the store's place
        bool rebuilt;
        QStringList keys;  // what a holds afterwards
    };
    const Case cases[] = {
        {"a table missing",
         "CREATE TABLE a (k TEXT PRIMARY KEY, v TEXT, w INTEGER NOT NULL DEFAULT 0); PRAGMA user_version = 2;",
         true,
         {"kept"}},
        {"a column missing",
         "CREATE TABLE a (k TEXT PRIMARY KEY, v TEXT); CREATE TABLE b (x INTEGER);"
         "PRAGMA user_version = 2;",
         true,
         {"kept"}},
        {"a table of its own",
         "CREATE TABLE a (k TEXT PRIMARY KEY, v TEXT, w INTEGER NOT NULL DEFAULT 0);"
         "CREATE TABLE b (x INTEGER);"
         "CREATE TABLE c (y INTEGER); PRAGMA user_version = 2;",
         false,
         {"kept"}},
        {"an older version", "CREATE TABLE a (k TEXT PRIMARY KEY, v TEXT); PRAGMA user_version = 1;", false, {"kept"}},
        {"a folder", "", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        user_notice::resetForTesting();  // what earlier tests left waiting
        Rig rig;
        const QString path = rig.documents() + "/store.db";
        if (*c.sql)
            fixtures::buildDatabase(path, QByteArray(c.sql) + "INSERT INTO a (k, v) VALUES ('kept', 'x');");
        else
            QDir().mkpath(path + "/inside");
        auto db = openUserStore(path, layout, {}, prepare);
        QStringList keys;
        for (const SqlRow& row : db->rawQuery("SELECT k FROM a")) keys << row.value("k").toString();
        EXPECT_EQ(keys, c.keys);
        // Selecting w and x throws when the column or table is missing, so these lines test the
        // schema as well as the row counts.
        EXPECT_EQ(db->rawQuery("SELECT w FROM a").size(), c.keys.size());
        EXPECT_EQ(db->rawQuery("SELECT x FROM b").size(), 0);
        EXPECT_EQ(db->userVersion(), 2);
        // createSchema makes no c, so finding it shows that the file was opened as it was and not
        // replaced.
        if (QByteArray(c.sql).contains("TABLE c")) {
            EXPECT_NO_THROW(db->rawQuery("SELECT y FROM c"));
        }
        db->close();
        const QList<Notice> expected =
            c.rebuilt ? QList<Notice>{{Kind::storeRebuilt, Store::quranNotes, c.keys.size()}} : QList<Notice>{};
        EXPECT_EQ(rig.told, expected);
        // AllEntries is needed because the item set aside is a folder in the last case and a file
        // in the others.
        const QStringList aside = QDir(rig.documents()).entryList({"store.db.damaged-*"}, QDir::AllEntries);
        EXPECT_EQ(aside.size(), c.rebuilt ? 1 : 0);

        // Opened again, the rebuilt store is whole: nothing more is told.
        rig.told.clear();
        openUserStore(path, layout, {}, prepare)->close();
        EXPECT_TRUE(rig.told.isEmpty());
    }
}

}  // namespace
