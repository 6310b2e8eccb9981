#pragma once

#include "core/navigation/app_module.h"

// The qibla room: its compass page.
AppModule qiblaModule();
