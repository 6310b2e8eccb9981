#pragma once

// The process-wide registrations the root application makes once, before the
// first route is shown: every module's settings groups, then its services, in module order, then the
// second pass of those that need services of later modules. Eager ones are
// built, registered and started then; lazy ones keep their factory, build on
// first look-up and build afresh after the registry released them. A factory
// looks its own dependencies up when it runs. Types that start-up already
// registered are left alone.
class Registry;

class GlobalBinding {
public:
    static void dependencies();
    // Every module's groups of the settings store, made and loaded in module
    // order; a group start-up or a test registered first is kept.
    static void bindSettingsGroups(Registry& registry);
};
