#pragma once

#include "core/navigation/app_module.h"

// The application's own pages: the splash, the first-start flow and its
// handover to the shell, and the shell with its five pages.
AppModule appShellModule();
