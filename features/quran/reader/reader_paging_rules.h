#pragma once

#include <QPointF>
#include <QtGlobal>

#include <optional>

// The wheel over a paged layout turns one leaf for a deliberate scroll: the
// vertical travel is summed, a pause longer than 600 ms starts the sum
// again, 40 pixels either way turn a leaf, and no second leaf turns within
// 350 ms of the last, so a fast wheel never queues a run of turns.
class LeafWheel {
public:
    static constexpr double kTurnPx = 40;
    static constexpr qint64 kResetMs = 600;
    static constexpr qint64 kRateMs = 350;

    // +1 forward, −1 back, 0 nothing; positive dy scrolls forward.
    int onScroll(double dy, qint64 atMs);
    double accumulated() const { return m_sum; }

private:
    double m_sum = 0;
    std::optional<qint64> m_lastAt;
    std::optional<qint64> m_lastTurnAt;
};

// A two-finger trackpad swipe turns at most one leaf per gesture: once the
// vertical pan reaches 70 pixels and is at least 1.5 times the sideways pan.
// A gesture that also scales (a pinch) turns nothing.
class TrackpadTurn {
public:
    void begin() { m_turned = false; }
    // +1 forward (fingers moved up), −1 back, 0 nothing.
    int onUpdate(QPointF pan, double scale);

private:
    bool m_turned = false;
};

// A downward pull from the top of a page opens the search: one pointer that
// travels at least 56 down, no more sideways than 0.6 of that; it fires once
// per pull, and a second pointer cancels it.
class SearchPull {
public:
    static constexpr double kPullPx = 56;

    void down(QPointF at);
    // True the one time the pull fires.
    bool move(QPointF at);
    void up();
    int pointers() const { return m_pointers; }

private:
    int m_pointers = 0;
    std::optional<QPointF> m_origin;
    bool m_fired = false;
};

// The continuous list: page slots one below the other, each the page at the
// column width plus a gap of 36 above it.
namespace ContinuousSlots {
constexpr double kGap = 36;
constexpr double kSlotAspect = 0.6837606837606838;
// The column is the width less both side margins, between 240 and 820.
double columnWidth(double available, double sideMargin);
double slotHeight(double columnWidth);
// The page the scroll offset stands on: the nearest slot. While the list
// moves only a neighbouring page is taken (a fling that jumps several slots
// in one step waits for the list to settle); a settled list takes any page.
std::optional<int> pageAt(double offset, double slot, int current, int lastPage, bool settled);
}  // namespace ContinuousSlots
