#include "app/test_support/assembled_app.h"

#include "features/prayer_times/prayer_times_controller.h"
#include "platform/prayer_calc/test_support/reference_prayer_days.h"
#include "testing/fake_clock.h"

#include <gtest/gtest.h>

#include <algorithm>

// On a computer that keeps UTC, Waitangi's day straddles midnight: at 23:50
// its dhuhr has passed minutes ago and its asr is four hours ahead, not
// tomorrow's fajr thirteen hours away. Home counts to the nearest prayer.
TEST(PrayerZonesApp, HomeCountsToTheNearestPrayerOfACityFarFromTheComputersZone) {
    const QDateTime now(QDate(2026, 5, 21), QTime(23, 50), Qt::UTC);
    FakeClock clock(now);
    AssembledApp::Options options;
    options.preferences = [](Preferences& p) {
        p.setString(QStringLiteral("selected_city_code"), QStringLiteral("NZ.WAITANGI"));
        p.setInt(QStringLiteral("selected_city_id"), 11708);
        p.setString(QStringLiteral("selected_city_name_ar"), QStringLiteral("Waitangi"));
        p.setString(QStringLiteral("selected_country_code"), QStringLiteral("NZ"));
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
    app.keep(QStringLiteral("h141"), QStringLiteral("waitangi_on_utc"));
}
