#pragma once

#include "core/navigation/route_definition.h"

#include <functional>
#include <vector>

class Registry;

// What one room brings to the assembled program. The application lists the
// modules in one order: the route table is their rows in that order, and
// their services are bound in that order before the first route shows.
struct AppModule {
    const char* name = "";
    // The room's rows of the route table, in their order.
    std::function<std::vector<RouteDefinition>()> routes;
    // Registers the room's services; a type already registered (by start-up
    // or a test) is left alone. Eager ones are built and started here, and
    // find the services of the modules listed before.
    std::function<void(Registry&)> bindServices;
    // Runs once every module has bound its services, in module order: the
    // eager services that need services of modules listed after this one.
    std::function<void(Registry&)> startServices;
    // The room's group of the settings store will come here once the store
    // is split by room; until then the store is one.
};
