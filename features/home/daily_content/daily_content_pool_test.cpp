/*
 * Tests the daily content pool from the parsing of single items up to the shared instance. The
 * fixture writes a small shipped pool of version 7 into a temporary bundle; tests then edit copies
 * of that JSON, load them through a new DailyContentPool and check origin, version and printed
 * lines. Further tests cover the real shipped asset, the day count across time zones and the pick
 * of the day. Because a pool loads once, a case that needs another outcome needs another pool
 * object.
 */
#include "features/home/daily_content/daily_content_pool.h"

#include "platform/assets/asset_bundle.h"
#include "platform/base/errors.h"
#include "testing/await_task.h"
#include "testing/debug_capture.h"
#include "testing/fake_clock.h"
#include "testing/fixtures.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <qcoro/qcorofuture.h>

#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

QJsonObject fixturePool() {
    return fixtures::loadJson(QStringLiteral("features/home/daily_content/testdata/pool.json")).object();
}

QByteArray toBytes(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Wraps the shared future in a task that awaitTask() can run; awaiting it rethrows the load's
// exception, which the failure tests rely on.
QCoro::Task<void> awaitLoad(QFuture<void> future) { co_await future; }

// A bundle in a temporary folder with the fixture as the shipped pool.
class DailyContentPoolTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture object, so a test that removes or rewrites the asset
    // does not affect the next one.
    void SetUp() override { shipAsset(toBytes(fixturePool())); }
    void shipAsset(const QByteArray& bytes) {
        // The part after "bundle/" must equal DailyContentPool::kAssetName, since bundle() is
        // rooted at that folder.
        dir.write(QStringLiteral("bundle/assets/data/daily_content.json"), bytes);
    }
    AssetBundle bundle() const { return AssetBundle(dir.file(QStringLiteral("bundle"))); }

    TempDir dir;
};

// Takes the pool by value, so the caller's object stays as it was. toObject() yields a copy as
// well, which is why the edited collections have to be inserted again.
QJsonObject withCollections(QJsonObject pool, const std::function<void(QJsonObject&)>& edit) {
    QJsonObject collections = pool.value(QStringLiteral("collections")).toObject();
    edit(collections);
    pool.insert(QStringLiteral("collections"), collections);
    return pool;
}

// The version is a QJsonValue rather than an integer so that cases can pass "8" or 8.5.
QJsonObject withVersion(QJsonObject pool, const QJsonValue& version) {
    pool.insert(QStringLiteral("version"), version);
    return pool;
}

TEST_F(DailyContentPoolTest, AdoptsOnlyANewerCompleteValidStoredPool) {
    const QJsonObject base = fixturePool();
    const QJsonObject newer = withVersion(base, 8);
    const QJsonArray badIdItem = {QJsonObject{{"id", ""}, {"text", "x"}}};
    struct Case {
        const char* label;
        std::optional<QByteArray> file;  // nothing: no file at that path
        bool adopted;
        bool decodeLine;
    };
    // The cases built from `newer` would be adopted but for their one edit, so each shows that its
    // own rule is enough to refuse a pool. Without duviz_body the pool still parses and fails in
    // canReplaceDailyContent(), while an empty duviz_body already fails in the parser. The "extra"
    // collection is not a required one, yet its bad item rejects the whole pool. The text that is
    // not UTF-8 is dropped before it reaches the parser and so prints nothing.
    const Case cases[] = {
        {"no stored file", std::nullopt, false, false},
        {"newer and complete", toBytes(newer), true, false},
        {"same version", toBytes(base), false, false},
        {"older version", toBytes(withVersion(base, 6)), false, false},
        {"version as text", toBytes(withVersion(base, "8")), false, false},
        {"version with a fraction", toBytes(withVersion(base, 8.5)), false, false},
        {"lacks duviz_body", toBytes(withCollections(newer, [](QJsonObject& c) { c.remove("duviz_body"); })), false,
         false},
        {"empty duviz_body", toBytes(withCollections(newer, [](QJsonObject& c) { c["duviz_body"] = QJsonArray(); })),
         false, false},
        {"unused collection with an empty id",
         toBytes(withCollections(newer, [&](QJsonObject& c) { c["extra"] = badIdItem; })), false, false},
        {"a blank text",
         toBytes(withCollections(newer,
                                 [](QJsonObject& c) {
                                     c["hadith"] = QJsonArray{QJsonObject{{"id", "h"}, {"text", " \n\t "}}};
                                 })),
         false, false},
        {"an element that is not an object",
         toBytes(withCollections(newer, [](QJsonObject& c) { c["reminder"] = QJsonArray{"text"}; })), false, false},
        {"a collection that is not an array",
         toBytes(withCollections(newer, [](QJsonObject& c) { c["verse"] = QJsonObject(); })), false, false},
        {"top level is an array", QByteArray("[1]"), false, false},
        {"not JSON", QByteArray("{\"version\": 9,"), false, true},
        {"not UTF-8", QByteArray("{\"version\": 9, \"x\": \"\xC3\x28\"}"), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.file(QStringLiteral("support/daily_content.json"));
        // The path is shared by all cases; without the removal a case with no file would read the
        // copy left by the one before.
        QFile::remove(path);
        if (c.file) dir.write(QStringLiteral("support/daily_content.json"), *c.file);

        // The capture has to exist before the load, because the lines it counts are printed while
        // the pool is loading.
        DebugCapture capture;
        AssetBundle b = bundle();
        DailyContentPool pool(&b);
        awaitTask(awaitLoad(pool.load(path)));

        EXPECT_EQ(pool.origin(), c.adopted ? DailyContentOrigin::override : DailyContentOrigin::core);
        // The shipped fixture has version 7 and the adopted copy 8, so the version confirms which
        // set is active independently of the origin.
        EXPECT_EQ(pool.version(), c.adopted ? 8 : 7);
        EXPECT_EQ(capture.count(QStringLiteral("daily content: override pool ignored — ")), c.decodeLine ? 1 : 0);
        // The total is checked besides the prefix count, so a line with any other wording fails
        // the case too.
        EXPECT_EQ(capture.lines().size(), c.decodeLine ? 1 : 0) << capture.lines().join('\n').toStdString();
    }
}

TEST_F(DailyContentPoolTest, AnUnreadableShippedPoolFailsTheLoad) {
    struct Case {
        const char* label;
        std::optional<QByteArray> asset;
        bool decodeLine;
    };
    // The three cases fail at different stages: reading the asset, decoding it as JSON and
    // checking its rules. The load throws the same StateError for each, and only the decoding
    // stage prints a line.
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"not JSON", QByteArray("{"), true},
        {"breaks a rule", toBytes(withCollections(fixturePool(), [](QJsonObject& c) { c["dua"] = QJsonArray(); })),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // SetUp() has already shipped a valid pool, which would make the "missing" case succeed if
        // it stayed.
        QFile::remove(dir.file(QStringLiteral("bundle/assets/data/daily_content.json")));
        if (c.asset) shipAsset(*c.asset);
        DebugCapture capture;
        AssetBundle b = bundle();
        DailyContentPool pool(&b);
        try {
            awaitTask(awaitLoad(pool.load()));
            // Reached only when nothing was thrown; without it a load that wrongly succeeds would
            // skip the message check unnoticed.
            ADD_FAILURE() << "the load succeeded";
        } catch (const StateError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("assets/data/daily_content.json is not a readable content pool"));
        }
        EXPECT_EQ(capture.count(QStringLiteral("daily content: core pool ignored — ")), c.decodeLine ? 1 : 0);
        // The pool assigns its set only after a successful parse, so a failure must leave it as it
        // was constructed.
        EXPECT_EQ(pool.origin(), DailyContentOrigin::none);
        EXPECT_TRUE(pool.duas().isEmpty());
    }
}

TEST_F(DailyContentPoolTest, LoadsOnceAndSharesTheFirstResult) {
    AssetBundle b = bundle();
    DailyContentPool pool(&b);
    EXPECT_EQ(pool.origin(), DailyContentOrigin::none);
    EXPECT_EQ(pool.version(), 0);
    EXPECT_TRUE(pool.collection(QStringLiteral("dua")).isEmpty());

    awaitTask(awaitLoad(pool.load()));
    const QString newer =
        dir.write(QStringLiteral("support/daily_content.json"), toBytes(withVersion(fixturePool(), 9)));
    // Version 9 would be adopted by a first load, so an origin of core proves that the argument of
    // the second call was ignored.
    awaitTask(awaitLoad(pool.load(newer)));
    EXPECT_EQ(pool.origin(), DailyContentOrigin::core) << "a second load read its override";

    // A failed first load is not retried either.
    QFile::remove(dir.file(QStringLiteral("bundle/assets/data/daily_content.json")));
    DailyContentPool failing(&b);
    EXPECT_THROW(awaitTask(awaitLoad(failing.load())), StateError);
    // The asset is valid again before the second attempt, so the repeated error can only come from
    // the kept future and not from the file.
    shipAsset(toBytes(fixturePool()));
    EXPECT_THROW(awaitTask(awaitLoad(failing.load())), StateError);
}

TEST_F(DailyContentPoolTest, AccessorsReadItemsAsStored) {
    AssetBundle b = bundle();
    DailyContentPool pool(&b);
    awaitTask(awaitLoad(pool.load()));

    EXPECT_EQ(pool.duas(), (QStringList{"dua one", "dua two", "dua three"}));
    const auto duas = pool.duaItems();
    ASSERT_EQ(duas.size(), 3);
    EXPECT_EQ(duas[0].source, QStringLiteral("source one"));
    EXPECT_EQ(duas[1].source, QString()) << "missing source";
    // Only id and text can reject an item; a source that is not a text reads as an empty one and
    // the dua stays in the list.
    EXPECT_EQ(duas[2].source, QString()) << "source of another type";

    const auto verses = pool.verses();
    ASSERT_EQ(verses.size(), 3);
    EXPECT_EQ(verses[0].surah, QStringLiteral("surah a"));
    EXPECT_EQ(verses[0].ayah, 3);
    // The parser leaves such an ayah unset, and verses() then turns the unset value into 0.
    EXPECT_EQ(verses[1].ayah, 0) << "an ayah written as a text";
    EXPECT_EQ(verses[2].surah, QString());

    EXPECT_EQ(pool.homeReminderItems().value(0).text, QStringLiteral("  reminder one  ")) << "texts are not trimmed";
    EXPECT_EQ(pool.texts(QStringLiteral("morning_body")), (QStringList{"morning one", "morning two"}));
    EXPECT_TRUE(pool.collection(QStringLiteral("nothing")).isEmpty());
    EXPECT_TRUE(pool.texts(QStringLiteral("nothing")).isEmpty());
}

TEST(DailyContentShippedPool, LoadsWithEveryCollectionTheProgramReads) {
    // Loads the pool from the source tree instead of the fixture, so an edit to the real content
    // that breaks a rule or drops a required collection fails here.
    AssetBundle shipped(fixtures::sourcePath(QString()));
    DailyContentPool pool(&shipped);
    awaitTask(awaitLoad(pool.load()));
    EXPECT_EQ(pool.origin(), DailyContentOrigin::core);
    for (const QString& name : requiredDailyContentCollections())
        EXPECT_TRUE(pool.active().has(name)) << name.toStdString();
    for (const VerseData& verse : pool.verses()) {
        // The parser lets a verse go without surah or ayah, so only this check holds the shipped
        // verses to having both.
        EXPECT_FALSE(verse.surah.isEmpty());
        EXPECT_GT(verse.ayah, 0);
    }
}

TEST(DailyContentItemRules, AcceptAndRejectItems) {
    struct Case {
        const char* json;
        bool accepted;
    };
    // The id is not converted from other types, so 7 is refused like a missing one. Blanks around
    // a text are fine, but a text of nothing else is refused.
    const Case cases[] = {
        {R"({"id":"a","text":"x"})", true},    {R"({"id":"a","text":" x "})", true}, {R"({"text":"x"})", false},
        {R"({"id":"","text":"x"})", false},    {R"({"id":7,"text":"x"})", false},    {R"({"id":"a"})", false},
        {R"({"id":"a","text":"   "})", false}, {R"({"id":"a","text":3})", false},
    };
    for (const auto& c : cases) {
        const auto item = DailyContentItem::fromJson(QJsonDocument::fromJson(c.json).object());
        EXPECT_EQ(item.has_value(), c.accepted) << c.json;
    }
    const auto item =
        DailyContentItem::fromJson(QJsonDocument::fromJson(R"({"id":"a","text":" x ","surah":1,"ayah":2})").object());
    // An assertion that stops the test, because the checks below dereference the item.
    ASSERT_TRUE(item);
    EXPECT_EQ(item->text, QStringLiteral(" x "));
    EXPECT_FALSE(item->surah) << "a surah that is not a text";
    EXPECT_EQ(item->ayah, 2);
}

// Sets the process's local zone for one test.
class LocalZone {
public:
    // The old value is saved in the initializers, before the body overwrites TZ. tzset() makes the
    // C library read the variable again; changing the variable alone need not reach its time
    // functions.
    explicit LocalZone(const char* zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        // An unset TZ and an empty one are different settings, and qgetenv() gives empty bytes for
        // both, hence the separate flag.
        if (m_had) {
            qputenv("TZ", m_old);
        } else {
            qunsetenv("TZ");
        }
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

TEST(DailyContentIndex, CountsLocalCalendarDays) {
    // 1886 is the 1827 days of 2020 to 2024, with two leap years, plus 31 for January and 28 for
    // February. Dates before the epoch give 0.
    const std::pair<QDate, int> cases[] = {
        {QDate(2020, 1, 1), 0},   {QDate(2020, 1, 2), 1}, {QDate(2025, 3, 1), 1886},
        {QDate(2019, 12, 31), 0}, {QDate(1990, 6, 1), 0},
    };
    for (auto [date, index] : cases) {
        EXPECT_EQ(dailyContentIndex(QDateTime(date, QTime(12, 0))), index) << date.toString().toStdString();
        EXPECT_EQ(dailyContentIndexForDate(date), index);
    }
}

TEST(DailyContentIndex, IgnoresDaylightSavingShifts) {
    // Must stand before the first index is taken, since dailyContentIndex() converts to the
    // process's zone; its destructor restores the old zone when the test ends.
    LocalZone berlin("Europe/Berlin");
    const QTimeZone zone("Europe/Berlin");
    // Fails at once where the system has no data for this zone, instead of giving misleading day
    // counts below.
    ASSERT_TRUE(zone.isValid());
    // 2025-03-30 has 23 hours there, 2025-10-26 has 25.
    for (const QDate day : {QDate(2025, 3, 30), QDate(2025, 10, 26)}) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // Gives 1915 for the day in March and 2125 for the one in October.
        const int expected = static_cast<int>(QDate(2020, 1, 1).daysTo(day));
        const QDateTime first(day, QTime(0, 0, 1), zone);
        const QDateTime last(day, QTime(23, 59, 59), zone);
        EXPECT_EQ(dailyContentIndex(first), expected);
        EXPECT_EQ(dailyContentIndex(last), expected);
        // The same instants given in UTC still count by the local date.
        EXPECT_EQ(dailyContentIndex(first.toUTC()), expected);
        // On 2025-03-30 the first instant is 23:00:01 UTC of the 29th and the last 21:59:59 UTC of
        // the 30th, so a count by UTC date would split the day in two.
        EXPECT_EQ(dailyContentIndex(last.toUTC()), expected);
        // Two seconds after 23:59:59 is 00:00:01 of the next day, where the index must already
        // have moved on.
        EXPECT_EQ(dailyContentIndex(last.addSecs(2)), expected + 1);
    }
}

TEST(DailyPick, PicksByDayAndSalt) {
    FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(9, 30)));
    const QStringList three = {"a", "b", "c"};  // day 1886: 1886 % 3 == 2
    EXPECT_EQ(dailyPick(three), QStringLiteral("c"));
    EXPECT_EQ(dailyItem(three), QStringLiteral("c"));
    // (1886 + 1) % 3 is 0, so the pick wraps round to the first entry.
    EXPECT_EQ(dailyPick(three, 1), QStringLiteral("a"));
    // 1886 - 1888 is -2, and C++ keeps the sign in -2 % 3; adding the length gives index 1.
    EXPECT_EQ(dailyPick(three, -1888), QStringLiteral("b")) << "the remainder is never negative";
    EXPECT_FALSE(dailyPick(QStringList()));
    // Midnight itself belongs to the new day: index 1887, and 1887 % 3 is 0.
    clock.set(QDateTime(QDate(2025, 3, 2), QTime(0, 0)));
    EXPECT_EQ(dailyPick(three), QStringLiteral("a"));
}

TEST(DailyContentInstance, DuaIndexAgreesWithTheDuaCard) {
    TempDir dir;
    dir.write(QStringLiteral("assets/data/daily_content.json"), toBytes(fixturePool()));
    // The shared instance has no bundle of its own and falls back to the application's, so the
    // root must point at the temporary folder while it loads.
    AssetBundle::setRootFolder(dir.path());
    DailyContentPool& pool = DailyContentPool::instance();
    // The instance outlives this test and loads once per process, so a pool that is already active
    // is used as it stands.
    if (pool.origin() == DailyContentOrigin::none) awaitTask(awaitLoad(pool.load()));
    AssetBundle::setRootFolder(QString());
    // dailyDuaIndexFor() throws on an empty list, so the loop below needs at least one dua.
    ASSERT_FALSE(kDuas().isEmpty());

    FakeClock clock(QDateTime(QDate(2025, 3, 1), QTime(20, 0)));
    // With three duas, days 1886 to 1889 give indexes 2, 0, 1 and 2, so each dua is met and the
    // wrap is crossed.
    for (int offset = 0; offset < 4; ++offset) {
        const QDate day = QDate(2025, 3, 1).addDays(offset);
        // dailyItem() reads the clock while dailyDuaIndexFor() takes the day as an argument; the
        // two agree only when both are given the same day.
        clock.set(QDateTime(day, QTime(8, 0)));
        EXPECT_EQ(kDuas().value(dailyDuaIndexFor(day)), dailyItem(kDuaItems())->text);
    }
    EXPECT_EQ(kVerses().size(), pool.verses().size());
    EXPECT_EQ(kHomeReminderItems().size(), pool.homeReminderItems().size());
}

}  // namespace
