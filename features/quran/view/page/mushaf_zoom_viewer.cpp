/*
 * Turns wheel, trackpad, touch and mouse input into changes of the shared zoom controller, and
 * reports them through the callbacks as a start, updates and an end. Wheel and trackpad steps have
 * no natural beginning or end, so `synthetic` wraps each one as a complete interaction; touches
 * and mouse drags report their own over several events. Every pan goes through `pan`, which
 * applies the horizontal limit and the margin. Touch and drag state holds the last position, so
 * each event pans by the difference only.
 */
#include "features/quran/view/page/mushaf_zoom_viewer.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>

// Exponential, so that equal steps up and down cancel out: -100 gives about 1.649, 100 gives about
// 0.607, and their product is 1.
double MushafZoomViewer::wheelZoomFactor(double dy) { return std::exp(-dy / 200); }

MushafZoomViewer::MushafZoomViewer(MushafZoomController& controller, QWidget* content, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_content(content) {
    setAttribute(Qt::WA_AcceptTouchEvents);
    if (content) {
        content->setParent(this);
        content->show();
    }
}

void MushafZoomViewer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_content) m_content->setGeometry(rect());
    MushafZoom::registerViewport(m_controller, QSizeF(size()));
}

// The start goes out before the controller changes and the update after it. The update carries
// scale 1 and no pointers, because the step has already been applied and is not a finger gesture.
void MushafZoomViewer::synthetic(QPointF at, const std::function<void()>& step) {
    if (callbacks.onInteractionStart) callbacks.onInteractionStart(at, at);
    step();
    if (callbacks.onInteractionUpdate) callbacks.onInteractionUpdate(at, at, 1, 0);
    if (callbacks.onInteractionEnd) callbacks.onInteractionEnd(0);
}

void MushafZoomViewer::zoomStep(QPointF at, double factor) {
    // When the nudge takes the step, the controller stays as it is and no interaction is reported.
    if (callbacks.zoomNudge && callbacks.zoomNudge(factor)) return;
    synthetic(at, [&] { MushafZoom::zoomBy(m_controller, at, QSizeF(size()), factor, m_margin); });
}

void MushafZoomViewer::pan(QPointF delta) {
    if (m_horizontalOnly) delta.setY(0);
    MushafZoom::panBy(m_controller, delta, QSizeF(size()), m_margin);
}

void MushafZoomViewer::wheelEvent(QWheelEvent* event) {
    // Trackpads report pixels; a wheel reports notches of 120.
    const QPointF delta = !event->pixelDelta().isNull() ? -QPointF(event->pixelDelta())
                                                        : -QPointF(event->angleDelta()) / 120.0 * kWheelNotch;
    // Either source is enough: the keys held at this moment or those recorded in the event.
    const Qt::KeyboardModifiers keys = QGuiApplication::queryKeyboardModifiers() | event->modifiers();
    const QPointF at = event->position();
    if (keys & (Qt::ControlModifier | Qt::MetaModifier)) {
        if (delta.y() == 0) {
            event->ignore();
            return;
        }
        event->accept();
        // One notch up without pixel deltas gives dy = -60, a factor of exp(0.3), about 1.35.
        zoomStep(at, wheelZoomFactor(delta.y()));
        return;
    }
    // The small allowance above 1 treats a page that is barely off fit as being at fit, so its
    // wheel goes on to the parent.
    if (m_controller.scale() > 1.01 && m_wheelPans) {
        event->accept();
        // Scrolling down moves the content up, hence the sign: a delta of 40 takes a vertical
        // offset of -100 to -140.
        synthetic(at, [&] { pan(-delta); });
        return;
    }
    event->ignore();
}

bool MushafZoomViewer::nativeGesture(QNativeGestureEvent* event) {
    switch (event->gestureType()) {
    case Qt::BeginNativeGesture:
        m_lastTrackpadScale = 1;
        return true;
    case Qt::ZoomNativeGesture: {
        // Each step reports how much it adds to the gesture's scale.
        const double scale = m_lastTrackpadScale * (1 + event->value());
        const double ratio = scale / m_lastTrackpadScale;
        m_lastTrackpadScale = scale;
        // Written as a negation so that a NaN ratio is dropped along with the noise. A change of
        // 0.0002 falls below the threshold of 0.0005.
        if (!(std::abs(ratio - 1) >= kTrackpadNoise)) return true;
        zoomStep(event->position(), ratio);
        return true;
    }
    case Qt::EndNativeGesture:
        if (callbacks.onPanZoomEnd) callbacks.onPanZoomEnd();
        return true;
    default:
        return false;
    }
}

namespace {

// The mean position of the held fingers and their mean distance from it. Fingers at x = 150 and
// 250 on one line give a focal x of 200 and a span of 50; moved to 100 and 300 they give a span of
// 100, which is a scale of 2.
struct Spread {
    QPointF focal;
    double span = 0;
};

Spread spreadOf(const QList<QEventPoint>& points) {
    Spread s;
    int n = 0;
    for (const QEventPoint& p : points) {
        // A lifted finger is still listed in the event that reports its release, and would pull
        // the focal point towards it.
        if (p.state() == QEventPoint::Released) continue;
        s.focal += p.position();
        ++n;
    }
    if (n == 0) return s;
    s.focal /= n;
    for (const QEventPoint& p : points) {
        if (p.state() == QEventPoint::Released) continue;
        s.span += QLineF(s.focal, p.position()).length() / n;
    }
    return s;
}

int heldCount(const QList<QEventPoint>& points) {
    int n = 0;
    for (const QEventPoint& p : points) n += p.state() != QEventPoint::Released;
    return n;
}

}  // namespace

void MushafZoomViewer::touch(QTouchEvent* event) {
    const Spread now = spreadOf(event->points());
    const int held = heldCount(event->points());
    if (!m_touching) {
        if (held == 0) return;
        m_touching = true;
        m_touchCount = held;
        m_startSpan = now.span;
        m_lastFocal = now.focal;
        if (callbacks.onInteractionStart) callbacks.onInteractionStart(now.focal, now.focal);
        return;
    }
    // The end is read from the fingers still held, not from the event's type.
    if (held == 0) {
        m_touching = false;
        if (callbacks.onInteractionEnd) callbacks.onInteractionEnd(0);
        return;
    }
    // Without a new baseline the page would jump: lifting the finger at x = 100 while another
    // rests at 300 moves the focal point from 200 to 300 though nothing moved.
    if (held != m_touchCount) {
        // A finger added or lifted: the scale and the pan count from here.
        m_touchCount = held;
        m_startSpan = now.span;
        m_lastFocal = now.focal;
        return;
    }
    // A single finger has a span of 0, as do two at the same point, so the scale stays 1 rather
    // than dividing by zero.
    const double scale = held >= 2 && m_startSpan > 0 ? now.span / m_startSpan : 1;
    if (m_panEnabled) pan(now.focal - m_lastFocal);
    m_lastFocal = now.focal;
    if (callbacks.onInteractionUpdate) callbacks.onInteractionUpdate(now.focal, now.focal, scale, held);
}

bool MushafZoomViewer::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::NativeGesture:
        if (nativeGesture(static_cast<QNativeGestureEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        touch(static_cast<QTouchEvent*>(event));
        // Accepting the TouchBegin is what makes Qt deliver the rest of the sequence here.
        event->accept();
        return true;
    case QEvent::TouchCancel:
        // A cancel closes an open interaction, so that listeners get an end for every start.
        if (m_touching) {
            m_touching = false;
            if (callbacks.onInteractionEnd) callbacks.onInteractionEnd(0);
        }
        event->accept();
        return true;
    default:
        break;
    }
    return QWidget::event(event);
}

void MushafZoomViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_panEnabled) {
        event->ignore();
        return;
    }
    m_dragging = true;
    m_dragLast = event->position();
    if (callbacks.onInteractionStart) callbacks.onInteractionStart(event->position(), event->position());
    event->accept();
}

void MushafZoomViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    pan(event->position() - m_dragLast);
    m_dragLast = event->position();
    if (callbacks.onInteractionUpdate) callbacks.onInteractionUpdate(event->position(), event->position(), 1, 1);
}

void MushafZoomViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragging) {
        event->ignore();
        return;
    }
    m_dragging = false;
    if (callbacks.onInteractionEnd) callbacks.onInteractionEnd(0);
}
