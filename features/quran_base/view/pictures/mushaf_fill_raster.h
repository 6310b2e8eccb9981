#pragma once

#include "features/quran_base/services/page_drawing/mushaf_picture.h"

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

// The calling thread's scratch memory for outlines, sized by the largest
// one it filled (a whole page's paper), given back: a worker calls it once
// its page is drawn. The next fill on the thread makes it again.
void releaseMushafFillScratch();

// Whether the picture's first outline alone paints every pixel of an image
// of `size` opaquely (the paper of a page drawn whole): what was in the image
// before then cannot show, and it need not be cleared first.
bool mushafPictureCoversImage(const MushafPicture& picture, const QSize& size, const QTransform& toImage);
