#pragma once

#include "core/navigation/app_module.h"

// The home room: the dua, the verse, the hadith and Ramadan pages the home
// cards open.
AppModule homeModule();

// The hadith of the day's page; its argument is the HadithModel shown.
inline constexpr const char* kHomeHadithRoute = "/home/hadith";
