#pragma once

#include <QImage>

// Reduces an opaque picture to a palette of at most `colours` colours
// (1..256) without dithering: each pixel takes the nearest palette colour.
// The palette comes from a median cut over a 5-bit-per-channel histogram,
// each colour being the mean of the pixels it stands for, so a picture with
// few distinct colours keeps them exactly. Alpha is ignored.
QImage quantiseToPalette(const QImage& image, int colours);
