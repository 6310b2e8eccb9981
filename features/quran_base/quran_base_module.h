#pragma once

#include "core/navigation/app_module.h"

// What the Quran rooms share: the text and its divisions, the reading
// position, the print's pages, regions, words and ink, the reflowed text,
// the page palette and the print's lettering and frame. No routes.
AppModule quranBaseModule();
