/*
 * Registers three routes for the feature, the list, the detail page and the viewer, each as a
 * factory that creates a new screen whenever its route is opened.
 */
#include "features/asma_husna/asma_husna_module.h"

#include "core/navigation/navigator.h"
#include "features/asma_husna/asma_husna_detail.h"
#include "features/asma_husna/asma_husna_screen.h"
#include "features/asma_husna/asma_husna_viewer.h"

AppModule asmaHusnaModule() {
    AppModule module;
    module.name = "asma_husna";
    module.routes = [] {
        std::vector<RouteDefinition> routes;
        routes.push_back(RouteDefinition{QStringLiteral("/asma-husna"), [](const QVariant&) -> QWidget* {
                                             navigation::OwnRoutes own;
                                             return own.bind(new AsmaHusnaScreen(own.push()));
                                         }});
        routes.push_back(
            RouteDefinition{QString::fromLatin1(kAsmaDetailRoute), [](const QVariant& arguments) -> QWidget* {
                                // toInt() yields 0 for a missing or non-numeric argument, so the
                                // page then opens at the first name; the screen clamps numbers
                                // outside the list.
                                return new AsmaHusnaDetailScreen(arguments.toInt());
                            }});
        routes.push_back(RouteDefinition{
            QString::fromLatin1(kAsmaViewerRoute),
            [](const QVariant& arguments) -> QWidget* { return new AsmaHusnaViewerScreen(arguments.toInt()); },
            RouteTransition::fade, 280});
        return routes;
    };
    return module;
}
