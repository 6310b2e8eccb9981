#pragma once

#include "features/khatma/khatma_plan_service.h"

// Three surahs of 2, 3 and 475 ayahs, a thumn beginning at every ayah: 480
// thumns, so thirty juz, the last of them the final 16 ayahs of surah 3.
// Ayah position i lies on page i / 4 + 1 and ends there. Only numbers: no
// text of the Quran.
KhatmaMushaf khatmaDivisionsMushaf();
