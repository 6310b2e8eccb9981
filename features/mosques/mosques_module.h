#pragma once

#include "core/navigation/app_module.h"

// The mosques room: the nearby mosques page.
AppModule mosquesModule();
