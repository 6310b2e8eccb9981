/*
 * Wires the prayer-times feature into the application: its route and its services. bindServices
 * registers the repository lazily, then builds the controller with its planning pass, watch sync
 * and widget push, which share one source. Routes check on opening whether the services they need
 * are registered, so they may be set up earlier than those.
 */
#include "features/prayer_times/prayer_times_module.h"

#include "core/navigation/route_rows.h"
#include "core/notifications/inert_services.h"
#include "core/notifications/notification_service.h"
#include "core/notifications/reminders/reminder_planner.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"
#include "data/database/database_helper.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/prayer_times/city_picker/city_picker_screen.h"
#include "features/prayer_times/home_screen_prayer_push.h"
#include "features/prayer_times/prayer_alert_planning_pass.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/prayer_times_source.h"

namespace {

// The watch push reaches the prayer day through the registered controller.
class ControllerWatchSync : public PrayerWatchSync {
public:
    QCoro::Task<void> syncWidgetToWatch() override {
        // Looked up on each call, so this object holds no controller; while none is registered the
        // sync ends without doing anything.
        if (auto* controller = Registry::instance().tryFind<PrayerTimesController>())
            co_await controller->syncWidgetToWatch();
    }
};

void registerPrayerTimesController(Registry& registry) {
    auto source = std::make_shared<RepositoryPrayerTimesSource>(registry.findShared<PrayerTimesRepository>());
    auto controller = std::make_shared<PrayerTimesController>(source);
    // The planning pass and the adhan are in place before the controller
    // starts, so its first pass already finds them.
    registry.put<PrayerPlanningPass>(PrayerAlertPlanningPass::forController(
        *controller, source, registry.find<NotificationService>(), registry.findShared<ReminderPlanner>()));
    registry.put<PrayerWatchSync>(std::make_shared<ControllerWatchSync>());
    registry.put<PrayerWidgetPush>(std::make_shared<HomeScreenPrayerPush>(
        [source](CityModel city, QDate date) { return source->dayFor(city.id, date); },
        [](CityModel city) { return Registry::instance().find<PrayerTimesRepository>().resolveCoordinates(city); }));
    PrayerTimesController::registerController(controller);
}

}  // namespace

RouteDefinition prayerRoute(const char* path, const char* title, std::function<QWidget*()> build) {
    RouteDefinition route = route_rows::unavailable(path, title);
    // The captures are evaluated before the assignment, so `fallback` holds the row's earlier
    // builder. Calling route.builder from inside would end up in this same lambda.
    route.builder = [build = std::move(build), fallback = route.builder](const QVariant& arguments) -> QWidget* {
        auto& registry = Registry::instance();
        // Checked at each opening, so the same row shows the plain page at first and the real one
        // once both services are there.
        if (!registry.isRegistered<PrayerTimesController>() || !registry.isRegistered<SettingsController>())
            return fallback(arguments);
        return build();
    };
    return route;
}

AppModule prayerTimesModule() {
    AppModule module;
    module.name = "prayer_times";
    module.routes = [] {
        return std::vector<RouteDefinition>{prayerRoute(
            "/city-picker", QT_TRANSLATE_NOOP("RouteTitles", "اختيار المدينة"), [] { return new CityPickerScreen; })};
    };
    module.bindServices = [](Registry& registry) {
        // An existing registration is kept. The database is not touched here: its helper is looked
        // up when the repository asks for it.
        if (!registry.isRegistered<PrayerTimesRepository>())
            registry.lazyPut<PrayerTimesRepository>([] {
                return std::make_shared<PrayerTimesRepository>(
                    [] { return Registry::instance().find<DatabaseHelper>().database(); });
            });
        // Comes after the repository, which registerPrayerTimesController() fetches straight away.
        // The notification service and the reminder planner are fetched there too, so they must be
        // registered before this runs.
        if (!registry.isRegistered<PrayerTimesController>()) registerPrayerTimesController(registry);
    };
    return module;
}
