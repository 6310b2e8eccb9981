#pragma once

#include "features/quran/services/page_drawing/mushaf_picture.h"

#include <QImage>
#include <QTransform>

// Draws a page picture into an ARGB32 premultiplied image through `toImage`
// (picture units to pixels), as an antialiased QPainter fill of every
// outline would, source over what is there. Outlines are filled by a
// coverage rasterizer of its own: a page is a few thousand small glyph
// outlines, and the general painter spends most of a page snapshot setting
// up each one. Embedded images go through QPainter in their drawing order.
// Other image formats are drawn with QPainter throughout.
void fillMushafPicture(const MushafPicture& picture, QImage& image, const QTransform& toImage);
