#pragma once

#include "core/navigation/app_module.h"

// The packs room: the tafsir and translation packs page.
AppModule libraryPacksModule();
