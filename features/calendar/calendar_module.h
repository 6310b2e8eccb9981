#pragma once

#include "core/navigation/app_module.h"

// The calendar room: the calendar and the moon's page.
AppModule calendarModule();
