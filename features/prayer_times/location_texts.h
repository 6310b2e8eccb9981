#pragma once

#include <QString>

// What to tell the user when a position cannot be had, one sentence per
// cause, shared by every screen that detects the city.
namespace location_texts {

// The computer has no position source, or it is switched off: no
// permission would help, so the words say to choose the city instead.
QString serviceOff();

}  // namespace location_texts
