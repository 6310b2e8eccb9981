/*
 * Watches touch events through an application-wide filter and turns two or more fingers on one
 * area into a single pinch. Each event updates a table of finger positions keyed by id, and the
 * fingers' mean distance from their centre gives the scale. The begin hook runs first, update
 * follows on later moves, and end runs once when fewer than two fingers remain, the touch is
 * cancelled or a touch finds no area.
 */
#include "features/quran/reader/spread_touch_pinch.h"

#include <QCoreApplication>
#include <QLineF>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>
#include <QWindow>

SpreadTouchPinch::SpreadTouchPinch(Hooks hooks, QObject* parent) : QObject(parent), m_hooks(std::move(hooks)) {
    QCoreApplication::instance()->installEventFilter(this);
}

std::pair<double, QPointF> SpreadTouchPinch::spread() const {
    QPointF centre;
    for (const QPointF& p : m_fingers) centre += p;
    // An empty table leaves here, before its size is used as a divisor.
    if (m_fingers.isEmpty()) return {0, centre};
    centre /= m_fingers.size();
    double span = 0;
    for (const QPointF& p : m_fingers) span += QLineF(centre, p).length();
    // Fingers at (0, 0) and (100, 0) have their centre at (50, 0) and a span of 50.
    return {span / m_fingers.size(), centre};
}

void SpreadTouchPinch::stop() {
    // The end hook answers only a pinch that began, so the filter can call this on every event
    // with too few fingers.
    if (!m_pinching) return;
    m_pinching = false;
    if (m_hooks.end) m_hooks.end();
}

bool SpreadTouchPinch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd &&
        type != QEvent::TouchCancel)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* area = m_hooks.area ? m_hooks.area() : nullptr;
    if (!area) {
        m_fingers.clear();
        stop();
        return false;
    }
    // Where no widget under the fingers takes touches, the window alone
    // sees them: the fingers that land on the spread are followed there.
    bool byWindow = false;
    if (target) {
        if (target != area && !area->isAncestorOf(target)) return false;
    } else if (auto* window = qobject_cast<QWindow*>(watched)) {
        if (!area->window() || area->window()->windowHandle() != window) return false;
        byWindow = true;
    } else {
        return false;
    }
    auto* touch = static_cast<QTouchEvent*>(event);
    if (touch->pointingDevice() && touch->pointingDevice()->type() != QInputDevice::DeviceType::TouchScreen)
        return false;
    if (type == QEvent::TouchCancel) {
        m_fingers.clear();
        stop();
        return false;
    }
    // Each page's events carry only its own fingers; the ids join them.
    for (const QEventPoint& point : touch->points()) {
        if (point.state() == QEventPoint::Released) {
            m_fingers.remove(point.id());
        } else if (m_fingers.contains(point.id())) {
            // A finger already followed is kept even when it slides out of the area; only a new
            // one has to land inside.
            m_fingers[point.id()] = point.globalPosition();
        } else if (point.state() == QEventPoint::Pressed &&
                   (!byWindow || area->rect().contains(area->mapFromGlobal(point.globalPosition()).toPoint()))) {
            m_fingers.insert(point.id(), point.globalPosition());
        }
    }
    const auto [span, centre] = spread();
    if (m_fingers.size() < 2) {
        stop();
        return false;
    }
    // The first event with two fingers only sets the base span and is passed on.
    if (!m_pinching) {
        m_pinching = true;
        m_startSpan = m_lastSpan = span;
        if (m_hooks.begin) m_hooks.begin();
        return false;
    }
    if (type != QEvent::TouchUpdate || m_startSpan <= 0 || m_lastSpan <= 0 || span <= 0) return false;
    const double step = span / m_lastSpan;
    m_lastSpan = span;
    // With a start span of 50, a last span of 60 and a new one of 75, scale is 1.5 and step is
    // 1.25.
    if (m_hooks.update) m_hooks.update(span / m_startSpan, step, centre);
    // The pages would pan under the fingers as well: the moves are the
    // pinch's alone.
    return true;
}
