/*
 * Carries a controller test from a clean registry to a loaded controller and back. SetUp builds
 * the settings groups over a temporary preferences file, registers them and the fakes, and
 * prepares a source with fixed times and Tripoli as the saved city. A test then adjusts the fakes'
 * fields and calls start(), which waits for the first load; settle() and tickAt() move it on from
 * there. TearDown closes the controller before it takes the rest apart.
 */
#pragma once

// The settings groups loaded and the store's loading done, the fakes of prayer_times_fakes.h registered, a
// fake clock in a fixed time zone, and a controller started over them.

#include "core/services/registry.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "core/services/settings_controller.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/test_support/prayer_times_fakes.h"
#include "platform/prefs/preferences.h"
#include "testing/await_task.h"
#include "testing/fake_clock.h"
#include "testing/temp_dir.h"
#include "testing/zone_scope.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

class PrayerTimesFixture : public ::testing::Test {
protected:
    static inline const QDate kTuesday{2026, 3, 10};
    static inline const QDate kFriday{2026, 3, 13};

    static QDateTime at(const QDate& date, int h, int m, int s = 0) { return QDateTime(date, QTime(h, m, s)); }
    static QDateTime at(int h, int m, int s = 0) { return at(kTuesday, h, m, s); }

    void SetUp() override {
        // The registry is shared by all tests in the process, so leftovers of an earlier one must
        // go first.
        Registry::instance().clear();
        prefs = std::make_unique<Preferences>(dir.file(QStringLiteral("preferences.json")));
        Preferences::setInstance(prefs.get());
        prefs->setBool(QStringLiteral("onboarding_complete"), true);  // past the first start

        appearance = std::make_shared<AppearanceSettings>();
        // A fixed answer keeps the tests independent of the desktop's theme.
        appearance->setPlatformBrightnessSource([] { return false; });
        appearance->load(*prefs);
        Registry::instance().put<AppearanceSettings>(appearance);
        alerts = std::make_shared<PrayerAlertSettings>();
        alerts->load(*prefs);
        Registry::instance().put<PrayerAlertSettings>(alerts);
        reminders = std::make_shared<ReminderSettings>();
        reminders->load(*prefs);
        Registry::instance().put<ReminderSettings>(reminders);
        settings = std::make_shared<SettingsController>();
        Registry::instance().put<SettingsController>(settings);
        settings->onInit();
        QCoro::waitFor(settings->ready());

        pass = registerFake<PrayerPlanningPass, RecordingPlanningPass>();
        adhan = registerFake<InAppAdhanStarter, RecordingAdhanStarter>();
        location = registerFake<LocationProvider, FakeLocationProvider>();

        // The source is not registered; start() passes it to the controller.
        source = std::make_shared<FakePrayerTimesSource>();
        source->everyDay = makeDay(kTuesday, QStringLiteral("05:10"), QStringLiteral("06:35"), QStringLiteral("12:30"),
                                   QStringLiteral("15:45"), QStringLiteral("18:20"), QStringLiteral("19:40"));
        source->saved = tripoli;
    }

    void TearDown() override {
        // Closed while the settings and fakes are still registered.
        if (controller) controller->onClose();
        controller.reset();
        Registry::instance().clear();
        settings.reset();
        reminders.reset();
        appearance.reset();
        // The shared instance is a raw pointer, so it is cleared before prefs is destroyed with
        // the fixture.
        Preferences::setInstance(nullptr);
    }

    template <typename Interface, typename Fake>
    std::shared_ptr<Fake> registerFake() {
        auto fake = std::make_shared<Fake>();
        // Stored under the interface but returned as the fake, so the test can reach its fields.
        Registry::instance().put<Interface>(std::static_pointer_cast<Interface>(fake));
        return fake;
    }

    // A controller registered as the application does it, its first load done.
    PrayerTimesController& start() {
        controller = std::make_shared<PrayerTimesController>(source, prefs.get());
        PrayerTimesController::registerController(controller);
        awaitTask(controller->ready());
        return *controller;
    }

    // Lets queued work (finished futures, zero timers) run.
    static void settle(int ms = 30) {
        // A nested event loop runs for the given time, so coroutines resume and timers fire within
        // it.
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // What the one-second timer does, at that moment.
    void tickAt(const QDateTime& now) {
        // No real second passes: the clock jumps and the countdown is updated by a direct call.
        clock.set(now);
        controller->updateCountdown();
    }

    // Declared before the clock, whose 13:00 is local time and so needs the zone in force when it
    // is built.
    ZoneScope zone{"Africa/Tripoli"};
    FakeClock clock{at(13, 0)};
    // Outlives prefs, whose file lies in it, since members are destroyed in reverse order.
    TempDir dir;
    std::unique_ptr<Preferences> prefs;
    std::shared_ptr<AppearanceSettings> appearance;
    std::shared_ptr<PrayerAlertSettings> alerts;
    std::shared_ptr<ReminderSettings> reminders;
    std::shared_ptr<SettingsController> settings;
    std::shared_ptr<RecordingPlanningPass> pass;
    std::shared_ptr<RecordingAdhanStarter> adhan;
    std::shared_ptr<FakeLocationProvider> location;
    std::shared_ptr<FakePrayerTimesSource> source;
    std::shared_ptr<PrayerTimesController> controller;
    CityModel tripoli =
        makeCity(7, QStringLiteral("LY"), QStringLiteral("LY.TRIPOLI"), QStringLiteral("طرابلس"), 32.9, 13.18);
};
