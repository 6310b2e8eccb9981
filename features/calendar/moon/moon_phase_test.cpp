/*
 * Checks the moon model, the terminator geometry, the painted disk and the finished card. The
 * model is compared with a separate calculation by Julian day and with observed eclipses, then its
 * names and trend are checked at chosen ages. The drawing tests probe points of a path or pixels
 * of a rendered image, since the exact picture is not fixed. The disk and card tests also save
 * their images for viewing.
 */
#include "core/calendar/moon/moon_phase.h"
#include "features/calendar/moon/moon_phase_card.h"
#include "ui/moon/moon_phase_painter.h"
#include "ui/moon/moon_phase_photo_disk.h"
#include "features/home/dates/test_support/home_render.h"
#include "testing/fake_clock.h"

#include <QLabel>
#include <QPainter>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QDateTime utc(int y, int mo, int d, int h, int mi) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// The same mean-lunation model reached another way: Julian day numbers
// from the civil date, as an almanac counts them.
double julianDay(const QDateTime& t) {
    const QDateTime u = t.toUTC();
    int y = u.date().year(), m = u.date().month();
    const double d = u.date().day() + (u.time().hour() + u.time().minute() / 60.0) / 24.0;
    // January and February count as months 13 and 14 of the year before, which puts the leap day
    // at the end of the counted year.
    if (m <= 2) {
        y -= 1;
        m += 12;
    }
    // The Gregorian correction for skipped century leap days. For 2000-01-06 18:14, y is 1999 and
    // m is 13, so a = 19 and b = 2 - 19 + 4 = -13; the sum below is then 2452653 + 428 + 6.759722
    // - 13 - 1524.5 = 2451550.259722, the epoch of almanacAge().
    const int a = y / 100;
    const int b = 2 - a + a / 4;
    return std::floor(365.25 * (y + 4716)) + std::floor(30.6001 * (m + 1)) + d + b - 1524.5;
}

double almanacAge(const QDateTime& t) {
    const double epoch = 2451550.259722;  // 2000-01-06 18:14 UTC
    // fmod keeps the sign of its first operand, so an instant before the epoch, such as the 1987
    // one, gives a negative remainder and needs one month added.
    double age = std::fmod(julianDay(t) - epoch, 29.53059);
    return age < 0 ? age + 29.53059 : age;
}

}  // namespace

TEST(MoonPhase, AgeAndLightAgreeWithAnAlmanacCount) {
    const QDateTime instants[] = {utc(2000, 1, 6, 18, 14), utc(2000, 1, 21, 18, 14), utc(1999, 3, 2, 6, 59),
                                  utc(2024, 4, 8, 18, 21), utc(2026, 12, 15, 9, 30), utc(1987, 7, 14, 23, 5)};
    for (const QDateTime& t : instants) {
        const MoonPhase phase = MoonPhase::forDate(t);
        const double age = almanacAge(t);
        // The tolerance is one minute, written in days.
        EXPECT_NEAR(phase.ageDays, age, 1.0 / 1440) << t.toString(Qt::ISODate).toStdString();
        // The cosine gives 0 at age 0, one half at a quarter of the month and 1 at half of it.
        EXPECT_NEAR(phase.illumination, (1 - std::cos(2 * M_PI * age / 29.53059)) / 2, 1e-4);
        EXPECT_GE(phase.ageDays, 0);
        EXPECT_LT(phase.ageDays, MoonPhase::kSynodicMonth);
    }
    // A local instant is the same instant.
    EXPECT_DOUBLE_EQ(MoonPhase::forDate(utc(2026, 3, 10, 12, 0)).ageDays,
                     MoonPhase::forDate(utc(2026, 3, 10, 12, 0).toTimeZone(QTimeZone("Africa/Tripoli"))).ageDays);
}

TEST(MoonPhase, RealNewAndFullMoonsLookNewAndFull) {
    // Observed new moons (solar eclipses) and full moons (lunar eclipses).
    for (const QDateTime& t : {utc(2024, 4, 8, 18, 21), utc(2017, 8, 21, 18, 30), utc(2023, 10, 14, 17, 55)})
        EXPECT_LT(MoonPhase::forDate(t).illumination, 0.02) << t.toString(Qt::ISODate).toStdString();
    for (const QDateTime& t : {utc(2022, 11, 8, 11, 2), utc(2019, 1, 21, 5, 16), utc(2025, 3, 14, 6, 55)})
        EXPECT_GT(MoonPhase::forDate(t).illumination, 0.98) << t.toString(Qt::ISODate).toStdString();
}

TEST(MoonPhase, EpochAndFifteenDaysLater) {
    const MoonPhase epoch = MoonPhase::forDate(utc(2000, 1, 6, 18, 14));
    EXPECT_EQ(epoch.ageDays, 0);
    EXPECT_EQ(epoch.illumination, 0);
    EXPECT_EQ(epoch.nameAr, QStringLiteral("محاق"));
    EXPECT_EQ(epoch.trendLabelAr(), QStringLiteral("متزايد"));
    const MoonPhase later = MoonPhase::forDate(utc(2000, 1, 21, 18, 14));
    // Fifteen days is 0.508 of the month, slightly past the middle, so (1 - cos) / 2 gives 0.9994.
    // The percent must round to 100 rather than drop to 99, and the trend has already turned.
    EXPECT_NEAR(later.illumination, 0.9994, 1e-4);
    EXPECT_EQ(later.illuminationPercent(), 100);
    EXPECT_EQ(later.nameAr, QStringLiteral("بدر"));
    EXPECT_EQ(later.trendLabelAr(), QStringLiteral("متناقص"));
    // Thirty years before the epoch the age must still be wrapped into the range from zero up to
    // one month.
    const MoonPhase before = MoonPhase::forDate(utc(1970, 1, 1, 0, 0));
    EXPECT_GE(before.ageDays, 0);
    EXPECT_LT(before.ageDays, MoonPhase::kSynodicMonth);
}

TEST(MoonPhase, NamesAndTrendByAge) {
    // Name and trend change at different ages. At 14.766 the moon is past half of 29.53059 and no
    // longer waxing, yet it keeps the waxing gibbous name until the full moon's name takes over by
    // 14.77. The pair 1.849 and 1.85 encloses another name change, and the new moon's name appears
    // at both ends of the month with opposite trends.
    struct Row {
        double age;
        const char* name;
        bool waxing;
    } rows[] = {{0.0, "محاق", true},           {1.849, "محاق", true},         {1.85, "هلال متزايد", true},
                {7.38, "تربيع أول", true},     {9.23, "أحدب متزايد", true},   {14.766, "أحدب متزايد", false},
                {14.77, "بدر", false},         {16.61, "أحدب متناقص", false}, {22.15, "تربيع أخير", false},
                {23.99, "هلال متناقص", false}, {27.68, "محاق", false},        {29.5, "محاق", false}};
    for (const Row& r : rows) {
        const MoonPhase phase = MoonPhase::forAge(r.age);
        EXPECT_EQ(phase.nameAr, QString::fromUtf8(r.name)) << r.age;
        EXPECT_EQ(phase.waxing(), r.waxing) << r.age;
    }
}

TEST(MoonPhase, TerminatorPathAndShadowSide) {
    const QPointF c(50, 50);
    const qreal r = 40;
    const QPainterPath half = moonLitTerminatorPath(c, true, r, 0.5);
    EXPECT_TRUE(half.contains(c + QPointF(20, 0)));
    EXPECT_FALSE(half.contains(c - QPointF(20, 0)));
    // A half-lit disc spans one radius, from the centre line to the rim.
    EXPECT_NEAR(half.boundingRect().width(), r, 0.5);

    // With 15 percent lit, the terminator crosses the middle row 0.7 r right of centre, between
    // the probes at 0.3 r and 0.9 r.
    const QPainterPath crescent = moonLitTerminatorPath(c, true, r, 0.15);
    EXPECT_TRUE(crescent.contains(c + QPointF(0.9 * r, 0)));
    EXPECT_FALSE(crescent.contains(c + QPointF(0.3 * r, 0)));
    EXPECT_EQ(moonNightGradientSign(crescent, c, true, r), -1);

    // The mirrored case: light enters from the left rim and reaches 0.7 r past the centre, so the
    // probe at 0.3 r is lit and the one at 0.9 r is dark.
    const QPainterPath gibbous = moonLitTerminatorPath(c, false, r, 0.85);
    EXPECT_TRUE(gibbous.contains(c - QPointF(0.9 * r, 0)));
    EXPECT_TRUE(gibbous.contains(c + QPointF(0.3 * r, 0)));
    EXPECT_FALSE(gibbous.contains(c + QPointF(0.9 * r, 0)));
    // Both probes lit: the trend decides.
    EXPECT_EQ(moonNightGradientSign(gibbous, c, false, r), 1);
}

namespace {

qreal brightness(const QImage& image, QPointF logical) {
    // Pixels are addressed in device units, so the logical point is scaled by the image's pixel
    // ratio first.
    const QColor c = image.pixelColor((logical * image.devicePixelRatio()).toPoint());
    return c.lightnessF();
}

}  // namespace

TEST(MoonPhasePhotoDisk, ShadesTheUnlitSideAndGlowsWhenLarge) {
    struct Case {
        const char* name;
        double age;
        bool dark;
    } cases[] = {{"new", 0.2, false},  {"waxing_crescent", 4, true},  {"first_quarter", 7.4, false},
                 {"full", 14.8, true}, {"waning_gibbous", 19, false}, {"waning_crescent", 26, true}};
    QImage sheet(6 * 160, 160, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter sp(&sheet);
    int at = 0;
    for (const Case& k : cases) {
        home_render::Look look(false, k.dark);
        const MoonPhase phase = MoonPhase::forAge(k.age);
        MoonPhasePhotoDisk disk(124, phase.illumination, phase.ageDays, k.dark);
        // The dark theme adds 28 to the width whatever the disk size: 124 becomes 152 here, and 40
        // becomes 68 at the end of the test.
        EXPECT_EQ(disk.width(), k.dark ? 152 : 124);
        EXPECT_TRUE(disk.hasGlow());
        const QImage image = home_render::render(&disk, disk.width(), disk.height());
        const QPointF c(disk.width() / 2.0, disk.height() / 2.0);
        // The probes sit near the rim, so a crescent or gibbous shape still separates them. At age
        // 19 the light reaches about 38 right of the centre of a moon of radius 62, which leaves
        // the right probe in shadow.
        const QPointF right = c + QPointF(54, 0), left = c - QPointF(54, 0);
        // New and full are sorted out before the trend, because near those ages both rims are
        // about equally lit and only the centre tells them apart.
        if (k.age < 1) {
            EXPECT_LT(brightness(image, c), 0.45) << k.name;
        } else if (k.age > 14 && k.age < 15.5) {
            EXPECT_GT(brightness(image, c), 0.6) << k.name;
        } else if (k.age < MoonPhase::kWaningFrom) {
            EXPECT_GT(brightness(image, right), brightness(image, left) + 0.25) << k.name;
        } else {
            EXPECT_GT(brightness(image, left), brightness(image, right) + 0.25) << k.name;
        }
        home_render::save(image, QStringLiteral("moon_disk_%1_%2").arg(k.name, k.dark ? "dark" : "light"));
        // Centres the disk in its 160-wide cell; a 152-wide one leaves a margin of 4.
        sp.drawImage(
            QRectF(at * 160 + (160 - disk.width()) / 2.0, (160 - disk.height()) / 2.0, disk.width(), disk.height()),
            image);
        ++at;
    }
    sp.end();
    home_render::save(sheet, QStringLiteral("moon_disk_phases"));

    MoonPhasePhotoDisk small(40, 0.5, 7.4, true);
    EXPECT_FALSE(small.hasGlow());
    EXPECT_EQ(small.width(), 68);
}

TEST(MoonPhaseCard, ShowsTheNameAndLitPercent) {
    // Fifteen days after the model's epoch, the instant whose percent rounds to 100 while the
    // trend is waning.
    FakeClock clock(QDateTime(QDate(2000, 1, 21), QTime(18, 14), QTimeZone::utc()));
    for (bool english : {false, true}) {
        for (bool dark : {false, true}) {
            home_render::Look look(english, dark);
            // A new card for each combination, because the constructor reads the title and colours
            // once.
            MoonPhaseCard card({});
            const QImage image = home_render::render(&card, 340);
            home_render::save(image,
                              QStringLiteral("moon_card_%1_%2").arg(english ? "en" : "ar", dark ? "dark" : "light"));
            const auto* name = card.findChild<QLabel*>(QStringLiteral("phaseName"));
            const auto* detail = card.findChild<QLabel*>(QStringLiteral("phaseDetail"));
            ASSERT_TRUE(name && detail);
            EXPECT_EQ(name->text(), english ? QStringLiteral("Full moon") : QStringLiteral("بدر"));
            EXPECT_EQ(detail->text(),
                      english ? QStringLiteral("100% lit · waning") : QStringLiteral("100% مضاء · متناقص"));
        }
    }
}
