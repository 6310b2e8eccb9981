/*
 * Drives a PrayerTimesController by hand through prayer days: a test sets the clock, the zone and
 * the source's answers, calls start(), moves time on with tickAt() and reads the controller's
 * observable values. On the shared Tuesday fajr is at 5:10, shurouq at 6:35, dhuhr at 12:30, asr
 * at 15:45 and isha at 19:40, and a clock left alone stands at 13:00; most expected texts are
 * differences between these. Sounded adhans and planning passes are read from the fixture's adhan
 * and pass objects. Whatever the first load should see has to be set before start().
 */
#include "features/prayer_times/test_support/prayer_times_fixture.h"

#include "core/prayer/computed_prayer_times.h"
#include "platform/base/teardown.h"
#include "platform/prayer_calc/test_support/reference_prayer_days.h"
#include "testing/debug_capture.h"

namespace {

class PrayerTimesControllerTest : public PrayerTimesFixture {};

// What waits for the first load of a controller that goes before it ends
// (the program's end, while today's times are still being read) is told so,
// rather than left waiting for good or let go on as if the times were there.
TEST_F(PrayerTimesControllerTest, AControllerGoneBeforeItsFirstLoadCancelsWhatWaitsForIt) {
    // With this day's read held back the first load cannot finish, so ready() stays pending until
    // the controller goes.
    source->held.insert(kTuesday);
    controller = std::make_shared<PrayerTimesController>(source, prefs.get());
    controller->onInit();
    testing_support::Running<void> waiting(controller->ready());
    settle();
    ASSERT_FALSE(waiting.done()) << "today's times are held back";
    controller->onClose();
    controller.reset();
    ASSERT_TRUE(waiting.done());
    // The wait has to end with an exception, so code after a co_await on ready() does not run
    // without a loaded day.
    EXPECT_THROW(waiting.wait(0), WaitCancelled);
    // The read that was held back now resumes with its controller already released; settle() gives
    // it the chance to run to its end within this test.
    source->gate.open();
    settle();
}

// Milliseconds are cut down to whole seconds, not rounded: 999 ms is still 00:00, and 59 * 60000 +
// 59999 ms stays 59:59. The hours part appears from 3600000 ms on, without a leading zero, and
// does not wrap at a day, so 27 hours reads 27:00:00.
TEST(PrayerTimesClockText, WritesMinutesAndHoursInTheChosenDigits) {
    struct Case {
        qint64 ms;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00"},
        {999, "00:00"},
        {5 * 60000 + 9000, "05:09"},
        {59 * 60000 + 59999, "59:59"},
        {3600000, "1:00:00"},
        {3600000 + 5 * 60000 + 9000, "1:05:09"},
        {27 * 3600000LL, "27:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(PrayerTimesController::clockText(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

TEST_F(PrayerTimesControllerTest, EasternDigitsReachTheCountdown) {
    // Set before start(), so that the first countdown is already written in these digits: 13:00 to
    // 15:45 is 2:45:00.
    appearance->setUseEasternNumerals(true);
    auto& c = start();
    EXPECT_EQ(c.countdown.value(), QStringLiteral("٢:٤٥:٠٠"));
}

TEST_F(PrayerTimesControllerTest, AfterDhuhrCountsToAsrAndFromDhuhr) {
    auto& c = start();
    EXPECT_EQ(c.selectedCity.value(), tripoli);
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::asr);
    EXPECT_EQ(c.nextPrayerTime.value(), at(15, 45));
    EXPECT_EQ(c.previousPrayer.value(), PrayerName::dhuhr);
    EXPECT_EQ(c.countdown.value(), QStringLiteral("2:45:00"));
    // Dhuhr was at 12:30 and it is 13:00. Under an hour the text has no hours part.
    EXPECT_EQ(c.sincePrevious.value(), QStringLiteral("30:00"));
    EXPECT_EQ(c.iqamahCountdown.value(), QString());  // dhuhr's 20 minutes are over
    ASSERT_TRUE(c.heroDisplay.value());
    EXPECT_EQ(c.heroDisplay.value()->headline, QStringLiteral("بقي على العصر"));
    EXPECT_EQ(c.heroDisplay.value()->startLabel, QStringLiteral("الظهر"));
    EXPECT_TRUE(c.isCountdownRunning());
    EXPECT_FALSE(c.isLoading.value());
    EXPECT_EQ(pass->passes, 1);

    // 15:45:00 minus 15:44:01 leaves 59 seconds.
    tickAt(at(15, 44, 1));
    EXPECT_EQ(c.countdown.value(), QStringLiteral("00:59"));
}

TEST_F(PrayerTimesControllerTest, HeroFollowsIqamahWindowShurouqAndFriday) {
    // One minute into dhuhr's 20-minute iqamah window, which runs from 12:30 to 12:50, so 19:00
    // remains.
    clock.set(at(12, 31));
    auto& c = start();
    EXPECT_EQ(c.heroPhase.value(), HeroCountdownPhase::untilIqamah);
    // A copy, since the toggle below replaces the displayed state.
    const HeroDisplayState iqamah = *c.heroDisplay.value();
    EXPECT_EQ(iqamah.headline, QStringLiteral("بقي على الإقامة"));
    EXPECT_EQ(iqamah.countdown, QStringLiteral("19:00"));
    EXPECT_EQ(iqamah.startLabel, QStringLiteral("أذان الظهر"));
    EXPECT_EQ(iqamah.endLabel, QStringLiteral("الإقامة"));
    EXPECT_EQ(iqamah.endTime, at(12, 50));

    // The toggle switches the hero from time left to time passed: 12:31 minus 12:30 is 01:00.
    c.toggleHeroView();
    EXPECT_EQ(c.heroPhase.value(), HeroCountdownPhase::passed);
    EXPECT_EQ(c.heroDisplay.value()->headline, QStringLiteral("مضى على الظهر"));
    EXPECT_EQ(c.heroDisplay.value()->countdown, QStringLiteral("01:00"));
    // In the window's last second the choice still holds; the end itself, 12:50:00, already counts
    // as outside.
    tickAt(at(12, 49, 59));
    EXPECT_EQ(c.heroPhase.value(), HeroCountdownPhase::passed);
    tickAt(at(12, 50));  // the window closes: the toggle is undone
    EXPECT_FALSE(c.heroShowsElapsed.value());
    EXPECT_EQ(c.heroPhase.value(), HeroCountdownPhase::untilAdhan);
    EXPECT_EQ(c.iqamahCountdown.value(), QString());

    // Between fajr and dhuhr, shurouq ends fajr's leg and starts the next one.
    tickAt(QDateTime(kTuesday.addDays(1), QTime(6, 0)));
    // The tick before this one crosses into Wednesday. Counted from here, 6:35:00 minus 6:00:01 is
    // 34:59. The hero aims at shurouq while nextPrayer is already dhuhr, because shurouq is a
    // boundary for the hero and not a next prayer.
    tickAt(QDateTime(kTuesday.addDays(1), QTime(6, 0, 1)));
    EXPECT_EQ(c.previousPrayer.value(), PrayerName::fajr);
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::dhuhr);
    EXPECT_EQ(c.heroDisplay.value()->headline, QStringLiteral("بقي على الشروق"));
    EXPECT_EQ(c.heroDisplay.value()->countdown, QStringLiteral("34:59"));
    tickAt(QDateTime(kTuesday.addDays(1), QTime(7, 0)));
    EXPECT_EQ(c.heroDisplay.value()->startLabel, QStringLiteral("الشروق"));
    // Once shurouq has passed, the hero's span starts there and not at fajr, although
    // previousPrayer was fajr for the whole morning.
    EXPECT_EQ(c.heroDisplay.value()->spanStart, QDateTime(kTuesday.addDays(1), QTime(6, 35)));
    EXPECT_EQ(c.heroDisplay.value()->headline, QStringLiteral("بقي على الظهر"));

    // On a Friday the headline names the Friday prayer in dhuhr's place.
    tickAt(QDateTime(kFriday, QTime(0, 0, 1)));
    tickAt(QDateTime(kFriday, QTime(10, 0)));
    EXPECT_EQ(c.heroDisplay.value()->headline, QStringLiteral("بقي على الجمعة"));
}

TEST_F(PrayerTimesControllerTest, CountdownRunsAcrossMidnight) {
    // Ten minutes after isha nothing is left today, so the target is Wednesday's fajr: 19:50 to
    // 5:10 is 9:20:00.
    clock.set(at(19, 50));
    auto& c = start();
    EXPECT_EQ(c.previousPrayer.value(), PrayerName::isha);
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::fajr);
    EXPECT_EQ(c.nextPrayerTime.value(), QDateTime(kTuesday.addDays(1), QTime(5, 10)));
    EXPECT_EQ(c.countdown.value(), QStringLiteral("9:20:00"));

    tickAt(at(23, 59, 59));
    EXPECT_EQ(c.countdown.value(), QStringLiteral("5:10:01"));
    // Taken just before midnight, so that the comparison below counts reads caused by the day
    // change alone.
    const int requests = int(source->dayRequests.size());
    tickAt(QDateTime(kTuesday.addDays(1), QTime(0, 0, 1)));
    EXPECT_GT(source->dayRequests.size(), requests);  // the new day was read
    EXPECT_EQ(c.todayPrayers.value()->day, 11);
    EXPECT_EQ(c.selectedDate.value().date(), kTuesday.addDays(1));
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::fajr);
    EXPECT_EQ(c.countdown.value(), QStringLiteral("5:09:59"));
    // Before fajr the previous prayer is yesterday's isha.
    EXPECT_EQ(c.previousPrayer.value(), PrayerName::isha);
    EXPECT_EQ(c.previousPrayerTime.value(), at(19, 40));
    // From 19:40:00 on Tuesday to 0:00:01 on Wednesday. The previous prayer keeps Tuesday's date
    // although today's list is now Wednesday's.
    EXPECT_EQ(c.sincePrevious.value(), QStringLiteral("4:20:01"));
}

TEST_F(PrayerTimesControllerTest, RolloverKeepsAnotherViewedDateAndRetriesAfterFailure) {
    clock.set(at(23, 0));
    auto& c = start();
    c.goToNextDay();
    EXPECT_EQ(c.selectedDate.value().date(), kTuesday.addDays(1));
    EXPECT_FALSE(c.isToday());

    const QDate wednesday = kTuesday.addDays(1);
    // Set after goToNextDay(), so the viewed Wednesday has loaded and the failure hits the
    // rollover's own read.
    source->failing.insert(wednesday);
    DebugCapture log;
    tickAt(QDateTime(wednesday, QTime(0, 0, 1)));
    EXPECT_TRUE(log.contains(QStringLiteral("[PrayerTimesController] day rollover failed: table unreadable")));
    // A failed rollover leaves the old day in place instead of clearing it, and the next tick
    // tries again.
    EXPECT_EQ(c.todayPrayers.value()->day, 10);

    source->failing.clear();
    tickAt(QDateTime(wednesday, QTime(0, 0, 2)));
    EXPECT_EQ(c.todayPrayers.value()->day, 11);
    // Viewing tomorrow at midnight: today is reloaded, the viewed date stays.
    EXPECT_EQ(c.selectedDate.value().date(), wednesday);
    // The one failed attempt is logged once; the successful retry adds no further line.
    EXPECT_EQ(log.count(QStringLiteral("day rollover failed")), 1);
}

TEST_F(PrayerTimesControllerTest, SleepOfThreeHoursPlaysNoStaleAdhanAndShowsTheNextPrayerAtOnce) {
    clock.set(at(10, 0));
    auto& c = start();
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::dhuhr);

    // A single tick stands for the wake-up, with none in between. Dhuhr lies 30 minutes back,
    // beyond the ten minutes in which an adhan may still start, yet the displayed values must be
    // right after this very tick.
    tickAt(at(13, 0));  // the computer slept from 10:00 to 13:00
    EXPECT_TRUE(adhan->started.isEmpty());
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::asr);
    EXPECT_EQ(c.previousPrayer.value(), PrayerName::dhuhr);
    EXPECT_EQ(c.countdown.value(), QStringLiteral("2:45:00"));
    EXPECT_EQ(c.heroDisplay.value()->headline, QStringLiteral("بقي على العصر"));
    EXPECT_EQ(c.heroDisplay.value()->countdown, QStringLiteral("2:45:00"));
}

TEST_F(PrayerTimesControllerTest, AdhanPlaysOnlyWithinTenMinutesAndWhenOpenAcrossTheInstant) {
    struct Case {
        const char* name;
        QTime resumed;  // last activation
        QTime wake;     // first tick after dhuhr (12:30)
        bool plays;
    };
    // Lateness counts in whole minutes: 10:59 late is still 10 and plays, 11:00 is too late. The
    // last activation must not be later than the instant: 12:30:00 plays, 12:31 does not, since
    // the app was opened after dhuhr had begun.
    const Case cases[] = {
        {"hidden since the morning, woke 10 minutes late", QTime(9, 0), QTime(12, 40), true},
        {"woke 10 minutes 59 seconds late", QTime(9, 0), QTime(12, 40, 59), true},
        {"woke 11 minutes late", QTime(9, 0), QTime(12, 41), false},
        {"activated after the instant", QTime(12, 31), QTime(12, 31, 1), false},
        {"activated exactly at the instant", QTime(12, 30), QTime(12, 30, 1), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        adhan->started.clear();
        // Without this, dhuhr of the same Tuesday would count as sounded from an earlier case.
        prefs->remove(AdhanSoundedLedger::kPreferenceKey);  // each case is a fresh day of its own
        clock.set(at(8, 0));
        controller.reset();
        auto& c = start();
        // noteLifecycle() is given no time, so the clock has to stand at the activation before the
        // call.
        clock.set(QDateTime(kTuesday, k.resumed));
        c.noteLifecycle(Qt::ApplicationActive);
        tickAt(QDateTime(kTuesday, k.wake));
        // An assertion rather than an expectation, because the lines below index the first entry.
        ASSERT_EQ(adhan->started.size(), k.plays ? 1 : 0);
        if (k.plays) {
            EXPECT_EQ(adhan->started[0].label, QStringLiteral("الظهر"));
            EXPECT_EQ(adhan->started[0].instant, at(12, 30));
            EXPECT_TRUE(adhan->started[0].sound.assetPath || adhan->started[0].sound.filePath);
        }
    }
}

TEST_F(PrayerTimesControllerTest, AdhanStartsOncePerInstantAlsoWhileTomorrowsFajrIsLoading) {
    clock.set(at(19, 0));
    // Tomorrow's fajr follows isha, so holding that day back leaves the controller without a next
    // prayer once 19:40 has passed.
    source->held.insert(kTuesday.addDays(1));
    auto& c = start();

    for (int s = 1; s <= 5; ++s) tickAt(at(19, 40, s));  // tomorrow's fajr has not arrived
    ASSERT_EQ(adhan->started.size(), 1);
    EXPECT_EQ(adhan->started[0].prayer, PrayerName::isha);
    // Until the new target is known the old one stays. Ticks in this state keep finding isha's
    // instant behind them, and must neither sound it again nor ask for the day again.
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::isha);
    EXPECT_EQ(source->dayRequests.count(kTuesday.addDays(1)), 1);  // read once, not on every tick

    source->gate.open();
    settle();
    tickAt(at(19, 40, 6));
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::fajr);
    // 19:40:06 to 5:10:00 is 9:29:54. Moving on to fajr does not sound isha a second time either.
    EXPECT_EQ(c.countdown.value(), QStringLiteral("9:29:54"));
    EXPECT_EQ(adhan->started.size(), 1);
}

TEST_F(PrayerTimesControllerTest, AdhanFollowsTheLastPlanningPass) {
    // The pass decides which adhans may sound. With everything off, dhuhr stays silent one second
    // after its instant, a moment at which it would otherwise play.
    pass->enableAll = false;
    clock.set(at(12, 0));
    start();
    tickAt(at(12, 30, 1));
    EXPECT_TRUE(adhan->started.isEmpty());

    // First fajr: its own adhan at its instant, then the listed fajr's.
    pass->enableAll = true;
    pass->firstFajr = true;
    awaitTask(alerts->setFirstFajrEnabled(true));
    awaitTask(alerts->setFirstFajrMinutes(20));
    // Changed settings reach the adhan through a planning pass, so one is run to its end before
    // time moves on.
    awaitTask(controller->runScheduleSerialized());
    const QDate wednesday = kTuesday.addDays(1);
    // Gets the day change over before the first instant, which is 5:10 minus 20 minutes, or 4:50.
    // Tuesday's remaining prayers are jumped over here and are too old to sound, so the count
    // below starts at one.
    tickAt(QDateTime(wednesday, QTime(4, 40)));
    tickAt(QDateTime(wednesday, QTime(4, 50, 1)));
    ASSERT_EQ(adhan->started.size(), 1);
    EXPECT_EQ(adhan->started[0].label, QStringLiteral("الفجر الأول"));
    EXPECT_TRUE(adhan->started[0].firstFajr);
    tickAt(QDateTime(wednesday, QTime(5, 0, 1)));
    ASSERT_TRUE(controller->firstFajrProgress.value());
    // 10 minutes and 1 second of the 20 between the two fajrs have passed: 601 / 1200 is about
    // 0.5008, within the tolerance.
    EXPECT_NEAR(*controller->firstFajrProgress.value(), 0.5, 0.001);
    tickAt(QDateTime(wednesday, QTime(5, 10, 1)));
    ASSERT_EQ(adhan->started.size(), 2);
    EXPECT_EQ(adhan->started[1].label, QStringLiteral("الفجر"));
    // The progress exists between the two instants and is empty again once the listed fajr has
    // come.
    EXPECT_FALSE(controller->firstFajrProgress.value());
}

// The next prayer is the nearest instant ahead, whatever lies between the
// city's zone and the computer's: for a city whose day straddles midnight
// here, yesterday's asr or tomorrow's fajr may be it. Checked against the
// hand computation of every solar day around, in UTC instants.
TEST_F(PrayerTimesControllerTest, TheNextPrayerIsTheNearestWhateverTheTwoZones) {
    const reference_prayer_times::Parameters mwl{18, 17, 0, 1, {0, 0, 1, 0, 0, 0}};
    const reference_prayer_times::Parameters isna{15, 15, 0, 1, {0, 0, 1, 0, 0, 0}};
    // Pairs the method the controller's days are computed with and the parameters for the
    // reference computation. Both must describe the same rules, or the instants differ for reasons
    // that have nothing to do with zones.
    struct City {
        CityModel city;
        const char* method;
        const reference_prayer_times::Parameters* parameters;
    };
    // At longitude -176.56 the sun runs 176.56 / 15, about 11.8 hours, behind Greenwich, so noon
    // there falls close to midnight UTC and the city's day is split between two dates.
    const City cities[] = {
        {makeCity(11708, QStringLiteral("NZ"), QStringLiteral("NZ.WAITANGI"), QStringLiteral("وايتانغي"), -43.9535,
                  -176.5597),
         "MWL", &mwl},
        {makeCity(5001, QStringLiteral("CA"), QStringLiteral("CA.TORONTO"), QStringLiteral("تورنتو"), 43.6532,
                  -79.3832),
         "ISNA", &isna},
    };
    // A week on which no time of either city lies within 2 seconds of a
    // half minute, where the two computations could round apart.
    const QDate date(2026, 5, 21);
    const QList<QTime> moments = {QTime(0, 10), QTime(11, 0), QTime(23, 50)};
    for (const char* zoneId : {"UTC", "Asia/Tokyo", "Pacific/Chatham"}) {
        for (const City& c : cities) {
            for (const QTime& moment : moments) {
                SCOPED_TRACE(testing::Message() << zoneId << " " << c.city.cityCode.toStdString() << " "
                                                << moment.toString().toStdString());
                // The zone comes first: the computed days below are clock times of this zone, and
                // `now` is a local time that is read in it.
                zone.set(zoneId);
                source->everyDay.reset();
                source->days.clear();
                // Two days on each side, so that yesterday's and tomorrow's prayers are there to
                // be chosen whichever side of midnight the city's day falls on.
                for (int i = -2; i <= 2; ++i) {
                    const QDate d = date.addDays(i);
                    source->days.insert(d, *computePrayerTimesWithAdhan(c.method, c.city, std::nullopt, d.day(),
                                                                        d.month(), {}, d.year()));
                }
                source->saved = c.city;
                const QDateTime now(date, moment);
                clock.set(now);
                auto& controller = start();
                settle();

                const auto around =
                    reference_prayer_times::prayersAround(*c.city.lat, *c.city.lng, now.toUTC().date(), *c.parameters);
                // Takes the first entry strictly after now, which is the nearest one because the
                // list runs in order of time. Seconds since the epoch are compared, so neither
                // zone plays a part.
                const auto next = std::find_if(around.begin(), around.end(),
                                               [&](const auto& p) { return p.second > now.toSecsSinceEpoch(); });
                ASSERT_NE(next, around.end());
                ASSERT_TRUE(controller.nextPrayerTime.value());
                EXPECT_EQ(controller.nextPrayerTime.value()->toSecsSinceEpoch(), next->second);
                EXPECT_EQ(controller.nextPrayer.value(), static_cast<PrayerName>(next->first));
                EXPECT_EQ(controller.countdown.value(),
                          PrayerTimesController::clockText(now.msecsTo(*controller.nextPrayerTime.value())));
                // std::prev() needs an entry before `next`; at the list's start there is none.
                ASSERT_NE(next, around.begin());
                ASSERT_TRUE(controller.previousPrayerTime.value());
                EXPECT_EQ(controller.previousPrayerTime.value()->toSecsSinceEpoch(), std::prev(next)->second);

                // Today's list runs in the order of the day.
                const PrayerTimeModel& today = *controller.todayPrayers.value();
                for (int slot = 1; slot < 6; ++slot)
                    EXPECT_LT(today.timeForPrayer(static_cast<PrayerName>(slot - 1), date),
                              today.timeForPrayer(static_cast<PrayerName>(slot), date))
                        << slot;
                // The local reference hides the fixture's member, hence this->. The controller is
                // closed and released before the next round changes zone and days under it, and
                // the reference must not be used afterwards.
                controller.onClose();
                this->controller.reset();
            }
        }
    }
}

TEST_F(PrayerTimesControllerTest, TimeZoneChangeRereadsTheDay) {
    auto& c = start();
    const int requests = int(source->dayRequests.size());
    // Kept as an absolute instant, so that the tick after the change lies at the same moment and
    // nothing but the zone differs.
    const qint64 instant = clock.now().toMSecsSinceEpoch();

    // Computed times are clock times of the computer's zone: in Dubai the
    // same city's day reads differently.
    source->everyDay->asr = QStringLiteral("17:45");
    zone.set("Asia/Dubai");
    tickAt(QDateTime::fromMSecsSinceEpoch(instant));  // 15:00 in Dubai
    EXPECT_EQ(source->dayRequests.size(), requests + 1);
    EXPECT_EQ(c.todayPrayers.value()->asr, QStringLiteral("17:45"));
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::asr);
    EXPECT_EQ(c.countdown.value(), QStringLiteral("2:45:00"));

    tickAt(QDateTime::fromMSecsSinceEpoch(instant + 1000));
    EXPECT_EQ(source->dayRequests.size(), requests + 1);  // nothing changed since
}

TEST_F(PrayerTimesControllerTest, DaylightSavingDayCountsRealTimeAndStepsByCalendarDay) {
    zone.set("Europe/Berlin");
    const QDate springForward(2026, 3, 29);  // 02:00 becomes 03:00
    source->everyDay->fajr = QStringLiteral("04:30");
    clock.set(QDateTime(springForward, QTime(1, 30)));
    auto& c = start();
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::fajr);
    // By the clock 1:30 to 4:30 is three hours, but the hour from 2:00 to 3:00 does not exist, so
    // two remain.
    EXPECT_EQ(c.countdown.value(), QStringLiteral("2:00:00"));  // one hour is skipped

    tickAt(QDateTime(springForward, QTime(3, 0, 30)));
    EXPECT_EQ(c.countdown.value(), QStringLiteral("1:29:30"));
    EXPECT_EQ(c.todayPrayers.value()->day, 29);

    // Stepping from the evening before lands on the short day, not past it.
    c.selectedDate.set(QDateTime(springForward.addDays(-1), QTime(23, 30)));
    c.goToNextDay();
    EXPECT_EQ(c.selectedDate.value().date(), springForward);
    c.goToNextDay();
    c.goToPreviousDay();
    EXPECT_EQ(c.selectedDate.value().date(), springForward);
    EXPECT_EQ(c.selectedDayPrayers.value()->day, 29);
}

TEST_F(PrayerTimesControllerTest, DayWithoutTimesShowsNoCountdownAndStopsTheTick) {
    // The read succeeds but yields no day, unlike a failing one. There is then nothing to count
    // down to or to plan.
    source->missing.insert(kTuesday);
    auto& c = start();
    EXPECT_FALSE(c.todayPrayers.value());
    EXPECT_FALSE(c.nextPrayer.value());
    EXPECT_EQ(c.countdown.value(), QStringLiteral("--:--:--"));
    EXPECT_FALSE(c.isCountdownRunning());
    EXPECT_FALSE(c.heroDisplay.value());
    EXPECT_EQ(pass->passes, 0);
}

TEST_F(PrayerTimesControllerTest, FailedLoadIsLoggedAndStillReady) {
    source->failing.insert(kTuesday);
    DebugCapture log;
    auto& c = start();
    EXPECT_TRUE(log.contains(QStringLiteral("[PrayerTimesController] load failed: table unreadable")));
    // A failed load still completes ready(), so waiting code goes on with an empty day; compare
    // the cancelled wait when the controller is closed first.
    EXPECT_TRUE(c.isReady());
    EXPECT_FALSE(c.isLoading.value());
    EXPECT_FALSE(c.todayPrayers.value());

    source->failing.clear();
    awaitTask(c.reload());
    EXPECT_EQ(c.nextPrayer.value(), PrayerName::asr);
}

TEST_F(PrayerTimesControllerTest, ResumeReturnsToTodayAndReloadsOnlyWhenPlanningIsStale) {
    auto& c = start();
    c.goToNextDay();
    const int requests = int(source->dayRequests.size());
    awaitTask(c.refreshForResume());
    EXPECT_TRUE(c.isToday());
    EXPECT_EQ(c.selectedDayPrayers.value()->day, 10);
    // The viewed date was read again; planning is from today and intact.
    EXPECT_EQ(source->dayRequests.size(), requests + 1);

    // The viewed date is already today, so the one further read comes from the stale planning.
    pass->intact = false;
    awaitTask(c.refreshForResume());
    EXPECT_EQ(source->dayRequests.size(), requests + 2);
}

TEST_F(PrayerTimesControllerTest, OffsetChangeRereadsViewedDateAndToday) {
    auto& c = start();
    c.goToNextDay();
    // The controller holds the days it has read, so a new offset shows after a fresh read: 15:45
    // plus 5 minutes is 15:50, in the next prayer as well as in today's instant.
    source->everyDay->offsetAsr = 5;
    awaitTask(c.refreshAfterOffsetChange());
    EXPECT_EQ(c.selectedDayPrayers.value()->offsetAsr, 5);
    EXPECT_EQ(c.todayPrayers.value()->offsetAsr, 5);
    EXPECT_EQ(c.nextPrayerTime.value(), at(15, 50));
    EXPECT_EQ(c.todayPrayerInstant(PrayerName::asr), at(15, 50));
}

}  // namespace
