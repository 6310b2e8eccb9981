#pragma once

#include "core/navigation/app_module.h"

// The sharing room: cards and surah exports cut from the print. No routes.
AppModule shareModule();
