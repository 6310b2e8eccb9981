#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the main window opens before any stored placement is applied, and
// how small it may get. DPI values are dots per inch, 96 being scale 1.

// Logical (96-dpi) origin and size of a new main window: at most 1100 x 820,
// centred on the primary monitor's work area.
struct InitialWindowGeometry {
    QPoint origin;
    QSize size;
};

// `workArea` is in physical pixels; `dpi` is that of the monitor holding it.
InitialWindowGeometry initialWindowGeometry(const QRect& workArea, int dpi);

// The physical rectangle of a window created at a logical origin and size on
// a monitor of `dpi` (each product truncated).
QRect physicalWindowRect(QPoint origin, QSize size, int dpi);

// The smallest physical size the user can drag the window to.
QSize minimumTrackingSize(int dpi);

// A stored window rectangle made to fit `workArea` (both physical): one
// larger than the work area is made no larger, then moved inside it, so
// that a placement saved on a larger monitor opens whole on a smaller one;
// one that fits is kept as it is, except that its top edge, the title bar,
// is brought down into the work area.
QRect fitRectToWorkArea(const QRect& rect, const QRect& workArea);

// The inner rectangle of a window whose outer one, frame and title bar
// included, is `frame`; a frame too small for its margins keeps a 1 x 1
// inside.
QRect clientRectInFrame(const QRect& frame, const QMargins& margins);
