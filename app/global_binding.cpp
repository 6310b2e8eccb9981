/*
 * Runs the modules' optional hooks in full passes over appModules(), skipping those a module
 * leaves unset.
 */
#include "app/global_binding.h"

#include "app/app_modules.h"
#include "core/services/registry.h"

void GlobalBinding::bindSettingsGroups(Registry& registry) {
    for (const AppModule& module : appModules())
        if (module.bindSettings) module.bindSettings(registry);
}

void GlobalBinding::dependencies() {
    auto& registry = Registry::instance();
    bindSettingsGroups(registry);
    for (const AppModule& module : appModules())
        if (module.bindServices) module.bindServices(registry);
    // Kept apart from the loop above: merged, a module would start before later modules had bound
    // their services.
    for (const AppModule& module : appModules())
        if (module.startServices) module.startServices(registry);
}
