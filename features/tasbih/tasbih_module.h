#pragma once

#include "core/navigation/app_module.h"

// The tasbih room: the counter page.
AppModule tasbihModule();
