/*
 * Declares the "/mosques" route, whose factory builds the screen and gives it
 * navigation::pushRoute as its way to open other routes.
 */
#include "features/mosques/mosques_module.h"

#include "core/navigation/navigator.h"
#include "core/navigation/route_rows.h"
#include "features/mosques/mosques_screen.h"

AppModule mosquesModule() {
    AppModule module;
    module.name = "mosques";
    module.routes = [] {
        return std::vector<RouteDefinition>{route_rows::screen("/mosques", [] {
            return new MosquesScreen([](QWidget* from, const QString& route) { navigation::pushRoute(from, route); });
        })};
    };
    return module;
}
