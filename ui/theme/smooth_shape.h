#pragma once

#include <QPainterPath>
#include <QPen>
#include <QRectF>

// A rounded superellipse outline: corners that flow into the straight edges
// without the visible joint of a circular arc. Cards and buttons that want
// smooth corners use it.
struct SmoothShape {
    qreal radius = 12;
    // The border side; Qt::NoPen for none.
    QPen side = QPen(Qt::NoPen);

    QPainterPath path(const QRectF& rect) const;
    // Fills the shape and strokes its side inside the edge.
    void paint(class QPainter& painter, const QRectF& rect, const QBrush& fill) const;
};

SmoothShape smoothShape(const QPen& side = QPen(Qt::NoPen));

// The superellipse path for a rectangle and per-corner radii (top-left,
// top-right, bottom-right, bottom-left); radii are capped to half the side.
QPainterPath roundedSuperellipsePath(const QRectF& rect, qreal topLeft, qreal topRight, qreal bottomRight,
                                     qreal bottomLeft);
inline QPainterPath roundedSuperellipsePath(const QRectF& rect, qreal radius) {
    return roundedSuperellipsePath(rect, radius, radius, radius, radius);
}
// The circular rounded-rectangle path with per-corner radii.
QPainterPath roundedRectPath(const QRectF& rect, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft);
