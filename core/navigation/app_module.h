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
    // Makes, loads and registers the room's groups of the settings store
    // (bindSettingsGroup, core/services/settings_group.h). Start-up runs
    // these, in module order, before the store reports ready and before any
    // service binds, so a service or screen finds its settings loaded.
    std::function<void(Registry&)> bindSettings;
};
