#pragma once

#include "features/quran_base/view/geometry/mushaf_zoom.h"

#include <QHash>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

class QNativeGestureEvent;
class QTouchEvent;

// Zooms and pans one page (or a spread) by the transformation it edits; the
// content paints itself through that transformation. It zooms with the
// wheel while Control or Meta is held, with trackpad pinches and the
// platform's scale gestures; it pans a zoomed page by dragging, and by the
// plain wheel when asked. A two-finger touch pinch is reported (the page
// uses it for the printed frame) but does not zoom. Every zoom or pan step
// of its own is reported as a whole interaction, so the page settles after
// it as after a gesture. What it does not take (a plain wheel over a page at
// fit) goes on to the widget behind it.
class MushafZoomViewer : public QWidget {
public:
    struct Callbacks {
        std::function<void(QPointF focal, QPointF localFocal)> onInteractionStart;
        std::function<void(QPointF focal, QPointF localFocal, double scale, int pointers)> onInteractionUpdate;
        std::function<void(double scaleVelocity)> onInteractionEnd;
        // Offered every zoom step first; true when it took the step.
        std::function<bool(double factor)> zoomNudge;
        // A trackpad gesture ended.
        std::function<void()> onPanZoomEnd;
    };

    // One notch of the wheel counts as three lines of 20 pixels.
    static constexpr double kWheelNotch = 60;
    static constexpr double kTrackpadNoise = 0.0005;

    // Scrolling up by dy < 0 zooms in.
    static double wheelZoomFactor(double dy);

    // `controller` must outlive the viewer; `content` becomes its child and
    // fills it.
    MushafZoomViewer(MushafZoomController& controller, QWidget* content, QWidget* parent = nullptr);

    void setPanEnabled(bool on) { m_panEnabled = on; }
    void setHorizontalPanOnly(bool on) { m_horizontalOnly = on; }
    void setMargin(double margin) { m_margin = margin; }
    void setWheelPans(bool on) { m_wheelPans = on; }
    double margin() const { return m_margin; }
    bool panEnabled() const { return m_panEnabled; }

    Callbacks callbacks;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void zoomStep(QPointF at, double factor);
    void synthetic(QPointF at, const std::function<void()>& step);
    void pan(QPointF delta);
    bool nativeGesture(QNativeGestureEvent* event);
    void touch(QTouchEvent* event);

    MushafZoomController& m_controller;
    QPointer<QWidget> m_content;
    bool m_panEnabled = false;
    bool m_horizontalOnly = false;
    double m_margin = MushafZoom::kDefaultMargin;
    bool m_wheelPans = true;
    double m_lastTrackpadScale = 1;
    // A mouse drag that pans.
    bool m_dragging = false;
    QPointF m_dragLast;
    // A touch gesture: its fingers, and the span and focal point it counts from.
    bool m_touching = false;
    int m_touchCount = 0;
    double m_startSpan = 0;
    QPointF m_lastFocal;
};
