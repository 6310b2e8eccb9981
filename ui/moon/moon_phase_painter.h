#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QImage;
class QPainter;

// The lit part of a moon disk: the half-disk on the lit side (the right one
// while waxing), joined with the terminator ellipse for a gibbous moon or
// cut by it for a crescent. The ellipse is 2 r |2f - 1| wide, so at exactly
// half lit the lit part is the half-disk.
QPainterPath moonLitTerminatorPath(QPointF center, bool waxing, qreal radius, qreal illumination);

// The horizontal direction (+1 right, -1 left) in which the shadow darkens:
// towards whichever of two probes at 0.42 r lies outside the lit part, or by
// the trend when both or neither do.
int moonNightGradientSign(const QPainterPath& lit, QPointF center, bool waxing, qreal radius);

// The shading of the unlit part over a disk filling `box`: nothing from
// 99.5 % lit, a radial veil over the whole disk up to 1.5 %, otherwise the
// shadow side darkened towards its limb, its terminator blurred.
struct MoonPhaseUnlitOverlayPainter {
    qreal illumination = 0;
    double ageDays = 0;
    bool isDark = false;

    void paint(QPainter& painter, const QRectF& box) const;
    bool operator==(const MoonPhaseUnlitOverlayPainter&) const = default;
};

// A thin outline in the light theme; nothing in the dark one.
struct MoonDiskRimPainter {
    bool isDark = false;

    void paint(QPainter& painter, const QRectF& box) const;
};

// A soft drop shadow in the light theme; a halo that brightens with the lit
// fraction in the dark one. Painted over the whole view and faded out
// before its edges, so the widget's bounds never cut it off square.
struct MoonDiskGlowPainter {
    bool isDark = false;
    qreal illumination = 0;

    void paint(QPainter& painter, const QRectF& box) const;
};

// The full near side of the moon, the project's own painting: a lit
// sphere with its seas and bright craters on a night-black square, the moon
// filling a little over four fifths of it. `scale` enlarges it about the
// centre (the disk shows its middle part). Rendered once per pixel size.
QImage moonNearSideImage(int pixelSide, qreal scale);
