#pragma once

#include "core/navigation/app_module.h"

// The reading plans room: the plans page.
AppModule khatmaModule();
