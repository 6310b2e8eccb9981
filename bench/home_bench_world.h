/*
 * Sets up the state the home screen benchmarks run over and takes it down again. The constructor
 * fills the process-wide registry and preferences instance and ends with the light theme applied;
 * the destructor empties both. Since that state belongs to the process, two such objects must not
 * overlap, and widgets built over one should be destroyed before it.
 */
#pragma once

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_controller.h"
#include "ui/theme/app_fonts.h"
#include "ui/theme/app_theme.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"

#include <QCoreApplication>
#include <QDir>

#include <memory>

// What the home benchmarks run over: the settings store and a ready
// prayer-times controller.
namespace bench_home {

// A settings store and a prayer-times controller over fixed days, in
// Tripoli time at 13:00 on a Tuesday, ready as the splash leaves them.
class HomeBenchWorld {
public:
    HomeBenchWorld() {
        qputenv("TZ", "Africa/Tripoli");
        tzset();
        Registry::instance().clear();
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("preferences.json")));
        // Set before the reminder settings load below, which reach the store through
        // Preferences::instance().
        Preferences::setInstance(prefs.get());
        appearance = std::make_shared<AppearanceSettings>();
        appearance->setPlatformBrightnessSource([] { return false; });
        appearance->load(*prefs);
        Registry::instance().put<AppearanceSettings>(appearance);
        alerts = std::make_shared<PrayerAlertSettings>();
        alerts->load(*prefs);
        Registry::instance().put<PrayerAlertSettings>(alerts);
        reminders = std::make_shared<ReminderSettings>();
        reminders->load(Preferences::instance());
        Registry::instance().put<ReminderSettings>(reminders);
        settings = std::make_shared<SettingsController>();
        Registry::instance().put<SettingsController>(settings);
        settings->onInit();
        testing_support::awaitTask(settings->ready());
        auto source = std::make_shared<FakePrayerTimesSource>();
        // The clock starts at 13:00, between the 12:30 and 15:45 given here, which leaves 2 h 45
        // min, or 9,900 ticks of one second, until the next time.
        source->everyDay =
            makeDay(QDate(2026, 3, 10), QStringLiteral("05:10"), QStringLiteral("06:35"), QStringLiteral("12:30"),
                    QStringLiteral("15:45"), QStringLiteral("18:20"), QStringLiteral("19:40"));
        source->saved =
            makeCity(7, QStringLiteral("LY"), QStringLiteral("LY.TRIPOLI"), QStringLiteral("طرابلس"), 32.9, 13.18);
        controller = std::make_shared<PrayerTimesController>(source, prefs.get());
        PrayerTimesController::registerController(controller);
        testing_support::awaitTask(controller->ready());
        controller->onClose();  // the bench drives the ticks itself
        HomeLayoutController::ensureRegistered();
        testing_support::awaitTask(Registry::instance().find<HomeLayoutController>().load());
        // The assets are looked up beside the executable; applicationDirPath() needs an
        // application object to exist by then.
        const QString assets = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("data/assets"));
        AppFonts::install(assets);
        applyAppTheme(lightTheme());
    }
    ~HomeBenchWorld() {
        // The controller was given a raw pointer to the preferences, so it is let go while they
        // still exist. The global pointer is cleared last, before the member it points to is
        // destroyed.
        controller.reset();
        Registry::instance().clear();
        settings.reset();
        Preferences::setInstance(nullptr);
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(13, 0))};
    // Members are destroyed in reverse order, so the preferences go before the folder their file
    // lies in, and the settings objects loaded from them go earlier still.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AppearanceSettings> appearance;
    std::shared_ptr<PrayerAlertSettings> alerts;
    std::shared_ptr<ReminderSettings> reminders;
    std::shared_ptr<SettingsController> settings;
    std::shared_ptr<PrayerTimesController> controller;
};

}  // namespace bench_home
