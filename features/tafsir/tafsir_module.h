#pragma once

#include "core/navigation/app_module.h"

// The tafsir room: the chooser of tafsir books.
AppModule tafsirModule();
