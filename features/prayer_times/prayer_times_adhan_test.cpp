// When the in-app adhan sounds: the real controller, the fake clock moved
// second by second (or jumped over a sleep), and a day source that answers
// from the event loop as the database does.

#include "features/prayer_times/test_support/prayer_times_fixture.h"
#include "platform/prefs/tolerant_read.h"

#include <QCoreApplication>

#include <functional>

namespace {

// Plays a stretch of time against the controller. The rows combine a few moves (opening, running,
// sleeping, changing zone or offset, restarting), and each move lets pending answers land before
// the next.
class AdhanTriggerTest : public PrayerTimesFixture {
public:  // the rows of the table drive these
    static QDateTime iso(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate); }

    // Lets the answers of the day source and what follows them land.
    static void drain() {
        // Handling one answer can post further events, so a single round might stop halfway.
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }

    // Every "now" is a local time of the computer's zone, as the system
    // clock gives it, whatever form the row wrote it in.
    void open(const QDateTime& at) {
        clock.set(at.toLocalTime());
        start();
        drain();
    }
    // The program runs and the one-second timer ticks up to `end`.
    void runTo(const QDateTime& end) {
        // Compares instants, not clock faces, so `end` may be written in another offset. The clock
        // moves before the tick: opened at 12:00:00, the first tick is at 12:00:01.
        while (clock.now() < end) {
            clock.advanceSecs(1);
            controller->updateCountdown();
            drain();
        }
    }
    // The computer sleeps until `wake`; the first tick comes then.
    void sleepTo(const QDateTime& wake) {
        // One jump and one tick, so whatever fell due during the sleep is met in a single update.
        clock.set(wake.toLocalTime());
        controller->updateCountdown();
        drain();
    }
    // The computer moves to another zone; the instant goes on unchanged.
    void moveZone(const char* name) {
        // The instant is saved before the zone changes, because a local time is read through the
        // current zone. 12:31 in Tripoli becomes 14:31 in Dubai and 10:31 in London.
        const qint64 instant = clock.now().toMSecsSinceEpoch();
        this->zone.set(name);
        clock.set(QDateTime::fromMSecsSinceEpoch(instant));
    }
    void setDhuhrOffset(int minutes) {
        // Changes the record the source answers with; the refresh then makes the controller read
        // it again.
        source->everyDay->offsetDhuhr = minutes;
        awaitTask(controller->refreshAfterOffsetChange());
        drain();
    }
    // The program ends and starts again at once, with the same preferences.
    void restart() {
        // The controller is closed and destroyed, so what it knows of earlier adhans can return
        // only through the preferences.
        controller->onClose();
        controller.reset();
        start();
        drain();
    }
};

TEST_F(AdhanTriggerTest, EachPrayerOfADaySoundsOnceAtMostTenMinutesLate) {
    // An entry in `heard` gives the prayer, its instant with offset and, after the @, the clock
    // time at which it sounded. While the program runs this is one second after the prayer: 12:30
    // is heard at 12:30:01.
    struct Row {
        const char* name;
        const char* zone;
        QString fajr;
        QString isha;
        std::function<void(AdhanTriggerTest&)> run;
        QStringList heard;
    };
    const QDate tue = kTuesday, wed = kTuesday.addDays(1);
    const QString fajr = QStringLiteral("05:10"), isha = QStringLiteral("19:40");
    const Row rows[] = {
        {"asleep from 23:00 to 05:15 across midnight, fajr at 05:10",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             t.open(at(tue, 22, 59));
             t.runTo(at(tue, 23, 0));
             t.sleepTo(at(wed, 5, 15));
             t.runTo(at(wed, 5, 30));
         },
         {"fajr 2026-03-11T05:10:00+02:00 @05:15:00"}},
        {"asleep past dhuhr and asr: only asr, 5 minutes late",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // On waking at 15:50 dhuhr is 200 minutes old and is dropped; asr at 15:45 is within
             // the ten minutes.
             t.open(at(tue, 12, 0));
             t.sleepTo(at(tue, 15, 50));
             t.runTo(at(tue, 16, 0));
         },
         {"asr 2026-03-10T15:45:00+02:00 @15:50:00"}},
        {"asleep past dhuhr by 11 minutes: nothing",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             t.open(at(tue, 12, 0));
             t.sleepTo(at(tue, 12, 41));
             t.runTo(at(tue, 12, 45));
         },
         {}},
        {"woke just before dhuhr",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             t.open(at(tue, 9, 0));
             t.sleepTo(at(tue, 12, 29, 50));
             t.runTo(at(tue, 12, 35));
         },
         {"dhuhr 2026-03-10T12:30:00+02:00 @12:30:01"}},
        {"dhuhr offset moved 5 minutes later after its adhan",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // At 12:31 the new time, 12:35, is ahead again. It must stay silent because dhuhr of
             // this date has already sounded.
             t.open(at(tue, 12, 0));
             t.runTo(at(tue, 12, 31));
             t.setDhuhrOffset(5);
             t.runTo(at(tue, 12, 45));
         },
         {"dhuhr 2026-03-10T12:30:00+02:00 @12:30:01"}},
        {"dhuhr offset moved 5 minutes earlier after its adhan",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // The new time, 12:25, is six minutes old at 12:31 and so within the ten minutes; a
             // record kept by time instead of by prayer and date would let it sound twice.
             t.open(at(tue, 12, 0));
             t.runTo(at(tue, 12, 31));
             t.setDhuhrOffset(-5);
             t.runTo(at(tue, 12, 45));
         },
         {"dhuhr 2026-03-10T12:30:00+02:00 @12:30:01"}},
        {"dhuhr offset moved later before its adhan",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             t.open(at(tue, 12, 0));
             t.runTo(at(tue, 12, 20));
             t.setDhuhrOffset(5);
             t.runTo(at(tue, 12, 45));
         },
         {"dhuhr 2026-03-10T12:35:00+02:00 @12:35:01"}},
        {"zone moved east (to +04:00) after dhuhr's adhan",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // 14:45 at +04:00 is 12:45 at +02:00, so the run goes on for 14 minutes after the
             // move.
             t.open(at(tue, 12, 0));
             t.runTo(at(tue, 12, 31));
             t.moveZone("Asia/Dubai");
             t.runTo(iso("2026-03-10T14:45:00+04:00"));
         },
         {"dhuhr 2026-03-10T12:30:00+02:00 @12:30:01"}},
        {"zone moved west (to +00:00) after dhuhr's adhan, so 12:30 comes again",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // The clock falls back to 10:31, and the run passes 12:30 a second time on the same
             // date.
             t.open(at(tue, 12, 0));
             t.runTo(at(tue, 12, 31));
             t.moveZone("Europe/London");
             t.runTo(iso("2026-03-10T12:45:00+00:00"));
         },
         {"dhuhr 2026-03-10T12:30:00+02:00 @12:30:01"}},
        {"fajr at 02:30 inside the hour that daylight saving repeats",
         "Europe/Berlin",
         QStringLiteral("02:30"),
         isha,
         [=](AdhanTriggerTest& t) {
             // Two hours pass here, since 03:00 goes back to 02:00. 02:30 comes first at +02:00
             // and again at +01:00; the first one counts.
             t.open(iso("2026-10-25T01:50:00+02:00"));
             t.runTo(iso("2026-10-25T02:50:00+01:00"));
         },
         {"fajr 2026-10-25T02:30:00+02:00 @02:30:01"}},
        {"fajr at 02:30 inside the hour that daylight saving skips",
         "Europe/Berlin",
         QStringLiteral("02:30"),
         isha,
         [=](AdhanTriggerTest& t) {
             // The clock jumps from 02:00 to 03:00, so 02:30 does not exist that night and the
             // prayer is taken as 03:30 at +02:00.
             t.open(iso("2026-03-29T01:30:00+01:00"));
             t.runTo(iso("2026-03-29T04:00:00+02:00"));
         },
         {"fajr 2026-03-29T03:30:00+02:00 @03:30:01"}},
        {"restarted half a minute after dhuhr's adhan, then its offset moved later",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // The offset moves dhuhr to 12:31, still ahead after the restart at 12:30:30. The
             // record in the preferences keeps it silent.
             t.open(at(tue, 12, 0));
             t.runTo(at(tue, 12, 30, 30));
             t.restart();
             t.setDhuhrOffset(1);
             t.runTo(at(tue, 12, 45));
         },
         {"dhuhr 2026-03-10T12:30:00+02:00 @12:30:01"}},
        {"restarted one minute after dhuhr",
         "Africa/Tripoli",
         fajr,
         isha,
         [=](AdhanTriggerTest& t) {
             // One minute late would be within the ten minutes, but the program was not open when
             // dhuhr came, so it does not sound. The record was emptied before the row, so that is
             // not what silences it.
             t.open(at(tue, 12, 31));
             t.runTo(at(tue, 12, 45));
         },
         {}},
        {"isha after midnight, open across midnight",
         "Africa/Tripoli",
         fajr,
         QStringLiteral("00:20"),
         [=](AdhanTriggerTest& t) {
             // Isha at 00:20 belongs to Tuesday's record although it sounds on Wednesday's date.
             t.open(at(tue, 23, 50));
             t.runTo(at(wed, 0, 40));
         },
         {"isha 2026-03-11T00:20:00+02:00 @00:20:01"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The controller of the previous row is closed first, so it cannot act on the changes made
        // for the next one.
        if (controller) controller->onClose();
        controller.reset();
        // The rows share dates and prayers; an adhan recorded by one would silence the next.
        prefs->remove(AdhanSoundedLedger::kPreferenceKey);
        adhan->started.clear();
        adhan->heard.clear();
        zone.set(row.zone);
        source->asynchronous = true;
        source->everyDay->fajr = row.fajr;
        source->everyDay->isha = row.isha;
        source->everyDay->offsetDhuhr = 0;
        row.run(*this);
        EXPECT_EQ(adhan->heard, row.heard);
    }
}

TEST_F(AdhanTriggerTest, SoundedPrayersAreKeptInThePreferencesAndAWrongTypedRecordIsNoRecord) {
    prefs->setString(AdhanSoundedLedger::kPreferenceKey, QStringLiteral("not a list"));
    AdhanSoundedLedger ledger(prefs.get());
    EXPECT_FALSE(ledger.hasSounded(PrayerName::dhuhr, kTuesday, false));
    ledger.noteSounded(PrayerName::dhuhr, kTuesday, false, at(12, 30));
    ledger.noteSounded(PrayerName::fajr, kTuesday, true, at(4, 50));

    // A second ledger over the same preferences can know these prayers only from what the first
    // one stored.
    AdhanSoundedLedger reread(prefs.get());
    EXPECT_TRUE(reread.hasSounded(PrayerName::dhuhr, kTuesday, false));
    EXPECT_TRUE(reread.hasSounded(PrayerName::fajr, kTuesday, true));
    EXPECT_FALSE(reread.hasSounded(PrayerName::fajr, kTuesday, false));  // the listed fajr is its own
    EXPECT_FALSE(reread.hasSounded(PrayerName::dhuhr, kTuesday.addDays(1), false));

    // Only the last days are kept.
    reread.noteSounded(PrayerName::asr, kTuesday.addDays(3), false, at(kTuesday.addDays(3), 15, 45));
    // Noting a prayer on 13 March drops the entries of 10 March. An entry holds the prayer, its
    // date and the instant, separated by bars.
    EXPECT_EQ(prefs::readStringList(*prefs, AdhanSoundedLedger::kPreferenceKey),
              QStringList{QStringLiteral("asr|2026-03-13|2026-03-13T15:45:00.000+02:00")});
}

}  // namespace
