#pragma once

#include "features/quran_base/view/regions/mushaf_region_map.h"

#include <QList>
#include <QPointF>

// How far from an ayah's polygons a tap still counts, in fractions of the
// page: the opening pages are set larger, so their margin is wider.
double mushafAyahHitTolerance(int page);

// The ayah under `point` (page fractions) among `ayahs` on `page`: a number
// roundel under the point wins (the one whose centre is nearest), then the
// smallest tap area, then the smallest ink; ties go to the one listed first.
// Null when nothing is under the point.
MushafAyahRegionRef hitTestMushafAyahs(const QList<MushafAyahRegionRef>& ayahs, QPointF point, int page);
