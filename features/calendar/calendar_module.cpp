/*
 * Describes the calendar feature to the app as one AppModule: its routes, and the service binding
 * that supplies the calendar page's controller on demand.
 */
#include "features/calendar/calendar_module.h"

#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "features/calendar/calendar_controller.h"
#include "features/calendar/calendar_screen.h"
#include "features/calendar/moon/moon_detail_screen.h"
#include "features/prayer_times/prayer_times_controller.h"
#include "features/prayer_times/prayer_times_module.h"

AppModule calendarModule() {
    AppModule module;
    module.name = "calendar";
    module.routes = [] {
        return std::vector<RouteDefinition>{
            route_rows::screen("/home/moon", [] { return new MoonDetailScreen; }),
            prayerRoute("/calendar", QT_TRANSLATE_NOOP("RouteTitles", "التقويم"),
                        [] { return new CalendarScreen(true); }),
        };
    };
    // The controller is made by the calendar's first look-up, which also
    // starts it, and goes with the calendar's page: only that page holds it.
    module.bindServices = [](Registry& registry) {
        // Leaves a controller that is already registered in place instead of replacing it.
        if (!registry.isRegistered<CalendarController>())
            registry.lazyPut<CalendarController>(
                [] {
                    // The source is read from the prayer-times controller, so that one must be
                    // available from the registry by the first look-up.
                    auto calendar = std::make_shared<CalendarController>(
                        CalendarController::sourceOf(Registry::instance().find<PrayerTimesController>()));
                    // Started before it is handed over, so whoever looks it up receives a
                    // controller already set to today's periods.
                    calendar->onInit();
                    return calendar;
                },
                Registry::Lifetime::route);
    };
    return module;
}
