#include "features/quran_audio/reciter_float_effect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Longest a picture stands in for the content: a change of the content that
// fell on the same frame as a change of pose shows at most this late.
constexpr qint64 kPictureMs = 1000;

}  // namespace

void ReciterFloatEffect::setFloat(qreal lift, qreal amplitude) {
    // Steps of the lift in which the top edge, raised and swollen, moves by
    // at most a pixel: each step costs one scaled copy of the picture.
    const qreal extent = sourceBoundingRect(Qt::LogicalCoordinates).height();
    const qreal steps = std::max(1.0, std::ceil(amplitude + kMaxSwell * extent / 2));
    const qreal stepped = std::round(std::clamp(lift, 0.0, 1.0) * steps) / steps;
    if (stepped == m_lift && amplitude == m_amplitude) return;
    m_lift = stepped;
    m_amplitude = amplitude;
    m_poseOnly = true;
    update();
}

QRectF ReciterFloatEffect::boundingRectFor(const QRectF& rect) const {
    // Every pose of the float, so that moving between them never changes
    // the region the cell paints.
    const qreal dx = rect.width() * kMaxSwell / 2 + 1;
    const qreal dy = rect.height() * kMaxSwell / 2 + 1;
    return rect.adjusted(-dx, -dy - kMaxBob, dx, dy);
}

void ReciterFloatEffect::draw(QPainter* painter) {
    const bool poseOnly = std::exchange(m_poseOnly, false);
    if (m_lift == 0) {
        drawSource(painter);
        return;
    }
    if (!poseOnly || m_picture.isNull() || m_taken.elapsed() > kPictureMs) {
        m_picture = sourcePixmap(Qt::LogicalCoordinates, &m_offset, QGraphicsEffect::NoPad);
        m_taken.start();
    }
    const QPointF centre = sourceBoundingRect(Qt::LogicalCoordinates).center();
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    const qreal scale = 1 + kMaxSwell * m_lift;
    painter->translate(centre.x(), centre.y() - m_amplitude * m_lift);
    painter->scale(scale, scale);
    painter->translate(-centre);
    painter->drawPixmap(m_offset, m_picture);
    painter->restore();
}
