/*
 * Connects the adhkar collections to the rest of the application: it supplies the navigation
 * callbacks their screens use, the category route, and the services behind them. Services are
 * registered as lazy factories that look up what they depend on when they run, so repositories,
 * day counts and controller are built on demand. Screens get the controller from the registry at
 * the moment they are opened.
 */
#include "features/adhkar_collections/adhkar_collections_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "core/services/registry.h"
#include "data/adhkar/adhkar_v2_day_counts.h"
#include "data/adhkar/adhkar_v2_repository.h"
#include "data/adhkar/adhkar_v2_user_state_repository.h"
#include "features/adhkar_collections/adhkar_v2_controller.h"
#include "features/adhkar_collections/adhkar_v2_my_collections_screen.h"
#include "features/adhkar_collections/adhkar_v2_reader_screen.h"
#include "features/shell/daily_adhkar_progress.h"

// Returns a fresh set of callbacks on each call. The reader and collections callbacks call this
// function again when they run, not while the set is being built, so the recursion is one step per
// opened page.
AdhkarV2Routes adhkarV2Routes() {
    AdhkarV2Routes routes;
    routes.pushNamed = [](QWidget* from, const QString& route, const QVariantMap& arguments) {
        navigation::pushRoute(from, route, arguments);
    };
    routes.pushPage = [](QWidget* from, QWidget* page) { navigation::pushPage(from, page); };
    // Captures a copy of pushPage, because routes is a local that is gone by the time a screen
    // calls this.
    routes.openReader = [push = routes.pushPage](QWidget* from, const AdhkarV2ReaderRequest& request) {
        push(from, makeAdhkarV2Reader(request, Registry::instance().tryFind<AdhkarV2Controller>(), adhkarV2Routes()));
    };
    // The screen takes the controller by reference, so nothing opens when none is registered. The
    // reader above takes a pointer and is opened either way.
    routes.openMyCollections = [push = routes.pushPage](QWidget* from) {
        if (auto* controller = Registry::instance().tryFind<AdhkarV2Controller>())
            push(from, new AdhkarV2MyCollectionsScreen(*controller, adhkarV2Routes()));
    };
    return routes;
}

AppModule adhkarCollectionsModule() {
    AppModule module;
    module.name = "adhkar_collections";
    module.routes = [] {
        // Starts from the unavailable row for its path and title, then replaces the builder so the
        // route opens the reader.
        RouteDefinition category =
            route_rows::unavailable("/adhkar/v2/category", QT_TRANSLATE_NOOP("RouteTitles", "الأذكار"));
        category.builder = [](const QVariant& arguments) -> QWidget* {
            return new AdhkarV2CategoryReaderScreen(arguments, Registry::instance().tryFind<AdhkarV2Controller>(),
                                                    adhkarV2Routes());
        };
        return std::vector<RouteDefinition>{category};
    };
    // Each registration is skipped if the type is already there, so a service bound earlier stays
    // in use.
    module.bindServices = [](Registry& registry) {
        // The collections' stores open their databases on first use.
        if (!registry.isRegistered<AdhkarV2Repository>())
            registry.lazyPut<AdhkarV2Repository>([] { return std::make_shared<AdhkarV2Repository>(); });
        if (!registry.isRegistered<AdhkarV2UserStateRepository>())
            registry.lazyPut<AdhkarV2UserStateRepository>(
                [] { return std::make_shared<AdhkarV2UserStateRepository>(); });
        if (!registry.isRegistered<AdhkarV2DayCounts>())
            registry.lazyPut<AdhkarV2DayCounts>([] {
                // The repository is looked up inside the factory, so the order of the
                // registrations in this function doesn't matter.
                return std::make_shared<AdhkarV2DayCounts>(
                    Registry::instance().findShared<AdhkarV2UserStateRepository>());
            });
        // The controller starts its home load when first found; the desktop
        // sidebar finds it as its daily adhkar.
        if (!registry.isRegistered<AdhkarV2Controller>())
            registry.lazyPut<AdhkarV2Controller>([] {
                auto& r = Registry::instance();
                auto controller = std::make_shared<AdhkarV2Controller>(r.findShared<AdhkarV2Repository>(),
                                                                       r.findShared<AdhkarV2UserStateRepository>(),
                                                                       r.findShared<AdhkarV2DayCounts>());
                // Runs before the controller is handed out, so whoever finds it first gets one
                // whose loading has been started.
                controller->onInit();
                return controller;
            });
        // Hands out the collections' controller under its progress interface, so the sidebar and
        // the readers share one state; looking this up first also creates the controller.
        if (!registry.isRegistered<DailyAdhkarProgress>())
            registry.lazyPut<DailyAdhkarProgress>([] { return Registry::instance().findShared<AdhkarV2Controller>(); });
    };
    return module;
}
