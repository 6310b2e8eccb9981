/*
 * Turns wheel, trackpad and pointer input into leaf turns or a search pull, and a scroll offset
 * into a page number. The gesture classes keep state between calls, while the ContinuousSlots
 * functions hold none. Times come in as arguments, so the rules run without a clock of their own.
 */
#include "features/quran/reader/reader_paging_rules.h"

#include <algorithm>
#include <cmath>

int LeafWheel::onScroll(double dy, qint64 atMs) {
    if (dy == 0) return 0;
    if (!m_lastAt || atMs - *m_lastAt > kResetMs) m_sum = 0;
    m_lastAt = atMs;
    m_sum += dy;
    if (std::abs(m_sum) < kTurnPx) return 0;
    // The sum survives a refusal: after a turn at 0 ms, 40 gathered by 200 ms is held, and 5 more
    // at 360 ms turns.
    if (m_lastTurnAt && atMs - *m_lastTurnAt < kRateMs) return 0;
    m_lastTurnAt = atMs;
    const int direction = m_sum > 0 ? 1 : -1;
    m_sum = 0;
    return direction;
}

int TrackpadTurn::onUpdate(QPointF pan, double scale) {
    if (m_turned || std::abs(scale - 1) > 0.02) return 0;
    const double dy = std::abs(pan.y());
    if (dy < 70 || dy < 1.5 * std::abs(pan.x())) return 0;
    m_turned = true;
    return pan.y() >= 0 ? -1 : 1;
}

void SearchPull::down(QPointF at) {
    ++m_pointers;
    if (m_pointers == 1) {
        m_origin = at;
        m_fired = false;
    } else {
        // Lifting the extra pointer does not restore the origin, so the pull stays cancelled until
        // the count is back at zero.
        m_origin.reset();
    }
}

bool SearchPull::move(QPointF at) {
    if (!m_origin || m_fired || m_pointers != 1) return false;
    const double dy = at.y() - m_origin->y();
    const double dx = std::abs(at.x() - m_origin->x());
    if (dy < kPullPx || dx > 0.6 * dy) return false;
    m_fired = true;
    m_origin.reset();
    return true;
}

void SearchPull::up() {
    m_pointers = std::max(0, m_pointers - 1);
    if (m_pointers == 0) {
        m_origin.reset();
        m_fired = false;
    }
}

namespace ContinuousSlots {

double columnWidth(double available, double sideMargin) { return std::clamp(available - 2 * sideMargin, 240.0, 820.0); }

double slotHeight(double columnWidth) { return columnWidth / kSlotAspect + kGap; }

std::optional<int> pageAt(double offset, double slot, int current, int lastPage, bool settled) {
    if (!(slot > 0) || !std::isfinite(slot) || !std::isfinite(offset)) return std::nullopt;
    // With a slot of 1000, offset 600 rounds to 1 and gives page 2.
    const int page = std::clamp(int(std::lround(offset / slot)) + 1, 1, std::max(1, lastPage));
    if (page == current) return std::nullopt;
    if (!settled && std::abs(page - current) > 1) return std::nullopt;
    return page;
}

}  // namespace ContinuousSlots
