#include "core/services/settings_controller.h"

#include "core/services/study_text_scale.h"
#include "core/services/test_support/settings_fixture.h"
#include "testing/debug_capture.h"
#include "platform/prefs/tolerant_read.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

namespace {

using SettingsLoad = SettingsFixture;

TEST_F(SettingsLoad, EmptyStoreGivesTheDefaults) {
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    loaded(/*platformDark=*/true);

    EXPECT_TRUE(store().isReady());
    EXPECT_FALSE(store().loadError());
    EXPECT_EQ(StudyTextScale::current().value(), 1.0);

    // Loading ends by re-planning the dhikr reminders with what the group read.
    ASSERT_EQ(planner.plans.size(), 1);
    EXPECT_TRUE(planner.plans[0].schedules.isEmpty());
    EXPECT_EQ(planner.plans[0].morningTime, "07:00");
    EXPECT_EQ(planner.plans[0].eveningTime, "17:00");
    // Nothing is written when nothing needs migrating.
    EXPECT_TRUE(reread().keys().isEmpty());
}

TEST_F(SettingsLoad, ValueOfWrongTypeIsSkippedAndLoadingGoesOn) {
    prefs->setString("dark_oled", "yes");  // early key
    prefs->setBool("notif_fajr", false);   // keys read long after it
    prefs->setBool("notif_isha", false);
    prefs->setInt("duviz_volume_percent", 40);
    prefs->setInt("notifications_enabled", 1);  // another wrong type, later on
    prefs->setString("doziv_reminder_frequency_allahu_akbar", "twice_daily");
    DebugCapture debug;

    auto& s = loaded();
    auto& a = alerts();

    EXPECT_TRUE(store().isReady());
    EXPECT_FALSE(store().loadError());
    EXPECT_TRUE(appearance().darkOled.value());
    EXPECT_TRUE(a.notificationsEnabled.value());
    EXPECT_FALSE(a.notifFajr.value());
    EXPECT_FALSE(a.notifIsha.value());
    EXPECT_EQ(a.adhanVolumePercent.value(), 40);
    EXPECT_EQ(s.dhikrReminderFrequencyById.value().value("allahu_akbar"), DhikrReminderFrequency::twiceDaily);
    EXPECT_EQ(debug.count("[Preferences] \"dark_oled\""), 1);
    EXPECT_EQ(debug.count("[Preferences] \"notifications_enabled\""), 1);
    // The bad value is left for the user's next choice to replace.
    EXPECT_EQ(prefs::readString(reread(), "dark_oled"), QString("yes"));
}

TEST_F(SettingsLoad, FailingAdhkarPlanningStillCompletesReady) {
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    planner.fail = true;
    prefs->setBool("use_24_hour_format", false);
    loaded();
    EXPECT_TRUE(store().isReady());
    EXPECT_FALSE(store().loadError());
    EXPECT_FALSE(appearance().use24HourFormat.value());
}

TEST_F(SettingsLoad, UnreadableStoreLoadsDefaultsAndLeavesThePathAlone) {
    // A folder where the file should be: the store cannot be read at all,
    // so it runs on defaults in memory and never writes there.
    const QString path = dir.file("blocked");
    ASSERT_TRUE(QDir().mkpath(path));
    Preferences blocked(path);
    Preferences::setInstance(&blocked);
    DebugCapture debug;

    loaded();

    EXPECT_TRUE(store().isReady());
    EXPECT_FALSE(store().loadError());
    EXPECT_FALSE(debug.contains("[uncaught] "));
    EXPECT_EQ(appearance().themeMode.value(), "system");
    EXPECT_EQ(blocked.loadProblem(), Preferences::LoadProblem::cannotSave);
    appearance().setThemeMode("dark");
    EXPECT_EQ(appearance().themeMode.value(), "dark");
    EXPECT_TRUE(QFileInfo(path).isDir());
    Preferences::setInstance(prefs.get());
}

TEST_F(SettingsLoad, ReadyWaitsForLoading) {
    SettingsController s;
    bool completed = false;
    auto waiter = [](SettingsController& store, bool& done) -> QCoro::Task<void> {
        co_await store.ready();
        done = true;
    }(s, completed);
    EXPECT_FALSE(completed);
    s.onInit();
    QCoro::waitFor(waiter);
    EXPECT_TRUE(completed);
    // Awaiting after completion returns at once.
    QCoro::waitFor(s.ready());
}

TEST_F(SettingsLoad, StudyTextScaleTakesTheLargerSizeUntilOneIsChosen) {
    struct Case {
        std::optional<double> scale;
        std::optional<qint64> level;
        bool chosen;
        double expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, false, 1.0},
        {1.2, std::nullopt, false, 1.16},
        {std::nullopt, 3, false, 1.25},
        {std::nullopt, 1, false, 1.08},
        {std::nullopt, -2, false, 0.86},
        {1.5, 1, false, 1.5},
        {1.0, 6, false, 1.5},
        // A scale chosen since wins over the older level that stays stored.
        {0.9, 3, true, 0.93},
        {1.0, 6, true, 1.0},
    };
    for (const Case& c : cases) {
        prefs->clear();
        if (c.scale) prefs->setDouble("tafsir_reader_font_scale", *c.scale);
        if (c.level) prefs->setInt("ayah_tray_font_level", *c.level);
        if (c.chosen) prefs->setBool(QString::fromLatin1(StudyTextScale::kChosenKey), true);
        loaded();
        EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), c.expected);
    }
}

}  // namespace
