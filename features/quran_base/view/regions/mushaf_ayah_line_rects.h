#pragma once

#include "features/quran_base/view/regions/mushaf_region_map.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

// The outline a reader sees as an ayah's highlight: the ayah's ink polygons
// become one rectangle per printed line, and any set of such rectangles
// becomes one smooth shape with a stepped contour and rounded corners.
// Rectangles are in logical pixels of the page view's canvas, y downwards;
// `imageRect` is where the page image is drawn on it. Pure functions.

// One rectangle per band of overlapping ink of the ayah on `page`, top to
// bottom. Roundels, tap areas and empty polygons add nothing.
QList<QRectF> mergedInkLineRectsForMushafAyah(const MushafAyahRegion& region, const QRectF& imageRect, int page);

// Trims an ink box top and bottom by 18% of its height, at most 8 pixels:
// the boxes of the glyphs reach into the neighbouring lines.
QRectF insetAyahInkRect(const QRectF& rect);

// 0.24 of the line height, kept within 3 … 14.
double highlightCornerRadius(double lineHeight);

// The rounded outline of all `rects` (non-zero fill). Pieces of one line
// join, lines that continue each other one-to-one become one stepped shape;
// `bridge`, a factor of line height, lets vertically close lines join.
QPainterPath roundedHighlightPath(const QList<QRectF>& rects, double bridge = 0);
