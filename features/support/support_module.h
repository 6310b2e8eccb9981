#pragma once

#include "core/navigation/app_module.h"

// The support room: the support channel's controller. No routes.
AppModule supportModule();
