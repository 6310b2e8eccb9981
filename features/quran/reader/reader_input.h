#pragma once

#include "features/quran/reader/reader_paging_rules.h"

#include <QElapsedTimer>
#include <QPointF>
#include <QRect>

#include <optional>

class MushafReaderScreen;
class QEvent;
class QKeyEvent;
class QNativeGestureEvent;
class QObject;
class QWheelEvent;
class QWidget;

// What the reader takes from the keys, the wheel, the trackpad and the
// pointer besides the pages' own gestures: the arrows and the wheel turn a
// leaf, a two-finger swipe turns one leaf a gesture, a trackpad pinch
// pinches the spread, a pull down from the top opens the search, and the
// back key undoes the topmost layer over the page.
class ReaderInput {
public:
    explicit ReaderInput(MushafReaderScreen& screen);

    // The application's filter, which sees the back key and the pointer
    // before any widget: true when the event was taken.
    bool filter(QObject* watched, QEvent* event);
    // True when the reader took the key.
    bool key(QKeyEvent* event);
    void wheel(QWheelEvent* event);
    // A trackpad's pinch of the spread: true when taken.
    bool gesture(QNativeGestureEvent* event);

    bool stepBack();
    bool searchPullEnabled() const;

private:
    QRect searchPullStrip() const;
    bool overReader(const QWidget* target) const;

    MushafReaderScreen& m_screen;
    LeafWheel m_leafWheel;
    TrackpadTurn m_trackpad;
    QPointF m_trackpadPan;
    SearchPull m_searchPull;
    struct PointerSeen {
        int type;
        quint64 timestamp;
        QPointF global;
        bool operator==(const PointerSeen&) const = default;
    };
    std::optional<PointerSeen> m_lastPointer;
    QElapsedTimer m_wheelClock;
};
