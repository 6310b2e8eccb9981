#pragma once

#include "features/quran_base/view/geometry/print_full_page_geometry.h"

#include <QTransform>

#include <memory>

class MushafPageRasterSlot;
class QPainter;
class PrintFramePicture;

QTransform toQTransform(const PrintMat3& m);

// Where the frame's raster snapshot comes from: the page's frame slot, the
// screen's pixel ratio and the page's settled zoom. Without a slot the
// frame is always drawn from its vectors.
struct PrintFrameRaster {
    MushafPageRasterSlot* slot = nullptr;
    double devicePixelRatio = 1;
    double settledZoom = 1;
};

// Draws a page's full printed page at reveal t: nothing at t ≤ 0 or before
// the picture is ready; faded in over the first third of the reveal; kept
// to the page's half in a spread. It draws the slot's snapshot of the frame
// once one is ready, and the vectors (one layer while fading) until then.
void paintPrintFrame(QPainter& painter, const PrintFullPageGeometry& geometry, double t,
                     const std::shared_ptr<const PrintFramePicture>& picture, const PrintFrameRaster& raster = {});
