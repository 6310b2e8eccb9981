/*
 * Turns raw touch events into one shared fact: whether a pinch is under way. An application-wide
 * event filter picks out the touches bound for the content or a widget under it and hands each
 * pressed or released point to the counter, with the position mapped to the top-level window. The
 * counter keeps the landing time of each finger it accepted, raises `pinching` when another lands
 * soon enough after one still held, and lowers it when none is left.
 */
#include "features/quran/view/page/mushaf_touches.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointingDevice>
#include <QTouchEvent>
#include <QWidget>

void MushafTouches::pointerDown(int id, qint64 timeMs, QPointF position, QSizeF window, Kind kind) {
    if (kind != Kind::touch && kind != Kind::stylus && kind != Kind::invertedStylus) return;
    // The zone's inner border still counts: at x = 24 a finger is accepted, at 23.9 it is not.
    if (position.x() < kEdgeZone || position.y() < kEdgeZone || position.x() > window.width() - kEdgeZone ||
        position.y() > window.height() - kEdgeZone)
        return;
    // A touch passed up from a child that did not take it is seen again.
    if (m_down.contains(id)) return;
    // Counted before the new finger is inserted, so that it cannot pair with itself. The
    // comparison is strict: landings at 0 and 499 ms make a pinch, at 0 and 500 ms they do not.
    int recent = 0;
    for (auto it = m_down.cbegin(); it != m_down.cend(); ++it)
        if (timeMs - it.value() < kPinchWindowMs) ++recent;
    m_down.insert(id, timeMs);
    if (recent > 0 && !pinching.value()) pinching.set(true);
}

void MushafTouches::pointerUp(int id) {
    // A finger refused when it landed was never stored, so its release changes nothing.
    if (!m_down.remove(id)) return;
    if (m_down.isEmpty() && pinching.value()) pinching.set(false);
}

void MushafTouches::cancelAll() {
    m_down.clear();
    if (pinching.value()) pinching.set(false);
}

MushafTouchCounter::MushafTouchCounter(QWidget* content, MushafTouches& touches)
    : QObject(content), m_content(content), m_touches(touches) {
    // Touches go to the widget under the first finger, which takes them:
    // only the application sees them all on their way.
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

MushafTouches::Kind kindOf(const QPointingDevice* device) {
    if (!device) return MushafTouches::Kind::mouse;
    switch (device->type()) {
    case QInputDevice::DeviceType::TouchScreen:
        return MushafTouches::Kind::touch;
    case QInputDevice::DeviceType::TouchPad:
        return MushafTouches::Kind::trackpad;
    case QInputDevice::DeviceType::Stylus:
    case QInputDevice::DeviceType::Airbrush:
        return device->pointerType() == QPointingDevice::PointerType::Eraser ? MushafTouches::Kind::invertedStylus
                                                                             : MushafTouches::Kind::stylus;
    default:
        return MushafTouches::Kind::mouse;
    }
}

}  // namespace

bool MushafTouchCounter::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd &&
        type != QEvent::TouchCancel)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Receivers that are not widgets, such as a QWindow, fail the cast and are dropped here, as
    // are widgets outside the content.
    if (!target || (target != m_content && !m_content->isAncestorOf(target))) return false;
    switch (type) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        auto* touch = static_cast<QTouchEvent*>(event);
        QWidget* window = m_content->window();
        const MushafTouches::Kind kind = kindOf(touch->pointingDevice());
        for (const QEventPoint& point : touch->points()) {
            if (point.state() == QEventPoint::Pressed) {
                // The edge zone is measured against the whole window, so a position local to the
                // touched widget would not do.
                const QPointF at = window->mapFromGlobal(point.globalPosition());
                m_touches.pointerDown(point.id(), qint64(touch->timestamp()), at, QSizeF(window->size()), kind);
            } else if (point.state() == QEventPoint::Released) {
                m_touches.pointerUp(point.id());
            }
        }
        break;
    }
    case QEvent::TouchCancel: {
        m_touches.cancelAll();
        break;
    }
    default:
        break;
    }
    return false;
}
