#include "features/quran/view/page/mushaf_zoom_settle.h"

#include <algorithm>
#include <cmath>

MushafZoomSettle::MushafZoomSettle(std::function<QTransform()> zoom, std::function<bool()> busy)
    : m_zoom(std::move(zoom)), m_busy(std::move(busy)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSettleMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Nothing while a gesture runs, nor when nothing moved since the
        // last settle.
        if (m_busy()) return;
        const QTransform now = m_zoom();
        if (m_last && *m_last == now) return;
        m_last = now;
        m_view.set(m_view.value().settle(std::max(std::abs(now.m11()), std::abs(now.m22()))));
    });
}
