#pragma once

#include "core/navigation/app_module.h"

// The voice counting room: the speech model store and the engine. No routes.
AppModule tasbihVoiceModule();
