#pragma once

// The process-wide registrations the root application makes once, before the
// first route is shown: every module's services, in module order, then the
// second pass of those that need services of later modules. Eager ones are
// built, registered and started then; lazy ones keep their factory, build on
// first look-up and build afresh after the registry released them. A factory
// looks its own dependencies up when it runs. Types that start-up already
// registered are left alone.
class GlobalBinding {
public:
    static void dependencies();
};
