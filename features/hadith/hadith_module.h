#pragma once

#include "core/navigation/app_module.h"

class QWidget;

// The hadith room: the library home, the lists, the favourites and the
// reader of one hadith.
AppModule hadithModule();

// The hadith reader; its argument is the HadithModel to show.
inline constexpr const char* kHadithDetailRoute = "/hadith/detail";

// The library home over the registered library and hadith controller (the
// shell's library page is one); the pages it opens go onto the navigator
// that shows it.
QWidget* buildLibraryHome(bool showBackButton);
