/*
 * Registers the "/adhkar" route, whose builder makes the categories page with the shared
 * controller and ignores the route's argument.
 */
#include "features/adhkar_home/adhkar_home_module.h"

#include "core/navigation/navigator.h"
#include "core/services/registry.h"
#include "features/adhkar/adhkar_controller.h"
#include "features/adhkar_home/adhkar_categories_screen.h"
#include "features/adhkar_home/adhkar_home_navigation.h"

AppModule adhkarHomeModule() {
    AppModule module;
    module.name = "adhkar_home";
    module.routes = [] {
        // The entry page opens named routes and its own plain pages on the
        // navigator that holds it.
        return std::vector<RouteDefinition>{RouteDefinition{
            QStringLiteral("/adhkar"), [](const QVariant&) -> QWidget* {
                // The two functions fill pushNamed and pushPage in the order the struct declares
                // them. Passing them in keeps the pages free of direct calls to the navigator.
                AdhkarHomeNavigation navigation{[](QWidget* from, const QString& route, const QVariantMap& arguments) {
                                                    navigation::pushRoute(from, route, arguments);
                                                },
                                                [](QWidget* from, QWidget* page) { navigation::pushPage(from, page); }};
                // The page is created without a parent, so whoever calls the builder takes
                // ownership.
                return new AdhkarCategoriesScreen(Registry::instance().find<AdhkarController>(), std::move(navigation));
            }}};
    };
    return module;
}
