#pragma once

#include "core/navigation/app_module.h"

// The adhkar home room: the classic categories page.
AppModule adhkarHomeModule();
