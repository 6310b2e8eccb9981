#pragma once

// The tray's round button now stands with the card kit in quran_base, where
// the rooms' cards reach it too.
#include "features/quran_base/widgets/tray_fa_button.h"
