#pragma once

#include "platform/base/observable.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QSizeF>

class QWidget;

// The fingers on the reader, shared by all its pages: two that land within
// half a second of each other make a pinch, which lasts until the last one
// is lifted. A finger added later does not, and neither do mice, trackpads,
// nor touches at the very edge of the window, where the system's own edge
// swipes begin.
class MushafTouches {
public:
    static constexpr qint64 kPinchWindowMs = 500;
    static constexpr double kEdgeZone = 24;

    enum class Kind { touch, stylus, invertedStylus, mouse, trackpad };

    // `position` in the window's logical pixels, `window` its logical size.
    void pointerDown(int id, qint64 timeMs, QPointF position, QSizeF window, Kind kind);
    // Also for a cancelled pointer.
    void pointerUp(int id);
    // A cancelled touch sequence lifts every finger.
    void cancelAll();

    bool isPinching() const { return pinching.value(); }
    int pointersDown() const { return int(m_down.size()); }

    // Tells its listeners only when it changes.
    Observable<bool> pinching{false};

private:
    QHash<int, qint64> m_down;
};

// Feeds a reader's touches to its counter, seeing every touch point on its
// way to the content without taking it.
class MushafTouchCounter : public QObject {
public:
    // Listens on `content` and the widgets under it; both must outlive it.
    MushafTouchCounter(QWidget* content, MushafTouches& touches);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_content;
    MushafTouches& m_touches;
};
