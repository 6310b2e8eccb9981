/*
 * Tests the rule that decides when the background guide sheet is due, first as a plain table and
 * then through the coroutine that runs after a missed adhan. The flow tests raise a signal, run
 * the check against a temporary preferences file and a fake clock, and count how often the
 * presenter is called. The signal, the showing flag and the guide reader are static state of
 * OemBackgroundGuide, so each flow test starts with a reset and the fixture resets again
 * afterwards.
 */
#include "core/notifications/missed_adhan_guide.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// One hour in milliseconds, the unit of the stored time and the clock; 72 of them are 259,200,000.
constexpr qint64 kHour = 3'600'000;

// The limit is inclusive: one minute short of 72 hours is not due, exactly 72 hours is. A missing
// last time is due at once, a last time later than now is not, and the off switch wins over both a
// missing time and a long wait.
TEST(MissedAdhanGuide, TheSheetIsDueOnlyAfterSeventyTwoHoursAndNeverWhenOff) {
    struct Case {
        std::optional<qint64> last;
        qint64 now;
        bool off;
        bool due;
    };
    const qint64 t = 1'700'000'000'000;
    for (const Case& c : std::vector<Case>{{std::nullopt, t, false, true},
                                           {t, t + 72 * kHour - 60'000, false, false},
                                           {t, t + 72 * kHour, false, true},
                                           {t + kHour, t, false, false},  // a time ahead of now
                                           {std::nullopt, t, true, false},
                                           {t, t + 500 * kHour, true, false}})
        EXPECT_EQ(OemBackgroundGuide::sheetDue(c.last, c.now, c.off), c.due)
            << (c.last ? *c.last - t : -1) << " " << c.now - t << " off " << c.off;
}

class MissedAdhanGuideFlow : public ::testing::Test {
protected:
    // Runs after a failed test too, so a signal or reader left behind cannot reach the next one.
    void TearDown() override { OemBackgroundGuide::resetForTesting(); }

    // Raises the signal and runs the check; how many sheets it presented.
    int missAndCheck(bool mounted = true) {
        // Each call raises the signal anew, so it stands for one more missed adhan.
        OemBackgroundGuide::missedAdhan().set(true);
        int presented = 0;
        awaitTask(maybeShowOemGuideAfterMissedAdhan(
            store, [mounted] { return mounted; },
            [&presented](const OemGuide& guide) -> QCoro::Task<void> {
                EXPECT_EQ(guide.brand, QStringLiteral("Maker"));
                // The showing flag has to be up while the presenter runs and down again once the
                // check returns.
                EXPECT_TRUE(OemBackgroundGuide::showing());
                ++presented;
                co_return;
            }));
        // Holds even when no sheet was presented, so a refused check does not leave the signal up
        // for a later one.
        EXPECT_FALSE(OemBackgroundGuide::missedAdhan().value()) << "the signal is spent";
        EXPECT_FALSE(OemBackgroundGuide::showing());
        return presented;
    }

    // Declared before the store because the store's file path comes from it; members are built in
    // this order and destroyed in reverse.
    TempDir dir;
    Preferences store{dir.file("prefs.json")};
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(8, 0))};
};

TEST_F(MissedAdhanGuideFlow, ThisDesktopHasNoGuideSoNothingShows) {
    OemBackgroundGuide::resetForTesting();
    EXPECT_EQ(missAndCheck(), 0);
    // Without a guide no time is written, so nothing starts a 72 hour wait.
    EXPECT_FALSE(store.contains(QLatin1String(OemBackgroundGuide::kShownAtKey)));
}

// Runs from 2 March 08:00: shown, refused on 5 March at 07:59, shown at 08:00, then recorded but
// not presented on 8 March.
TEST_F(MissedAdhanGuideFlow, AGuideShowsOnceEverySeventyTwoHoursUntilSwitchedOff) {
    int reads = 0;
    OemBackgroundGuide::resetForTesting([&reads]() -> QCoro::Task<std::optional<OemGuide>> {
        ++reads;
        co_return OemGuide{QStringLiteral("family"), QStringLiteral("Maker"), {QStringLiteral("one")}};
    });
    EXPECT_EQ(missAndCheck(), 1);
    EXPECT_EQ(prefs::readInt(store, QLatin1String(OemBackgroundGuide::kShownAtKey)), clock.nowMs());

    clock.advanceMs(72 * kHour - 60'000);  // 07:59 three days later
    EXPECT_EQ(missAndCheck(), 0);
    clock.advanceMs(60'000);  // 08:00
    EXPECT_EQ(missAndCheck(), 1);

    // A screen already gone records the time but presents nothing.
    clock.advanceMs(72 * kHour);
    EXPECT_EQ(missAndCheck(false), 0);
    EXPECT_EQ(prefs::readInt(store, QLatin1String(OemBackgroundGuide::kShownAtKey)), clock.nowMs());

    store.setBool(QLatin1String(OemBackgroundGuide::kOffKey), true);
    clock.advanceMs(500 * kHour);
    EXPECT_EQ(missAndCheck(), 0);
    // The five checks above share one reader call, including those that showed nothing.
    EXPECT_EQ(reads, 1) << "the guide is read once per process";
}

// Calls the check directly, because missAndCheck would raise the signal. A guide exists and no
// time is stored, so only the missing signal holds the sheet back.
TEST_F(MissedAdhanGuideFlow, NoSignalNoSheet) {
    OemBackgroundGuide::resetForTesting([]() -> QCoro::Task<std::optional<OemGuide>> {
        co_return OemGuide{QStringLiteral("family"), QStringLiteral("Maker"), {}};
    });
    bool presented = false;
    awaitTask(maybeShowOemGuideAfterMissedAdhan(
        store, [] { return true; },
        [&presented](const OemGuide&) -> QCoro::Task<void> {
            presented = true;
            co_return;
        }));
    EXPECT_FALSE(presented);
}

}  // namespace
