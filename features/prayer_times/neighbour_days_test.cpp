#include "features/prayer_times/neighbour_days.h"

#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

PrayerTimeModel record(const char* fajr, const char* shurouq, const char* dhuhr, const char* asr, const char* maghrib,
                       const char* isha) {
    PrayerTimeModel m;
    m.fajr = QString::fromLatin1(fajr);
    m.shurouq = QString::fromLatin1(shurouq);
    m.dhuhr = QString::fromLatin1(dhuhr);
    m.asr = QString::fromLatin1(asr);
    m.maghrib = QString::fromLatin1(maghrib);
    m.isha = QString::fromLatin1(isha);
    return m;
}

const QDate kDay(2026, 5, 21);

QDateTime at(int dayShift, int h, int m) { return QDateTime(kDay.addDays(dayShift), QTime(h, m), Qt::LocalTime); }

}  // namespace

// The nearest prayers across today and its neighbours, and which neighbour
// is asked for: an ordinary day after isha needs tomorrow's fajr; a day
// that straddles midnight on this computer's clock asks for both and finds
// the nearest prayer in them; a record read for an older load is not used.
TEST(NeighbourDays, FindsTheNearestPrayersAcrossTheThreeDays) {
    const PrayerTimeModel ordinary = record("05:00", "06:30", "12:00", "15:30", "18:00", "19:30");
    // Dhuhr just before midnight here: asr to isha fall after it.
    const PrayerTimeModel straddling = record("17:19", "19:01", "23:44", "02:03", "04:24", "06:00");

    struct Case {
        const char* name;
        PrayerTimeModel today;
        QDateTime now;
        int keptGeneration;  // the load the neighbours were read for; 0: none read
        std::optional<QDateTime> next, previous;
        QList<int> asked;  // day shifts of the neighbours asked for
    };
    const Case cases[] = {
        {"after isha, nothing read yet", ordinary, at(0, 20, 0), 0, std::nullopt, at(0, 19, 30), {1}},
        {"after isha, tomorrow read", ordinary, at(0, 20, 0), 1, at(1, 5, 0), at(0, 19, 30), {}},
        {"before fajr, nothing read yet", ordinary, at(0, 4, 0), 0, at(0, 5, 0), std::nullopt, {-1}},
        {"before fajr, yesterday read", ordinary, at(0, 4, 0), 1, at(0, 5, 0), at(-1, 19, 30), {}},
        {"straddling, nothing read", straddling, at(0, 23, 50), 0, at(1, 2, 3), at(0, 23, 44), {-1, 1}},
        {"straddling, early morning", straddling, at(0, 3, 0), 1, at(0, 4, 24), at(0, 2, 3), {}},
        {"read for an older load", ordinary, at(0, 20, 0), 7, std::nullopt, at(0, 19, 30), {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(c.now);
        NeighbourDays days;
        if (c.keptGeneration) {
            days.keep(c.keptGeneration, kDay.addDays(-1), c.today, kDay);
            days.keep(c.keptGeneration, kDay.addDays(1), c.today, kDay);
        }
        QList<int> asked;
        const auto fetch = [&](int generation, QDate date) {
            EXPECT_EQ(generation, 1);
            asked << int(kDay.daysTo(date));
        };
        const NeighbourDays::Nearest nearest = days.around(c.today, c.now, 1, fetch);
        EXPECT_EQ(nearest.next ? std::optional<QDateTime>(nearest.next->at) : std::nullopt, c.next);
        EXPECT_EQ(nearest.previous ? std::optional<QDateTime>(nearest.previous->at) : std::nullopt, c.previous);
        EXPECT_EQ(asked, c.asked);
        // A neighbour asked for is asked once per load.
        asked.clear();
        days.around(c.today, c.now, 1, fetch);
        EXPECT_TRUE(asked.isEmpty());
    }
}
