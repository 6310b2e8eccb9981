#pragma once

#include "core/navigation/app_module.h"

// The Names room: the list, a name's page and the viewer.
AppModule asmaHusnaModule();
