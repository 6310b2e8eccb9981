#pragma once

#include <QByteArray>
#include <QPointF>
#include <QRectF>
#include <QString>

// Our own printed-page frame: one drawing per side on the 5220 × 7291 page
// canvas, in the frame's palette-role spelling, so that the reader
// recolours it like the print's own art.
namespace MushafFrameArt {

inline constexpr double kCanvasWidth = 5220;
inline constexpr double kCanvasHeight = 7291;
inline constexpr double kBodyWidth = 3904;
inline constexpr double kBodyHeight = 5504;

// Where a body page sits on its canvas. The text block lies towards the
// spine, as on a printed leaf, so that the single-page view, which rebuilds
// the spine side by mirroring the outer side, keeps it centred.
QPointF bodyOrigin(bool odd);
QRectF bodyRect(bool odd);

// The drawing's text. The first path of the document is the thin ruled box
// around the text block; the ornamental band and its corner pieces follow.
QString svg(bool odd);

// Where the reader looks for the drawings, under the data folder.
QString asset(bool odd);  // "assets/images/mushaf_libya/full_page/frame_odd.svg.br"

// Writes both drawings Brotli-compressed through part files, then the stamp.
void write(const QString& dataFolder, const QString& stampPath);

}  // namespace MushafFrameArt
