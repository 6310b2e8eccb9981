#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>

#include <functional>

class QWidget;

// Two fingers on a two-page spread pinch the spread as one. A finger's
// touches go to the widget under it that takes touches, or to the window
// alone where none does, so no page sees a pinch whose fingers lie on
// different pages: the tracker watches every touch on its way (from the
// application) and follows the fingers that landed in the area. While it
// pinches, what lies under the fingers sees no moves of its own.
class SpreadTouchPinch : public QObject {
public:
    struct Hooks {
        // The spread in view, or none while there is no spread.
        std::function<QWidget*()> area;
        std::function<void()> begin;
        // `scale` since the pinch began, `step` since the last update, the
        // fingers' centre in global coordinates.
        std::function<void(double scale, double step, QPointF global)> update;
        std::function<void()> end;
    };

    SpreadTouchPinch(Hooks hooks, QObject* parent);

    bool pinching() const { return m_pinching; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fingers' mean distance from their centre, and the centre.
    std::pair<double, QPointF> spread() const;
    void stop();

    Hooks m_hooks;
    QHash<int, QPointF> m_fingers;
    bool m_pinching = false;
    double m_startSpan = 0;
    double m_lastSpan = 0;
};
