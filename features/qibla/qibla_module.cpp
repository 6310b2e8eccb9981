/*
 * Describes the module by a name and one route, /qibla, whose factory makes a new QiblaScreen per
 * call.
 */
#include "features/qibla/qibla_module.h"

#include "core/navigation/route_rows.h"
#include "features/qibla/qibla_screen.h"

AppModule qiblaModule() {
    AppModule module;
    module.name = "qibla";
    module.routes = [] {
        return std::vector<RouteDefinition>{route_rows::screen("/qibla", [] { return new QiblaScreen; })};
    };
    return module;
}
