/*
 * Runs the program's binding on a registry and checks, by looking services up by type, which
 * object answers, whether it is built yet and whether it survives a second run or a removal. Most
 * checks compare addresses, because two types or two look-ups must often lead to one object. The
 * binding tests work inside an AppScope, while the watch observer's test fills and empties the
 * process-wide registry by hand.
 */
#include "app/global_binding.h"
#include "app/test_support/app_scope.h"
#include "app/watch_sync_lifecycle_observer.h"
#include "core/notifications/inert_services.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "data/database/database_helper.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/adhan/adhan_voice_store.h"
#include "features/adhan/in_app_adhan.h"
#include "features/home/layout/home_layout_controller.h"
#include "features/prayer_times/prayer_alert_planning_pass.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "platform/paths/app_paths.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

namespace {

// The test framework makes a new fixture for each test, so each one binds its services inside an
// AppScope of its own.
class GlobalBindingTest : public ::testing::Test {
protected:
    AppScope scope;
};

TEST_F(GlobalBindingTest, EachServiceIsFoundByItsTypeAndASecondRunKeepsIt) {
    GlobalBinding::dependencies();
    auto& r = Registry::instance();

    // The check is a function so that it runs in the loop below, next to the type name that a
    // failure prints.
    struct Row {
        const char* type;
        std::function<bool()> holds;
    };
    // isBuilt is asked where the binding itself must have made the object, since find would build
    // a lazy entry and hide the difference. The repository is asked only whether it is registered,
    // because it is built on demand.
    const Row rows[] = {
        {"DatabaseHelper", [&] { return &r.find<DatabaseHelper>() == &DatabaseHelper::instance(); }},
        {"NotificationService", [&] { return &r.find<NotificationService>() == &NotificationService::instance(); }},
        {"PrayerTimesRepository", [&] { return r.isRegistered<PrayerTimesRepository>(); }},
        {"SettingsController", [&] { return r.isBuilt<SettingsController>(); }},
        {"AdhanVoiceStore", [&] { return &r.find<AdhanVoiceStore>() == &AdhanVoiceStore::instance(); }},
        {"AdhanVoiceInstaller",
         [&] {
             // Both sides are compared as the interface type: a base part can sit at another
             // address than the whole object, so equality here means one object behind two
             // registrations.
             return &r.find<AdhanVoiceInstaller>() == static_cast<AdhanVoiceInstaller*>(&AdhanVoiceStore::instance());
         }},
        {"InAppAdhanStarter", [&] { return dynamic_cast<InAppAdhan*>(&r.find<InAppAdhanStarter>()) != nullptr; }},
        {"PrayerPlanningPass",
         [&] { return dynamic_cast<PrayerAlertPlanningPass*>(&r.find<PrayerPlanningPass>()) != nullptr; }},
        {"PrayerWatchSync", [&] { return r.isBuilt<PrayerWatchSync>(); }},
        {"PrayerTimesController", [&] { return r.isBuilt<PrayerTimesController>(); }},
        {"SettingsReplanner",
         [&] {
             // The controller answers under a second type as well; there is no separate replanner.
             return &r.find<SettingsReplanner>() == static_cast<SettingsReplanner*>(&r.find<PrayerTimesController>());
         }},
        {"HomeLayoutController", [&] { return r.isBuilt<HomeLayoutController>(); }},
        // One reminder planner answers the settings store's planning calls.
        {"SettingsNotificationPlanner",
         [&] {
             return &r.find<SettingsNotificationPlanner>() ==
                    static_cast<SettingsNotificationPlanner*>(&r.find<ReminderPlanner>());
         }},
        {"SettingsReminderPlanner",
         [&] {
             return &r.find<SettingsReminderPlanner>() ==
                    static_cast<SettingsReminderPlanner*>(&r.find<ReminderPlanner>());
         }},
        {"SettingsNotificationUpkeep", [&] { return r.isBuilt<SettingsNotificationUpkeep>(); }},
    };
    // An expectation does not stop the loop, so one run names all the rows that fail.
    for (const Row& row : rows) EXPECT_TRUE(row.holds()) << row.type;

    // Running again builds no second instance of anything.
    auto* settings = &r.find<SettingsController>();
    auto* prayer = &r.find<PrayerTimesController>();
    auto* pass = &r.find<PrayerPlanningPass>();
    auto* starter = &r.find<InAppAdhanStarter>();
    auto* home = &r.find<HomeLayoutController>();
    GlobalBinding::dependencies();
    EXPECT_EQ(&r.find<SettingsController>(), settings);
    EXPECT_EQ(&r.find<PrayerTimesController>(), prayer);
    EXPECT_EQ(&r.find<PrayerPlanningPass>(), pass);
    EXPECT_EQ(&r.find<InAppAdhanStarter>(), starter);
    EXPECT_EQ(&r.find<HomeLayoutController>(), home);

    // Eager entries are permanent: a route closing cannot release them.
    EXPECT_FALSE(r.remove<PrayerTimesController>());
    // Called without the force argument that the next test passes as true, so a permanent entry
    // answers false.
    EXPECT_FALSE(r.remove<InAppAdhanStarter>());
    // A refused removal leaves the same object in place, not a rebuilt one.
    EXPECT_EQ(&r.find<PrayerTimesController>(), prayer);
}

TEST_F(GlobalBindingTest, WhatStartUpRegisteredStaysAndTheRepositoryIsBuiltOnDemand) {
    auto& r = Registry::instance();
    // Start-up registered the settings store and the controller already.
    auto settings = std::make_shared<SettingsController>();
    r.put(settings);
    settings->onInit();
    auto prayer = std::make_shared<PrayerTimesController>(std::make_shared<RepositoryPrayerTimesSource>());
    r.put(prayer);

    GlobalBinding::dependencies();
    EXPECT_EQ(&r.find<SettingsController>(), settings.get());
    EXPECT_EQ(&r.find<PrayerTimesController>(), prayer.get());
    EXPECT_TRUE(r.isRegistered<PrayerTimesRepository>());
    // Registered means that a factory is known, built that an object exists. Neither the binding
    // nor the controller put in above may have looked the repository up by now.
    EXPECT_FALSE(r.isBuilt<PrayerTimesRepository>());

    // This shared pointer keeps the first repository alive past its removal below. A later one
    // therefore cannot take the same address, which makes the final comparison sound.
    const std::shared_ptr<PrayerTimesRepository> first = r.findShared<PrayerTimesRepository>();
    EXPECT_TRUE(r.isBuilt<PrayerTimesRepository>());
    // Until it is released, a lazy entry is built once and then handed out again.
    EXPECT_EQ(r.findShared<PrayerTimesRepository>(), first);

    // Released with its route, then looked up again: a fresh instance.
    EXPECT_TRUE(r.remove<PrayerTimesRepository>());
    // Removal drops the object but keeps the factory, so the type can still be looked up.
    EXPECT_TRUE(r.isRegistered<PrayerTimesRepository>());
    EXPECT_FALSE(r.isBuilt<PrayerTimesRepository>());
    EXPECT_NE(r.findShared<PrayerTimesRepository>(), first);
    r.remove<PrayerTimesController>(true);  // never started: nothing to wait for
}

// The voice store is one of the program's services: the registry's end lets
// it go while the application lives, and no static keeps it (or the folder
// it read) for a program started after it in the same process.
TEST(GlobalBindingVoiceStore, GoesWithTheProgramsServicesAndTheNextProgramReadsItsOwnFolder) {
    // A weak pointer does not keep the store alive, so it expires only when the last owner has let
    // go.
    std::weak_ptr<AdhanVoiceStore> first;
    QString firstFolder;
    {
        AppScope scope;
        AdhanVoiceStore::instance();  // a screen asked for it before the program bound its services
        GlobalBinding::dependencies();
        first = Registry::instance().findShared<AdhanVoiceStore>();
        // The store made before the binding is the one the registry took over, not a second one
        // beside it.
        EXPECT_EQ(&AdhanVoiceStore::instance(), first.lock().get());
        firstFolder = AdhanVoiceStore::instance().folder();
        // Ends the services before the scope closes, so the store is released while the
        // application is still there.
        AppScope::endServices();
    }
    EXPECT_TRUE(first.expired());
    // A second scope in the same process stands for the next program and has its own support
    // folder.
    AppScope scope;
    GlobalBinding::dependencies();
    const QString folder = AdhanVoiceStore::instance().folder();
    // An equal path would mean that something had carried the first program's folder over.
    EXPECT_NE(folder, firstFolder);
    EXPECT_TRUE(folder.startsWith(AppPaths::applicationSupport())) << folder.toStdString();
    AppScope::endServices();
}

// Stands in for the real watch service and counts the calls. It awaits nothing, so its task is
// finished when the call returns.
class CountingWatch : public PrayerWatchSync {
public:
    int pushes = 0;
    QCoro::Task<void> syncWidgetToWatch() override {
        ++pushes;
        co_return;
    }
};

TEST(WatchSyncLifecycleObserverTest, OnlyComingBackToTheForegroundPushes) {
    // There is no AppScope in this test, so the registry is emptied before and after: no entry of
    // an earlier test may answer, and the counting watch must not stay behind for a later one.
    Registry::instance().clear();
    auto watch = std::make_shared<CountingWatch>();
    // The type is named because the entry must be found as PrayerWatchSync; left to deduction it
    // would be filed under CountingWatch.
    Registry::instance().put<PrayerWatchSync>(watch);
    WatchSyncLifecycleObserver observer;
    for (auto state : {Qt::ApplicationInactive, Qt::ApplicationHidden, Qt::ApplicationSuspended})
        observer.noteLifecycle(state);
    // Events are run before the count is read, so a push that was only queued would show as well.
    QCoreApplication::processEvents();
    EXPECT_EQ(watch->pushes, 0);
    observer.noteLifecycle(Qt::ApplicationActive);
    QCoreApplication::processEvents();
    // Exactly one: the three background states added nothing, and the return to active pushed
    // once.
    EXPECT_EQ(watch->pushes, 1);
    Registry::instance().clear();
}

}  // namespace
