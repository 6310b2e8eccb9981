#pragma once

#include "core/navigation/app_module.h"

// The settings room: the settings hub and its pages (notifications, prayer
// times, date, language, appearance, widgets, alarms, about, help) and the
// support chat they lead to.
AppModule settingsModule();
