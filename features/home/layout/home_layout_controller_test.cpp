/*
 * Checks the home layout from the stored text through to the observables and back, along with the
 * dashboard column count and the section names. The layout tests share a fixture that installs a
 * Preferences object on a temporary file as the global instance. Many of them write a raw text,
 * load a controller, compare its order and hidden sections, and then load a second controller to
 * see what was really stored. Tables of cases cover migration, moves and column widths.
 */
#include "features/home/layout/home_layout_controller.h"

#include "core/services/registry.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/temp_dir.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test its own preferences file and clears the global state that a controller may leave
// behind.
class HomeLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("prefs.json")));
        Preferences::setInstance(prefs.get());
    }
    void TearDown() override {
        // ensureRegistered() keeps its controller in the global registry; left there, it would be
        // handed to the next test with this test's layout in it.
        Registry::instance().remove<HomeLayoutController>(true);
        // The global pointer refers to an object the fixture owns, so it is cleared before that
        // object is destroyed.
        Preferences::setInstance(nullptr);
    }

    QString stored(const char* key) { return prefs::readString(*prefs, QString::fromLatin1(key)).value_or(QString()); }

    // Declared before prefs: members are destroyed in reverse order, so the preferences go before
    // the directory holding their file.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
};

// Compares orders by name, so that a failed check prints readable sections instead of enum
// numbers.
QStringList names(const QList<HomeFeedSection>& list) {
    QStringList out;
    for (auto s : list) out << homeFeedSectionName(s);
    return out;
}

// "a,b,+" lists a and b, then every other section in declaration order.
QStringList expandOrder(const QString& order) {
    QStringList out;
    for (const QString& part : order.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("+")) {
            for (auto s : allHomeFeedSections()) {
                if (!out.contains(homeFeedSectionName(s))) out << homeFeedSectionName(s);
            }
        } else {
            out << part;
        }
    }
    return out;
}

// Asks in declaration order, so expectedHidden has to list its names in that order too.
QStringList hiddenNames(const HomeLayoutController& c) {
    QStringList out;
    for (auto s : allHomeFeedSections()) {
        if (c.isHidden(s)) out << homeFeedSectionName(s);
    }
    return out;
}

// One stored text and what a load should make of it. expectedOrder uses the "+" shorthand of
// expandOrder().
struct MigrationCase {
    const char* label;
    const char* key;  // nullptr: nothing stored
    const char* text;
    const char* expectedOrder;
    QStringList expectedHidden;
    // True for a readable text under an older key, the one situation in which a load stores
    // something.
    bool writesV6;
};

// Runs each case on emptied preferences, then checks the result in memory and what the load did or
// did not write.
TEST_F(HomeLayoutTest, LoadsAndMigratesEveryStoredVersion) {
    const MigrationCase cases[] = {
        {"nothing stored", nullptr, "", "+", {}, false},
        {"v6 keeps its order", "home_feed_layout_v6", R"({"order":["hero","dateRow"]})", "hero,dateRow,+", {}, false},
        {"v5 is not pinned", "home_feed_layout_v5", R"({"order":["hero","dateRow"]})", "hero,dateRow,+", {}, true},
        {"v4 pins the date row", "home_feed_layout_v4", R"({"order":["hero","dateRow"]})", "dateRow,hero,+", {}, true},
        {"v3 pins the date row", "home_feed_layout_v3", R"({"order":["hero","dateRow"]})", "dateRow,hero,+", {}, true},
        {"v2 nawafil becomes the deeds",
         "home_feed_layout_v2",
         R"({"order":["dateRow","hero","nawafil","qibla"]})",
         "dateRow,hero,dayNightDeeds,qibla,+",
         {},
         true},
        {"v1 without date row gets it first, hijama follows the calendar",
         "home_feed_layout_v1",
         R"({"order":["qibla","hijriCalendar"]})",
         "dateRow,qibla,hijriCalendar,hijama,+",
         {},
         true},
        {"v5 upgrade shows the grid",
         "home_feed_layout_v5",
         R"({"order":[],"hidden":{"prayerGrid":true,"qibla":true}})",
         "+",
         {"qibla"},
         true},
        {"v6 keeps the grid hidden",
         "home_feed_layout_v6",
         R"({"order":[],"hidden":{"prayerGrid":true}})",
         "+",
         {"prayerGrid"},
         false},
        {"neither calendar nor hijama: both at the end",
         "home_feed_layout_v6",
         R"({"order":["quickTools","hero"]})",
         "quickTools,hero,+",
         {},
         false},
        {"a repeat keeps its first place, unknown names drop",
         "home_feed_layout_v6",
         R"({"order":["qibla","Hero","bogus","hero","qibla"]})",
         "qibla,hero,+",
         {},
         false},
        {"a hidden value other than true hides nothing",
         "home_feed_layout_v6",
         R"({"order":[],"hidden":{"qibla":"true","hero":false,"nope":true}})",
         "+",
         {},
         false},
        {"missing order", "home_feed_layout_v6", R"({"hidden":{"hero":true}})", "+", {"hero"}, false},
        {"not JSON", "home_feed_layout_v6", "{order", "+", {}, false},
        {"top level not an object", "home_feed_layout_v6", R"(["hero"])", "+", {}, false},
        {"order holds a number", "home_feed_layout_v6", R"({"order":["hero",3]})", "+", {}, false},
        {"hidden is not an object",
         "home_feed_layout_v6",
         R"({"order":["hero","dateRow"],"hidden":["qibla"]})",
         "+",
         {},
         false},
        {"a broken v5 is not migrated", "home_feed_layout_v5", "{order", "+", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the v6 key written by an earlier case, which would otherwise win over the older
        // key under test.
        prefs->clear();
        if (c.key) prefs->setString(QString::fromLatin1(c.key), QString::fromUtf8(c.text));

        HomeLayoutController controller;
        awaitTask(controller.load());

        EXPECT_EQ(names(controller.order.value()), expandOrder(QString::fromLatin1(c.expectedOrder)));
        EXPECT_EQ(hiddenNames(controller), c.expectedHidden);
        // Holds independently of expandOrder(): a lost or doubled section changes the count.
        EXPECT_EQ(controller.order.value().size(), kHomeFeedSectionCount);
        if (c.writesV6) {
            // The second controller finds the freshly written v6 key, so this shows that the
            // migrated order was stored and that the grid's new visibility was stored with it.
            HomeLayoutController reread;
            awaitTask(reread.load());
            EXPECT_EQ(names(reread.order.value()), names(controller.order.value()));
            EXPECT_EQ(hiddenNames(reread), c.expectedHidden);
        } else if (c.key && QLatin1String(c.key) == QLatin1String("home_feed_layout_v6")) {
            // The short original text must survive as it was. A save would have replaced it with
            // one listing all 13 sections.
            EXPECT_EQ(stored("home_feed_layout_v6"), QString::fromUtf8(c.text)) << "rewritten on load";
        } else {
            // Covers an empty store and a broken v5 text: both show the defaults without storing
            // them.
            EXPECT_FALSE(prefs->contains(QStringLiteral("home_feed_layout_v6")));
        }
        // Older keys are only read.
        if (c.key) {
            EXPECT_EQ(stored(c.key), QString::fromUtf8(c.text));
        }
    }
}

// With v6 and v3 both stored, qibla comes first, which can only come from v6, since a v3 layout
// would have the date row pinned there.
TEST_F(HomeLayoutTest, NewestStoredVersionWinsAndWrongTypeFallsBack) {
    prefs->setString(QStringLiteral("home_feed_layout_v6"), QStringLiteral(R"({"order":["qibla"]})"));
    prefs->setString(QStringLiteral("home_feed_layout_v3"), QStringLiteral(R"({"order":["hero"]})"));
    HomeLayoutController a;
    awaitTask(a.load());
    EXPECT_EQ(a.order.value().first(), HomeFeedSection::qibla);

    // Replaces the text with a number under the same key, so the key exists but its type is wrong.
    prefs->setInt(QStringLiteral("home_feed_layout_v6"), 4);
    HomeLayoutController b;
    awaitTask(b.load());
    EXPECT_EQ(b.order.value(), HomeLayoutController::defaultOrder());
    // The unreadable value is still there, as falling back to the defaults does not write.
    EXPECT_EQ(prefs::readInt(*prefs, QStringLiteral("home_feed_layout_v6")), 4);
}

TEST_F(HomeLayoutTest, SavesOrderFirstAndOnlyTrueHiddenEntries) {
    HomeLayoutController controller;
    awaitTask(controller.load());
    controller.setHidden(HomeFeedSection::qibla, true);
    // Compares the exact text because the order of the keys is part of what is checked; a parsed
    // comparison would not see it.
    EXPECT_EQ(stored("home_feed_layout_v6"),
              QStringLiteral(R"({"order":["dateRow","hero","prayerGrid","dayNightDeeds","hijriCalendar","hijama",)"
                             R"("ramadan","duaOfDay","hadithOfDay","verseOfDay","qibla","moonPhase","quickTools"],)"
                             R"("hidden":{"qibla":true}})"));
    // Showing the section again must remove its entry, leaving an empty map and an empty object in
    // the text, not a false value.
    controller.setHidden(HomeFeedSection::qibla, false);
    EXPECT_FALSE(controller.isHidden(HomeFeedSection::qibla));
    EXPECT_TRUE(controller.hidden.value().isEmpty());
    EXPECT_TRUE(stored("home_feed_layout_v6").endsWith(QStringLiteral(R"("hidden":{}})")));
}

// Both indexes refer to the list before the move, so a target behind the source shifts down by
// one. From 0 to 3 the date row ends at index 2, between prayerGrid and dayNightDeeds; from 3 to 0
// nothing shifts.
TEST_F(HomeLayoutTest, ReorderCountsTheTargetBeforeTheMove) {
    struct Case {
        int from, to;
        const char* expected;  // nullptr: unchanged and nothing written
    };
    // The targets 99 and -5 are clamped to the last and the first place. Moves from 2 to 3 and
    // from 2 to 2 leave the section where it is, and the sources -1 and 13 lie outside 0 to 12.
    const Case cases[] = {
        {0, 3, "hero,prayerGrid,dateRow,dayNightDeeds,+"},
        {3, 0, "dayNightDeeds,dateRow,hero,prayerGrid,+"},
        {5, 99,
         "dateRow,hero,prayerGrid,dayNightDeeds,hijriCalendar,ramadan,duaOfDay,hadithOfDay,verseOfDay,"
         "qibla,moonPhase,quickTools,hijama"},
        {4, -5, "hijriCalendar,+"},
        {2, 3, nullptr},
        {2, 2, nullptr},
        {-1, 2, nullptr},
        {13, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        prefs->clear();
        HomeLayoutController controller;
        awaitTask(controller.load());
        int notified = 0;
        // Subscribed after the load, so the notification from filling the list is not counted.
        auto sub = controller.order.subscribe([&](const auto&) { ++notified; });
        controller.reorder(c.from, c.to);
        if (c.expected) {
            EXPECT_EQ(names(controller.order.value()), expandOrder(QString::fromLatin1(c.expected)));
            // The move must reach subscribers as one change, not as a removal followed by an
            // insertion.
            EXPECT_EQ(notified, 1);
            HomeLayoutController reread;
            awaitTask(reread.load());
            EXPECT_EQ(reread.order.value(), controller.order.value());
        } else {
            EXPECT_EQ(controller.order.value(), HomeLayoutController::defaultOrder());
            EXPECT_EQ(notified, 0);
            // The store was empty before the load, so a v6 key here could only come from a
            // needless save.
            EXPECT_FALSE(prefs->contains(QStringLiteral("home_feed_layout_v6")));
        }
    }
}

TEST_F(HomeLayoutTest, ResetRestoresDefaultsAndStoresThem) {
    HomeLayoutController controller;
    awaitTask(controller.load());
    // Moves the date row to index 4 and, with the three hidden sections below, makes both halves
    // of the layout differ from the defaults.
    controller.reorder(0, 5);
    for (auto s : {HomeFeedSection::qibla, HomeFeedSection::hero, HomeFeedSection::ramadan})
        controller.setHidden(s, true);
    // Counting starts after those edits, so that one notification per observable belongs to the
    // reset alone.
    int orderNotified = 0, hiddenNotified = 0;
    auto a = controller.order.subscribe([&](const auto&) { ++orderNotified; });
    auto b = controller.hidden.subscribe([&](const auto&) { ++hiddenNotified; });

    awaitTask(controller.resetToDefaults());

    EXPECT_EQ(controller.order.value(), HomeLayoutController::defaultOrder());
    EXPECT_TRUE(hiddenNames(controller).isEmpty());
    EXPECT_EQ(orderNotified, 1);
    EXPECT_EQ(hiddenNotified, 1);
    // Reads the layout back through a new controller, which shows that the task completed with the
    // defaults already stored.
    HomeLayoutController reread;
    awaitTask(reread.load());
    EXPECT_EQ(reread.order.value(), HomeLayoutController::defaultOrder());
    EXPECT_TRUE(hiddenNames(reread).isEmpty());
}

TEST_F(HomeLayoutTest, EnsureRegisteredRegistersOnceAndLoads) {
    prefs->setString(QStringLiteral("home_feed_layout_v6"), QStringLiteral(R"({"order":["qibla"]})"));
    // The order is checked below without awaiting anything, so the load started by onInit() has to
    // be finished when this call returns.
    HomeLayoutController& first = HomeLayoutController::ensureRegistered();
    HomeLayoutController& second = HomeLayoutController::ensureRegistered();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(&Registry::instance().find<HomeLayoutController>(), &first);
    // An ASSERT, because first() must not be called on an empty list.
    ASSERT_EQ(first.order.value().size(), kHomeFeedSectionCount);
    EXPECT_EQ(first.order.value().first(), HomeFeedSection::qibla);
}

TEST(HomeDashboardColumns, FollowsTheColumnWidth) {
    // Pairs such as 691 and 692, or 1043 and 1044, sit on either side of the width where another
    // column fits. 5000 checks the upper limit, 0 and -50 the lower one.
    const std::pair<double, int> cases[] = {{0, 1},    {340, 1},  {691, 1},  {692, 2},
                                            {1043, 2}, {1044, 3}, {5000, 3}, {-50, 1}};
    for (auto [width, columns] : cases) EXPECT_EQ(homeDashboardColumns(width), columns) << width;
}

TEST(HomeFeedSectionNames, RoundTripAndAreCaseSensitive) {
    for (auto s : allHomeFeedSections()) EXPECT_EQ(parseHomeFeedSection(homeFeedSectionName(s)), s);
    EXPECT_FALSE(parseHomeFeedSection(QStringLiteral("DateRow")));
    // The old combined name is no section of its own; decodeLayout() has to recognise it before
    // parsing.
    EXPECT_FALSE(parseHomeFeedSection(QStringLiteral("nawafil")));
}

}  // namespace
