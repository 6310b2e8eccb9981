#pragma once

// The page's surah and medallion cards are the navigation's card sheets.
#include "features/quran/cards/card_sheets.h"

using MushafSurahCard = SurahCardBody;
using MushafThumnCard = ThumnCardBody;
