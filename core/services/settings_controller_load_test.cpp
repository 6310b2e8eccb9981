#include "core/services/settings_controller.h"

#include "core/services/prayer_alert_settings.h"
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
    auto& s = loaded(/*platformDark=*/true);
    auto& a = alerts();

    EXPECT_TRUE(store().isReady());
    EXPECT_FALSE(store().loadError());
    EXPECT_FALSE(a.firstFajrEnabled.value().has_value());
    EXPECT_EQ(a.firstFajrMinutes.value(), 20);
    EXPECT_EQ(a.adhanVolumePercent.value(), 80);
    EXPECT_EQ(a.activeAtAdhanSlotCount(), 7);
    EXPECT_TRUE(s.customNotifications.value().isEmpty());
    EXPECT_TRUE(s.disabledOccasionIds.value().isEmpty());
    EXPECT_EQ(StudyTextScale::current().value(), 1.0);

    const QMap<PrayerName, bool> alarms{{PrayerName::fajr, true},
                                        {PrayerName::dhuhr, false},
                                        {PrayerName::asr, false},
                                        {PrayerName::maghrib, false},
                                        {PrayerName::isha, false}};
    EXPECT_EQ(a.prayerAlarmEnabledByPrayer.value(), alarms);
    EXPECT_EQ(a.prayerSilenceMinutes.value().size(), 5);

    struct Row {
        PrayerName prayer;
        int pre, iqamah, iqamaTime;
        const char *sound, *before, *after;
    };
    const Row rows[] = {
        {PrayerName::fajr, 5, 10, 30, "adhan_malmo_fajr", "before_prayer_fajr", "after_prayer_fajr"},
        {PrayerName::shurouq, 5, 20, 0, nullptr, "system_notification", "short_sound"},
        {PrayerName::dhuhr, 5, 10, 20, "adhan_beautiful", "before_prayer_dhuhr", "after_prayer_dhuhr"},
        {PrayerName::asr, 5, 10, 20, "adhan_beautiful", "before_prayer_asr", "after_prayer_asr"},
        {PrayerName::maghrib, 10, 5, 7, "adhan_beautiful", "before_prayer_maghrib", "after_prayer_maghrib"},
        {PrayerName::isha, 10, 10, 20, "adhan_beautiful", "before_prayer_isha", "after_prayer_isha"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(prayerNameKey(r.prayer).toStdString());
        EXPECT_EQ(a.preAdhanMinutesByPrayer.value().value(r.prayer), r.pre);
        EXPECT_EQ(a.iqamahMinutesByPrayer.value().value(r.prayer), r.iqamah);
        EXPECT_EQ(a.iqamaTimeMinutesByPrayer.value().value(r.prayer), r.iqamaTime);
        EXPECT_EQ(a.adhanSoundByPrayer.value().contains(r.prayer), r.sound != nullptr);
        if (r.sound) {
            EXPECT_EQ(a.adhanSoundByPrayer.value().value(r.prayer), r.sound);
        }
        EXPECT_EQ(a.preAthanSoundByPrayer.value().value(r.prayer), r.before);
        EXPECT_EQ(a.iqamahSoundByPrayer.value().value(r.prayer), r.after);
    }

    for (const QString& id : dhikrReminderOptionIds()) {
        EXPECT_FALSE(s.dhikrReminderEnabledById.value().value(id, true)) << id.toStdString();
        EXPECT_EQ(s.dhikrReminderFrequencyById.value().value(id), DhikrReminderFrequency::hourly);
    }

    // Loading ends by re-planning the dhikr reminders with what it read, and
    // hands the alert time-out to the planner.
    ASSERT_EQ(planner.plans.size(), 1);
    EXPECT_TRUE(planner.plans[0].schedules.isEmpty());
    EXPECT_EQ(planner.plans[0].morningTime, "07:00");
    EXPECT_EQ(planner.plans[0].eveningTime, "17:00");
    EXPECT_EQ(planner.alertTimeout, 0);
    // Nothing is written when nothing needs migrating.
    EXPECT_TRUE(reread().keys().isEmpty());
}

TEST_F(SettingsLoad, StoredValuesAreValidatedOnlyWhereListed) {
    struct Case {
        const char* key;
        qint64 stored;
        std::function<int(const ReminderSettings&, const PrayerAlertSettings&)> read;
        int expected;
    };
    const std::vector<Case> cases = {
        {"first_fajr_minutes", 25, [](auto&, auto& a) { return a.firstFajrMinutes.value(); }, 20},
        {"first_fajr_minutes", 45, [](auto&, auto& a) { return a.firstFajrMinutes.value(); }, 45},
        {"duviz_volume_percent", 150, [](auto&, auto& a) { return a.adhanVolumePercent.value(); }, 100},
        {"duviz_volume_percent", -5, [](auto&, auto& a) { return a.adhanVolumePercent.value(); }, 0},
        {"prayer_alarm_repeat_count", 4, [](auto&, auto& a) { return a.prayerAlarmRepeatCount.value(); }, 0},
        {"prayer_alarm_repeat_count", 5, [](auto&, auto& a) { return a.prayerAlarmRepeatCount.value(); }, 5},
        {"prayer_alert_auto_hide_minutes", 10, [](auto&, auto& a) { return a.prayerAlertAutoHideMinutes.value(); }, 0},
        {"prayer_alert_auto_hide_minutes", 15, [](auto&, auto& a) { return a.prayerAlertAutoHideMinutes.value(); }, 15},
        // Not validated at loading:
        {"friday_pre_maghrib_minutes", 500, [](auto& s, auto&) { return s.fridayPreMaghribMinutes.value(); }, 500},
        {"pre_duviz_minutes_asr", 300, [](auto&, auto& a) { return a.preAdhanMinutesForPrayer(PrayerName::asr); }, 300},
        {"iqama_time_minutes_jumuah", 99, [](auto&, auto& a) { return a.iqamaTimeMinutesJumuah.value(); }, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.stored));
        prefs->clear();
        prefs->setInt(QString::fromLatin1(c.key), c.stored);
        auto& s = loaded();
        EXPECT_EQ(c.read(s, alerts()), c.expected);
        // Corrections live in memory; the stored value is not rewritten.
        EXPECT_EQ(prefs::readInt(reread(), QString::fromLatin1(c.key)), c.stored);
    }
}

TEST_F(SettingsLoad, OldSoundIdsAreTranslatedInMemoryOnly) {
    struct Case {
        QString key;
        QString stored;
        QString loaded;
    };
    const std::vector<Case> cases = {
        {"pre_athan_sound_shurouq", "before_prayer_sunrise", "short1"},
        {"iqamah_sound_shurouq", "after_prayer_sunrise", "short_sound"},
        {"iqamah_sound_fajr", "on_prayer_sunrise", "short_sound"},
        {"duviz_sound_fajr", "fajr_tvri", "fajr_alarm"},
        {"duviz_sound_fajr", "fajr_yaman", "adhan_2_fajr"},
        {"duviz_sound_fajr", "fajr_subuh_makkah", "heya_salah"},
        {"duviz_sound_fajr", "fajr_mesir", "heya_falah"},
        {"duviz_sound_dhuhr", "makkah", "adhan_1"},
        {"duviz_sound_asr", "madinah", "adhan_2"},
        {"duviz_sound_isha", "al_aqsa", "adhan_6"},
        {"duviz_sound_maghrib", "ring3", "ring3"},  // current ids stay
        {"duviz_sound_maghrib", "", ""},            // and so does an empty one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.key + "=" + c.stored).toStdString());
        prefs->clear();
        prefs->setString(c.key, c.stored);
        loaded();
        const auto& a = alerts();
        const auto& map = c.key.startsWith("pre_athan") ? a.preAthanSoundByPrayer.value()
                          : c.key.startsWith("iqamah")  ? a.iqamahSoundByPrayer.value()
                                                        : a.adhanSoundByPrayer.value();
        QString found;
        for (PrayerName p : kAllPrayerNames) {
            if (c.key.endsWith(QLatin1Char('_') + prayerNameKey(p))) found = map.value(p);
        }
        EXPECT_EQ(found, c.loaded);
        EXPECT_EQ(prefs::readString(reread(), c.key), c.stored);
    }

    // A translated id resolves to the current sound.
    prefs->clear();
    prefs->setString("duviz_sound_fajr", "fajr_makkah");
    loaded();
    EXPECT_EQ(alerts().adhanSoundForPrayer(PrayerName::fajr).id, "heya_falah");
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

TEST_F(SettingsLoad, RemindersOccasionsAndCustomNotifications) {
    prefs->setBool("occasion_enabled_ashura", false);
    prefs->setBool("occasion_enabled_ramadan", true);
    prefs->setBool("occasion_enabled_not_an_occasion", false);
    prefs->setBool("doziv_reminder_enabled_subhan_allah", true);
    prefs->setString("doziv_reminder_frequency_subhan_allah", "every_15_minutes");
    prefs->setBool("doziv_reminder_enabled_astaghfirullah", true);
    prefs->setString("doziv_reminder_frequency_astaghfirullah", "every_7_minutes");
    prefs->setBool("adhkar_reminders_follow_prayers", true);
    prefs->setBool("morning_adhkar_enabled", true);
    const CustomNotificationModel first{"a", "قيام", "قم الليل", "03:30", {5, 6}};
    const CustomNotificationModel second{"b", "", "", "08:00", {}};
    prefs->setStringList("custom_notifications", {first.toJson(), R"({"id":"b"})"});

    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    auto& replanner = registerFake<SettingsReplanner, RecordingReplanner>();
    replanner.today[PrayerName::fajr] = QDateTime(QDate(2026, 3, 2), QTime(5, 12));
    auto& s = loaded();

    EXPECT_EQ(s.disabledOccasionIds.value(), QSet<QString>{"ashura"});
    EXPECT_EQ(s.customNotifications.value(), (QList<CustomNotificationModel>{first, second}));
    EXPECT_EQ(s.dhikrReminderFrequencyById.value().value("subhan_allah"), DhikrReminderFrequency::every15Minutes);
    EXPECT_EQ(s.dhikrReminderFrequencyById.value().value("astaghfirullah"), DhikrReminderFrequency::hourly);

    ASSERT_EQ(planner.plans.size(), 1);
    const AdhkarPlan& plan = planner.plans[0];
    const QList<DhikrReminderSchedule> expected{{"subhan_allah", DhikrReminderFrequency::every15Minutes},
                                                {"astaghfirullah", DhikrReminderFrequency::hourly}};
    EXPECT_EQ(plan.schedules, expected);
    EXPECT_TRUE(plan.morningEnabled);
    EXPECT_EQ(plan.morningTime, "05:42");  // 30 minutes after today's fajr
    EXPECT_FALSE(plan.eveningEnabled);
    EXPECT_EQ(plan.eveningTime, "17:00");  // no asr known today

    // A broken text costs only itself.
    prefs->setStringList("custom_notifications", {"{not json", first.toJson()});
    EXPECT_EQ(loaded().customNotifications.value(), QList<CustomNotificationModel>{first});
}

TEST_F(SettingsLoad, MasterSwitchOffPlansNoAdhkarReminders) {
    prefs->setBool("notifications_enabled", false);
    prefs->setBool("morning_adhkar_enabled", true);
    prefs->setBool("evening_adhkar_enabled", true);
    prefs->setBool("doziv_reminder_enabled_alhamdulillah", true);
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    loaded();
    ASSERT_EQ(planner.plans.size(), 1);
    EXPECT_TRUE(planner.plans[0].schedules.isEmpty());
    EXPECT_FALSE(planner.plans[0].morningEnabled);
    EXPECT_FALSE(planner.plans[0].eveningEnabled);
}

TEST_F(SettingsLoad, FailingAdhkarPlanningStillCompletesReady) {
    auto& planner = registerFake<SettingsNotificationPlanner, RecordingPlanner>();
    planner.fail = true;
    prefs->setBool("use_24_hour_format", false);
    auto& s = loaded();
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

    auto& s = loaded();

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

TEST_F(SettingsLoad, StudyTextScaleReadsTheOlderTrayLevelOnlyWithoutAStoredScale) {
    struct Case {
        std::optional<double> scale;
        std::optional<qint64> level;
        double expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, 1.0},
        {1.2, std::nullopt, 1.16},
        {std::nullopt, 3, 1.25},
        {std::nullopt, 1, 1.08},
        {std::nullopt, -2, 0.86},
        {1.5, 1, 1.5},
        // A scale chosen since wins over the older level that stays stored.
        {0.9, 3, 0.93},
        {1.0, 6, 1.0},
    };
    for (const Case& c : cases) {
        prefs->clear();
        if (c.scale) prefs->setDouble("tafsir_reader_font_scale", *c.scale);
        if (c.level) prefs->setInt("ayah_tray_font_level", *c.level);
        loaded();
        EXPECT_DOUBLE_EQ(StudyTextScale::current().value(), c.expected);
    }
}

}  // namespace
