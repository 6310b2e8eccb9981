#pragma once

#include "core/navigation/app_module.h"

// The prayer-times room: the city picker.
AppModule prayerTimesModule();

// A row for a page that needs the prayer-times controller and the settings
// store; opened before they are registered, it keeps its plain page.
RouteDefinition prayerRoute(const char* path, const char* title, std::function<QWidget*()> build);
