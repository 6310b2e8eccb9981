#pragma once

#include "features/quran_base/view/geometry/mushaf_zoom.h"
#include "platform/base/observable.h"

#include <QObject>
#include <QTimer>
#include <QTransform>

#include <functional>
#include <optional>

// The zoom a page's drawing takes its snapshots at: it settles once the
// page's zoom has stood still for a moment outside a gesture, and only
// when the zoom moved since the last settle.
class MushafZoomSettle : public QObject {
public:
    static constexpr int kSettleMs = 180;

    // `zoom` gives the zoom as it stands; while `busy` says so, nothing
    // settles.
    MushafZoomSettle(std::function<QTransform()> zoom, std::function<bool()> busy);

    // The zoom moved, or a gesture ended: settle after the pause.
    void start() { m_timer.start(); }
    Observable<MushafSettledView>& view() { return m_view; }
    const MushafSettledView& settled() const { return m_view.value(); }

private:
    std::function<QTransform()> m_zoom;
    std::function<bool()> m_busy;
    Observable<MushafSettledView> m_view{MushafSettledView{}};
    QTimer m_timer;
    std::optional<QTransform> m_last;
};
