#pragma once

#include "platform/base/observable.h"

#include <QColor>

// The accent of the reader chrome in force, in which the page highlights are
// washed. Whoever applies the active mushaf palette sets it when the palette
// changes; until then it is the accent of the default light palette. Each
// painter copies it when built, so a palette change reaches a page through
// new painters.
namespace HighlightAccent {

inline constexpr quint32 kDefaultLightAccent = 0xFFA3812B;

Observable<QColor>& current();

}  // namespace HighlightAccent
