/*
 * Turns mouse and touch events into one tap callback and three pinch callbacks. A left click
 * reports its point on release, while touch events pass through event() into touch(), which
 * measures the gap between two fingers with spanOf(). The start callback may refuse a pinch;
 * update and end are called only after it has accepted one.
 */
#include "features/quran/reader/overview_tap_catcher.h"

#include <QLineF>
#include <QMouseEvent>
#include <QTouchEvent>

OverviewTapCatcher::OverviewTapCatcher(std::function<void(QPointF)> onTap, Pinch pinch, QWidget* parent)
    : QWidget(parent), m_onTap(std::move(onTap)), m_pinch(std::move(pinch)) {
    setObjectName(QStringLiteral("mushafOverviewTaps"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_AcceptTouchEvents);
    hide();
}

void OverviewTapCatcher::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OverviewTapCatcher::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap(event->position());
}

bool OverviewTapCatcher::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        touch(static_cast<QTouchEvent*>(event));
        return true;
    default:
        return QWidget::event(event);
    }
}

double OverviewTapCatcher::spanOf(const QList<QEventPoint>& points) {
    QList<QPointF> held;
    for (const QEventPoint& p : points)
        if (p.state() != QEventPoint::Released) held << p.position();
    if (held.size() < 2) return 0;
    return QLineF(held[0], held[1]).length();
}

void OverviewTapCatcher::touch(QTouchEvent* event) {
    const double span = spanOf(event->points());
    // Once fewer than two fingers are down spanOf() gives 0, so lifting one finger ends the pinch.
    const bool ending = event->type() == QEvent::TouchEnd || event->type() == QEvent::TouchCancel || span == 0;
    if (m_pinching && ending) {
        m_pinching = false;
        if (m_pinch.end) m_pinch.end(0);
        return;
    }
    if (!m_pinching && span > 0 && m_pinch.start && m_pinch.start()) {
        m_pinching = true;
        m_startSpan = span;
        return;
    }
    // The scale is relative to the gap at the start: 200 px opened to 300 px gives 1.5.
    if (m_pinching && m_startSpan > 0 && m_pinch.update) m_pinch.update(span / m_startSpan);
}
