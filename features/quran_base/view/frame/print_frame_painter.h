#pragma once

#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <QTransform>

class QPainter;
class PrintFramePicture;

QTransform toQTransform(const PrintMat3& m);

// Draws a page's full printed page at reveal t: nothing at t ≤ 0 or before
// the picture is ready; faded in as one layer over the first third of the
// reveal; kept to the page's half in a spread.
void paintPrintFrame(QPainter& painter, const PrintFullPageGeometry& geometry, double t,
                     const PrintFramePicture* picture);
