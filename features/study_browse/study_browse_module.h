#pragma once

#include "core/navigation/app_module.h"

// The study browsing room: the ayahs of one study feature.
AppModule studyBrowseModule();
