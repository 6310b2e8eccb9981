/*
 * Builds closed rounded outlines, clockwise from the top edge, and paints one of them with a fill
 * and a border. Both path functions cap each corner at half the shorter side, so neighbouring
 * corners cannot overlap; one joins the edges with cubic curves, the other with quarter circles.
 * SmoothShape uses the cubic outline for its fill and again, on a smaller rectangle, for its
 * border.
 */
#include "ui/theme/smooth_shape.h"

#include <QPainter>

namespace {

// How far the smooth corner reaches along each edge, relative to its radius,
// and where its control points sit (fraction of that reach from the corner).
constexpr qreal kReach = 1.28;
constexpr qreal kNear = 0.16;

}  // namespace

QPainterPath roundedSuperellipsePath(const QRectF& r, qreal tl, qreal tr, qreal br, qreal bl) {
    // For a 100 x 24 rectangle the cap is 12: a radius of 12 would reach 12 * 1.28 = 15.36 along
    // the edge and is cut back to 12.
    const qreal cap = qMin(r.width(), r.height()) / 2;
    auto reach = [cap](qreal radius) { return qBound(0.0, radius * kReach, cap); };
    const qreal a = reach(tl), b = reach(tr), c = reach(br), d = reach(bl);
    QPainterPath p;
    p.moveTo(r.left() + a, r.top());
    p.lineTo(r.right() - b, r.top());
    // Both control points lie on the edges themselves, so the curve leaves and meets each straight
    // edge in that edge's own direction and no kink shows.
    p.cubicTo(r.right() - b * kNear, r.top(), r.right(), r.top() + b * kNear, r.right(), r.top() + b);
    p.lineTo(r.right(), r.bottom() - c);
    p.cubicTo(r.right(), r.bottom() - c * kNear, r.right() - c * kNear, r.bottom(), r.right() - c, r.bottom());
    p.lineTo(r.left() + d, r.bottom());
    p.cubicTo(r.left() + d * kNear, r.bottom(), r.left(), r.bottom() - d * kNear, r.left(), r.bottom() - d);
    p.lineTo(r.left(), r.top() + a);
    p.cubicTo(r.left(), r.top() + a * kNear, r.left() + a * kNear, r.top(), r.left() + a, r.top());
    p.closeSubpath();
    return p;
}

QPainterPath roundedRectPath(const QRectF& r, qreal tl, qreal tr, qreal br, qreal bl) {
    const qreal cap = qMin(r.width(), r.height()) / 2;
    tl = qBound(0.0, tl, cap);
    tr = qBound(0.0, tr, cap);
    br = qBound(0.0, br, cap);
    bl = qBound(0.0, bl, cap);
    QPainterPath p;
    p.moveTo(r.left() + tl, r.top());
    p.lineTo(r.right() - tr, r.top());
    // Qt counts angles counter-clockwise from three o'clock, so the sweeps of -90 keep the outline
    // clockwise. The square holds the whole circle, hence twice the radius.
    p.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    p.lineTo(r.right(), r.bottom() - br);
    p.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    p.lineTo(r.left() + bl, r.bottom());
    p.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    p.lineTo(r.left(), r.top() + tl);
    p.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    p.closeSubpath();
    return p;
}

QPainterPath SmoothShape::path(const QRectF& rect) const { return roundedSuperellipsePath(rect, radius); }

void SmoothShape::paint(QPainter& painter, const QRectF& rect, const QBrush& fill) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(rect), fill);
    if (side.style() != Qt::NoPen && side.widthF() > 0) {
        // A pen is centred on its path. Moving the outline in by half the width keeps the whole
        // stroke inside the rectangle: a side of 2 runs along an outline 1 further in.
        const qreal half = side.widthF() / 2;
        painter.setPen(side);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path(rect.adjusted(half, half, -half, -half)));
    }
    painter.restore();
}

SmoothShape smoothShape(const QPen& side) {
    SmoothShape s;
    s.side = side;
    return s;
}
