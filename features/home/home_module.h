#pragma once

#include "core/navigation/app_module.h"

// The home room: the dua, the verse and Ramadan pages the home cards open.
AppModule homeModule();
