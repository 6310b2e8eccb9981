#pragma once

#include "features/quran/view/geometry/tavel_full_page_geometry.h"

#include <QTransform>

class QPainter;
class TavelFramePicture;

QTransform toQTransform(const TavelMat3& m);

// Draws a page's full printed page at reveal t: nothing at t ≤ 0 or before
// the picture is ready; faded in as one layer over the first third of the
// reveal; kept to the page's half in a spread.
void paintTavelFrame(QPainter& painter, const TavelFullPageGeometry& geometry, double t,
                     const TavelFramePicture* picture);
