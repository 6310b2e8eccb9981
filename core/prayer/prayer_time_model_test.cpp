/*
 * Checks how stored clock texts and minute offsets become local instants and display texts, and
 * that bad rows or times throw StateError. Most cases start from one sample row, pass it through
 * fromMap and compare the results with date-times built by hand. Those are local times, so each
 * test that compares instants sets its zone first. The last test covers city rows and the built-in
 * city instead.
 */
#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"

#include "platform/base/errors.h"

#include "testing/zone_scope.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Integers are qint64 and times are text, the types the tests expect fromMap to accept. The
// default isha of 23:58 lies two minutes before midnight, so a small offset is enough to carry it
// into the next day.
QVariantMap row(const QString& fajr = QStringLiteral("04:58"), const QString& isha = QStringLiteral("23:58")) {
    return {{"id", qint64(7)},
            {"city_id", qint64(1)},
            {"month", qint64(3)},
            {"day", qint64(15)},
            {"fajr", fajr},
            {"shurouq", QStringLiteral("06:30")},
            {"dhuhr", QStringLiteral("12:00")},
            {"asr", QStringLiteral("15:40")},
            {"maghrib", QStringLiteral("18:10")},
            {"isha", isha}};
}

TEST(PrayerTimeModelTest, OffsetsMoveTheInstantNotTheText) {
    ZoneScope zone("Africa/Tripoli");
    const auto m = PrayerTimeModel::fromMap(row(), {{"offset_fajr", 5}, {"offset_isha", 5}, {"offset_asr", -20}});
    EXPECT_EQ(m.fajr, "04:58");
    EXPECT_EQ(m.offsetFajr, 5);
    EXPECT_EQ(m.offsetShurouq, 0);
    const QDate d(2024, 3, 15);
    // 04:58 plus 5 minutes, while the stored text above stays unchanged.
    EXPECT_EQ(m.timeForPrayer(PrayerName::fajr, d), QDateTime(d, QTime(5, 3)));
    // Carried into the next day, and earlier with a negative offset.
    EXPECT_EQ(m.timeForPrayer(PrayerName::isha, d), QDateTime(d.addDays(1), QTime(0, 3)));
    EXPECT_EQ(m.timeForPrayer(PrayerName::asr, d), QDateTime(d, QTime(15, 20)));
    // The time of day of a date-time argument is ignored.
    EXPECT_EQ(m.timeForPrayer(PrayerName::fajr, QDateTime(d, QTime(22, 45))), QDateTime(d, QTime(5, 3)));
    // QMap sorts by key, so this order follows from the order of the PrayerName values, not from
    // the order of insertion. Shurouq is left out.
    const auto five = m.fivePrayerInstants(d);
    EXPECT_EQ(five.keys(), (QList<PrayerName>{PrayerName::fajr, PrayerName::dhuhr, PrayerName::asr, PrayerName::maghrib,
                                              PrayerName::isha}));
}

TEST(PrayerTimeModelTest, EverySlotKeepsItsOwnTimeAndOffset) {
    ZoneScope zone("Africa/Tripoli");
    PrayerOffsets offsets;
    // Each slot gets a different offset, 1 to 6 minutes, so a mix-up between two slots shows as a
    // wrong number.
    for (int i = 0; i < 6; ++i) offsets.insert(offsetKey(kAllPrayerNames[i]), i + 1);
    const auto m = PrayerTimeModel::fromMap(row(), offsets);
    const QDate d(2024, 3, 15);
    const char* times[] = {"04:58", "06:30", "12:00", "15:40", "18:10", "23:58"};
    for (int i = 0; i < 6; ++i) {
        const PrayerName p = kAllPrayerNames[i];
        SCOPED_TRACE(prayerNameKey(p).toStdString());
        EXPECT_EQ(m.timeOf(p), times[i]);
        EXPECT_EQ(m.offsetOf(p), i + 1);
        // No clock text here falls on the wrong side of the 12:00 dhuhr, so the day shift is 0 for
        // every slot and only the offset moves the instant.
        EXPECT_EQ(m.timeForPrayer(p, d), QDateTime(d, QTime::fromString(times[i], "HH:mm")).addSecs((i + 1) * 60));
    }
}

TEST(PrayerTimeModelTest, OffsetIsElapsedTimeAcrossDaylightSaving) {
    ZoneScope zone("Europe/Berlin");
    // 31 March 2024: clocks go from 02:00 to 03:00.
    const auto m = PrayerTimeModel::fromMap(row(QStringLiteral("01:58")), {{"offset_fajr", 5}});
    const QDateTime t = m.timeForPrayer(PrayerName::fajr, QDate(2024, 3, 31));
    // Two minutes after 01:58 the clock jumps to 03:00, and the other three minutes give 03:03.
    // The next check confirms that only 300 seconds passed.
    EXPECT_EQ(t.time(), QTime(3, 3));
    EXPECT_EQ(QDateTime(QDate(2024, 3, 31), QTime(1, 58)).secsTo(t), 300);
}

TEST(PrayerTimeModelTest, DisplayTimeIn24And12Hours) {
    ZoneScope zone("Africa/Tripoli");
    PrayerTimeModel m = PrayerTimeModel::fromMap(row(), {{"offset_fajr", 5}});
    m.shurouq = QStringLiteral("00:30");
    // 29 February exists only in leap years, so this date would give no valid display time if
    // displayTime built it in an ordinary year.
    m.month = 2;
    m.day = 29;
    struct Case {
        PrayerName slot;
        bool use24;
        const char* text;
    };
    // The 12-hour cases cover both ends of the scale: 00:30 must read 12:30 in the morning, and
    // noon must stay 12:00 with the afternoon mark.
    for (const Case c : {Case{PrayerName::fajr, true, "05:03"}, Case{PrayerName::fajr, false, "05:03 ص"},
                         Case{PrayerName::shurouq, false, "12:30 ص"}, Case{PrayerName::dhuhr, false, "12:00 م"},
                         Case{PrayerName::maghrib, false, "06:10 م"}, Case{PrayerName::maghrib, true, "18:10"}}) {
        EXPECT_EQ(m.displayTime(c.slot, c.use24), QString::fromUtf8(c.text));
    }
}

TEST(PrayerTimeModelTest, RowsAndTimesAreChecked) {
    QVariantMap missing = row();
    missing.remove("month");
    EXPECT_THROW(PrayerTimeModel::fromMap(missing, {}), StateError);
    QVariantMap mistyped = row();
    mistyped["fajr"] = qint64(458);
    EXPECT_THROW(PrayerTimeModel::fromMap(mistyped, {}), StateError);
    QVariantMap noCity = row();
    // city_id is not stored in the model, yet the number given as text must still be refused.
    noCity["city_id"] = QStringLiteral("1");
    EXPECT_THROW(PrayerTimeModel::fromMap(noCity, {}), StateError);
    // fromMap accepts any text for a time, so these rows load and the error comes only from
    // timeForPrayer. "0458" has no colon to split at, "4:xx" has no numeric minute, and "25:00" is
    // no valid QTime.
    for (const char* bad : {"0458", "4:xx", "25:00", ""}) {
        const auto m = PrayerTimeModel::fromMap(row(QString::fromLatin1(bad)), {});
        EXPECT_THROW(m.timeForPrayer(PrayerName::fajr, QDate(2024, 1, 1)), StateError) << bad;
    }
}

TEST(PrayerTimeModelTest, ArabicNamesAndTheFridayRule) {
    // The Friday name depends on both slot and weekday: dhuhr a day earlier and asr on the same
    // Friday keep their ordinary names.
    EXPECT_EQ(notificationLabel(PrayerName::dhuhr, QDate(2024, 3, 15)), QString::fromUtf8("الجمعة"));  // a Friday
    EXPECT_EQ(notificationLabel(PrayerName::dhuhr, QDate(2024, 3, 14)), QString::fromUtf8("الظهر"));
    EXPECT_EQ(notificationLabel(PrayerName::asr, QDate(2024, 3, 15)), QString::fromUtf8("العصر"));
    EXPECT_EQ(prayerArabicName(PrayerName::shurouq), QString::fromUtf8("الشروق"));
}

TEST(CityModelTest, RowsTextAndDefault) {
    const auto c = CityModel::fromMap({{"id", qint64(3)},
                                       {"country_code", "DE"},
                                       {"city_code", "DE.BERLIN"},
                                       {"name_ar", QString::fromUtf8("برلين")},
                                       {"lat", 52.52},
                                       {"lng", QVariant()}});
    EXPECT_EQ(c.id, 3);
    EXPECT_EQ(c.lat, 52.52);
    // A null column is read as an absent value, and latitude alone does not count as coordinates.
    EXPECT_FALSE(c.lng);
    EXPECT_FALSE(c.hasCoordinates());
    EXPECT_EQ(c.toString(), QString::fromUtf8("CityModel(DE.BERLIN, برلين)"));
    EXPECT_THROW(
        CityModel::fromMap({{"id", qint64(1)}, {"country_code", qint64(5)}, {"city_code", "X"}, {"name_ar", "x"}}),
        StateError);
    const CityModel d = CityModel::builtInDefault();
    EXPECT_EQ(d.id, 0);
    EXPECT_EQ(d.cityCode, "LY.TRIPOLI");
    EXPECT_EQ(d.nameAr, QString::fromUtf8("طرابلس"));
    EXPECT_EQ(d.lat, 32.9029);
    EXPECT_EQ(d.lng, 13.1803);
}

}  // namespace
