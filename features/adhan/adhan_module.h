#pragma once

#include "core/navigation/app_module.h"

// The adhan room: the installed voices, the in-app adhan the prayer times
// start, and the next prayer's tip on the notification-area icon. No routes.
AppModule adhanModule();
