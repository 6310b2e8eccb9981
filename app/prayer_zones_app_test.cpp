#include "app/test_support/assembled_app.h"

#include "core/notifications/notification_service.h"
#include "features/home/prayer_grid/prayer_grid_card.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/shell/desktop_sidebar.h"
#include "platform/prayer_calc/test_support/reference_prayer_days.h"
#include "testing/fake_clock.h"
#include "testing/kept_renders.h"

#include <gtest/gtest.h>

#include <QLabel>

#include <algorithm>

namespace {

void chooseCity(Preferences& p, const char* code, int id, const QString& name, const char* country) {
    p.setString(QStringLiteral("selected_city_code"), QString::fromLatin1(code));
    p.setInt(QStringLiteral("selected_city_id"), id);
    p.setString(QStringLiteral("selected_city_name_ar"), name);
    p.setString(QStringLiteral("selected_country_code"), QString::fromLatin1(country));
}

}  // namespace

// On a computer that keeps UTC, Waitangi's day straddles midnight: at 23:50
// its dhuhr has passed minutes ago and its asr is four hours ahead, not
// tomorrow's fajr thirteen hours away. Home counts to the nearest prayer.
TEST(PrayerZonesApp, HomeCountsToTheNearestPrayerOfACityFarFromTheComputersZone) {
    const QDateTime now(QDate(2026, 5, 21), QTime(23, 50), Qt::UTC);
    FakeClock clock(now);
    AssembledApp::Options options;
    options.preferences = [](Preferences& p) {
        chooseCity(p, "NZ.WAITANGI", 11708, QStringLiteral("Waitangi"), "NZ");
        p.setString(QStringLiteral("calculation_method"), QStringLiteral("MWL"));
    };
    AssembledApp app(options);
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && prayers.nextPrayerTime.value(); }, 15000));
    ASSERT_EQ(prayers.selectedCity.value()->cityCode, QStringLiteral("NZ.WAITANGI"));
    const reference_prayer_times::Parameters mwl{18, 17, 0, 1, {0, 0, 1, 0, 0, 0}};
    const auto around = reference_prayer_times::prayersAround(*prayers.selectedCity.value()->lat,
                                                              *prayers.selectedCity.value()->lng, now.date(), mwl);
    const auto next =
        std::find_if(around.begin(), around.end(), [&](const auto& p) { return p.second > now.toSecsSinceEpoch(); });
    ASSERT_NE(next, around.end());
    EXPECT_TRUE(
        AssembledApp::waitFor([&] { return prayers.nextPrayerTime.value()->toSecsSinceEpoch() == next->second; }, 4000))
        << prayers.nextPrayerTime.value()->toString(Qt::ISODate).toStdString();
    EXPECT_EQ(prayers.nextPrayer.value(), PrayerName::asr);
    EXPECT_LT(now.secsTo(*prayers.nextPrayerTime.value()), 5 * 3600);
    // The grid names each prayer for the day it falls on here: dhuhr came
    // on this Thursday, so it is not Friday's «الجمعة»; asr to isha fall on
    // Friday morning and say so.
    auto* grid = app.home()->findChild<PrayerGridCard*>();
    ASSERT_NE(grid, nullptr);
    const auto cellText = [&](const char* cell, const char* part) {
        auto* c = grid->findChild<QWidget*>(QString::fromLatin1(cell));
        auto* l = c ? c->findChild<QLabel*>(QString::fromLatin1(part)) : nullptr;
        return l ? l->text() : QString();
    };
    EXPECT_EQ(cellText("cell.dhuhr", "name"), QStringLiteral("الظهر"));
    EXPECT_EQ(cellText("cell.dhuhr", "dayMark"), QString());
    for (const char* cell : {"cell.asr", "cell.maghrib", "cell.isha"})
        EXPECT_EQ(cellText(cell, "dayMark"), QStringLiteral("غدًا")) << cell;
    // The sidebar's list of the same times marks the same days.
    auto* sidebar = app.shell()->findChild<DesktopSidebarPrayers*>();
    ASSERT_NE(sidebar, nullptr);
    const QStringList rows = sidebar->rowTexts();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_FALSE(rows[2].contains(QStringLiteral("غدًا"))) << rows[2].toStdString();
    for (int row : {3, 4, 5}) EXPECT_TRUE(rows[row].contains(QStringLiteral("غدًا"))) << rows[row].toStdString();
    app.keep(QStringLiteral("h141"), QStringLiteral("waitangi_on_utc"));
}

// Every time the program shows is the computer's clock. With Toronto chosen
// on a computer that keeps UTC, the notices say so beside their times and
// never claim Toronto's local time.
TEST(PrayerZonesApp, NoticesSayTheTimesAreTheComputersWhenTheCityKeepsAnotherClock) {
    FakeClock clock(QDateTime(QDate(2026, 5, 21), QTime(0, 30), Qt::UTC));
    AssembledApp::Options options;
    options.preferences = [](Preferences& p) { chooseCity(p, "CA.TORONTO", 2486, QStringLiteral("تورنتو"), "CA"); };
    AssembledApp app(options);
    ASSERT_TRUE(app.untilHome());
    app.firstFrame();
    auto& prayers = Registry::instance().find<PrayerTimesController>();
    ASSERT_TRUE(AssembledApp::waitFor([&] { return prayers.isReady() && !prayers.isScheduleInFlight(); }, 15000));
    const QMap<QDateTime, AdhanCopy> copies = NotificationService::instance().adhanCopies();
    ASSERT_FALSE(copies.isEmpty());
    for (const AdhanCopy& copy : copies) {
        EXPECT_FALSE(copy.body.contains(QStringLiteral("حسب التوقيت المحلي"))) << copy.body.toStdString();
        if (copy.body.contains(QStringLiteral("الإقامة الساعة"))) {
            EXPECT_EQ(copy.body.count(QStringLiteral("بتوقيت جهازك")), 1) << copy.body.toStdString();
        }
    }
}

// Home says once that its times are the computer's, only where the city
// keeps another clock: Toronto on a computer that keeps UTC, and not
// Reykjavik, which keeps UTC itself.
TEST(PrayerZonesApp, HomeSaysTheTimesAreTheComputersOnlyWhereTheClocksDiffer) {
    struct Case {
        const char* code;
        int id;
        QString name;
        const char* country;
        bool note;
    };
    const Case cases[] = {
        {"CA.TORONTO", 2486, QStringLiteral("تورنتو"), "CA", true},
        {"IS.REYKJAVIK", 6344, QStringLiteral("ريكيافيك"), "IS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FakeClock clock(QDateTime(QDate(2026, 5, 21), QTime(10, 0), Qt::UTC));
        AssembledApp::Options options;
        options.preferences = [&c](Preferences& p) { chooseCity(p, c.code, c.id, c.name, c.country); };
        AssembledApp app(options);
        ASSERT_TRUE(app.untilHome());
        app.firstFrame();
        auto& prayers = Registry::instance().find<PrayerTimesController>();
        ASSERT_TRUE(
            AssembledApp::waitFor([&] { return prayers.isReady() && prayers.selectedDayPrayers.value(); }, 15000));
        ASSERT_EQ(prayers.selectedCity.value()->cityCode, QString::fromLatin1(c.code));
        auto* grid = app.window().findChild<PrayerGridCard*>();
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->deviceClockNote(), c.note ? QStringLiteral("المواقيت بتوقيت جهازك") : QString());
        AssembledApp::pump(1500);
        if (c.note && kept_renders::enabled())
            kept_renders::keep(grid->grab().toImage(), QStringLiteral("h141"), QStringLiteral("toronto_on_utc_grid"));
    }
}
