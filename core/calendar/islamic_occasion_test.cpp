#include "core/calendar/islamic_occasion.h"

#include "core/calendar/hijri_days.h"
#include "core/constants/islamic_occasion_ids.h"
#include "testing/zone_scope.h"

#include <gtest/gtest.h>

namespace {

const IslamicOccasion& occasion(const QString& id) {
    for (const IslamicOccasion& o : IslamicOccasion::all()) {
        if (o.id == id) return o;
    }
    throw std::runtime_error("no such occasion");
}

QDateTime local(int y, int m, int d, int h, int min) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

TEST(IslamicOccasion, CatalogueFollowsTheSettingsIdsAndRemindsTheEveningBeforeFasts) {
    const auto& all = IslamicOccasion::all();
    ASSERT_EQ(all.size(), 13);
    QStringList ids;
    QStringList eveningBefore;
    for (const IslamicOccasion& o : all) {
        ids << o.id;
        EXPECT_FALSE(o.reminderBody.isEmpty()) << o.id.toStdString();
        if (o.leadDays == 1) {
            eveningBefore << o.id;
            EXPECT_EQ(QTime(o.hour, o.minute), QTime(19, 0)) << o.id.toStdString();
        }
    }
    EXPECT_EQ(ids, islamicOccasionIds());
    EXPECT_EQ(eveningBefore, (QStringList{"tasua", "ashura", "ramadan", "arafah"}));
}

// 15 June 2026 is 29 Dhu al-Hijja 1447; 1 Muharram 1448 is 16 June 2026,
// 10 Muharram 1448 is 25 June 2026, 10 Dhu al-Hijja 1448 is 16 May 2027 and
// 1 Muharram 1449 is 6 June 2027. From correction +1 on, today already
// counts as 1448, so Muharram's reminder (this morning) is past.
TEST(IslamicOccasion, NextDatesAcrossTheHijriYearBoundaryForEachCorrection) {
    ZoneScope zone("Africa/Tripoli");
    const QDateTime now = local(2026, 6, 15, 10, 0);
    struct Row {
        const char* id;
        int correction;
        QDateTime expected;
    };
    const Row rows[] = {
        {"muharram", -2, local(2026, 6, 18, 8, 0)},  {"muharram", -1, local(2026, 6, 17, 8, 0)},
        {"muharram", 0, local(2026, 6, 16, 8, 0)},   {"muharram", 1, local(2027, 6, 5, 8, 0)},
        {"muharram", 2, local(2027, 6, 4, 8, 0)},    {"ashura", -2, local(2026, 6, 26, 19, 0)},
        {"ashura", -1, local(2026, 6, 25, 19, 0)},   {"ashura", 0, local(2026, 6, 24, 19, 0)},
        {"ashura", 1, local(2026, 6, 23, 19, 0)},    {"ashura", 2, local(2026, 6, 22, 19, 0)},
        {"eid_adha", -2, local(2027, 5, 18, 6, 30)}, {"eid_adha", -1, local(2027, 5, 17, 6, 30)},
        {"eid_adha", 0, local(2027, 5, 16, 6, 30)},  {"eid_adha", 1, local(2027, 5, 15, 6, 30)},
        {"eid_adha", 2, local(2027, 5, 14, 6, 30)},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(occasion(r.id).nextFireDate(now, r.correction), r.expected) << r.id << " " << r.correction;
    }
}

// 1 Ramadan 1447 is 18 February 2026, 1 Ramadan 1448 is 8 February 2027.
TEST(IslamicOccasion, AReminderTimeJustPassedRollsToTheNextYear) {
    ZoneScope zone("Africa/Tripoli");
    const IslamicOccasion& ramadan = occasion("ramadan");
    EXPECT_EQ(ramadan.nextFireDate(local(2026, 2, 17, 18, 59), 0), local(2026, 2, 17, 19, 0));
    EXPECT_EQ(ramadan.nextFireDate(local(2026, 2, 17, 19, 0), 0), local(2027, 2, 7, 19, 0));
    EXPECT_EQ(ramadan.nextFireDate(local(2026, 2, 17, 19, 1), 0), local(2027, 2, 7, 19, 0));
}

// Summer time starts in Berlin at 02:00 on 30 March 2025, which has 23 hours.
// 2 Shawwal 1446 is 31 March 2025: with correction +1 the reminder belongs on
// 30 March at 08:00; stepping back 24 hours from the midnight of the 31st
// would land on the 29th at 23:00.
TEST(IslamicOccasion, StepsBackWholeDaysAcrossAClockChange) {
    ZoneScope zone("Europe/Berlin");
    const QDateTime now = local(2025, 3, 20, 12, 0);
    const IslamicOccasion& sixOfShawwal = occasion("shawwal_six");
    const auto plusOne = sixOfShawwal.nextFireDate(now, 1);
    ASSERT_TRUE(plusOne);
    EXPECT_EQ(plusOne->date(), QDate(2025, 3, 30));
    EXPECT_EQ(plusOne->time(), QTime(8, 0));
    EXPECT_EQ(plusOne->offsetFromUtc(), 2 * 3600);
    EXPECT_EQ(sixOfShawwal.nextFireDate(now, 0), local(2025, 3, 31, 8, 0));
}

}  // namespace
