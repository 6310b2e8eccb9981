#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <vector>

class QPainter;

// The tour's gold at `alpha`.
QColor guideGold(qreal alpha = 1);
// The tour's ease-out (quadratic), for its fades, its pulse and the
// ripples of its hint; `t` is held within 0..1.
qreal guideEaseOut(qreal t);

// The finger of the gesture hint at `c`: pressed by `press` (0..1), with up
// to two ripples and a hold ring (progress 0..1, -1 for none) and, for a
// mouse, the pointer beside it.
void paintGuideFinger(QPainter& p, QPointF c, qreal press, qreal ripple, qreal ripple2, qreal ring, bool mouse);
// Lets go of the small pictures the finger and the ring are drawn from.
void clearGuidePaintCache();
// Everything `paintGuideFinger` may touch for a finger at `c`.
QRectF guideFingerReach(QPointF c, qreal ripple, qreal ripple2, bool mouse);

// The outline of the rounded rectangle `spot` (corners of `radius`) grown
// by `grow` on every side, drawn with a pen of `width`; only the parts that
// meet `within` are drawn. Its straight sides are filled a pixel row or
// column at a time, in runs short enough that the raster engine fills them
// on this thread rather than waking its helpers for every frame of a pulse.
void paintGuideRing(QPainter& p, const QRectF& spot, qreal radius, qreal grow, qreal width, const QColor& color,
                    const QRectF& within);

// `area` filled with `color`, and `picture` copied with its top left at
// `at` (only what meets `within`), each in runs of rows short enough that
// the raster engine does the work on this thread: at rest the scrim and the
// card are repainted wherever the screen below them changes, and waking the
// engine's helpers for that costs more than the fill.
void fillGuideRows(QPainter& p, const QRect& area, const QColor& color);
void drawGuideRows(QPainter& p, QPoint at, const QImage& picture, const QRect& within);

// The band `reach` pixels wide around a rounded spotlight, cut into plain
// rectangles within `bounds`: a square at each corner, holding the corner's
// arcs whatever they grow to, and a strip along each side, with no more of
// the inside than the spotlight's edge. A circle, or a rectangle too small
// to have sides between its corners, is one square.
std::vector<QRect> guideBandPieces(const QRectF& spot, qreal radius, qreal reach, const QRect& bounds);

// A piece of a resting tour's band, shown as a picture of what lies below it
// with the moving parts drawn over it. It is opaque, so that a frame of the
// pulse repaints it alone rather than every widget of the screen below.
// Without a picture it draws nothing.
class GuideStill : public QWidget {
public:
    // Draws the moving parts meeting `within`, in the coordinates of the
    // widget the picture was taken of.
    using PaintMoving = std::function<void(QPainter& painter, const QRect& within)>;

    GuideStill(PaintMoving moving, QWidget* parent);
    // The picture of this piece; its place is `geometry()`.
    void setPicture(QImage picture);
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    PaintMoving m_moving;
    QImage m_picture;
};
