#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>

// Reduces an opaque picture to a palette of at most `colours` colours
// (1..256) without dithering: each pixel takes the nearest palette colour.
// The palette comes from a median cut over a 5-bit-per-channel histogram,
// each colour being the mean of the pixels it stands for, so a picture with
// few distinct colours keeps them exactly. Alpha is ignored.
QImage quantiseToPalette(const QImage& image, int colours);

// The same reduction with its samples, row after row, in the run-length
// code a PDF RunLengthDecode filter reads: the indexed picture is never
// held, and a page of flat inks codes to a few per cent of its pixels, which
// then deflate several times faster than the samples themselves.
struct RunLengthPalettePicture {
    QSize size;
    QList<QRgb> palette;
    QByteArray runs;
};
RunLengthPalettePicture quantiseToRunLengths(const QImage& image, int colours);
