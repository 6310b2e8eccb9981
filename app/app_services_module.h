#pragma once

#include "core/navigation/app_module.h"

// The program's shared services that no one room owns: the database and
// notification service, the one reminder planner, the settings store, the
// study marks and badges, and the study stores read from the study
// database and the JSON assets. No routes.
AppModule appServicesModule();
