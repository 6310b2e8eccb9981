#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The hero's pictures, painted: each picture path names a scene of the sky
// at that time of day (dawn, sunrise, noon, afternoon, sunset, night) over a
// horizon of dunes, palms or a mosque, its details varied by the picture's
// number.
namespace HeroArt {

// Paints the scene of a picture path covering `box`; false (and nothing
// painted) for a path that names no scene.
bool paint(QPainter& painter, const QRectF& box, const QString& path);

// The plain background: a diagonal gradient from the top right to the
// bottom left, two warm browns in the dark theme, two deep teals in the
// light one.
void paintSolid(QPainter& painter, const QRectF& box, bool dark);

}  // namespace HeroArt
