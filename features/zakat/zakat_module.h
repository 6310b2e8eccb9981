#pragma once

#include "core/navigation/app_module.h"

// The zakat room: its calculator page.
AppModule zakatModule();
