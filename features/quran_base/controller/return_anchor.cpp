/*
 * Turns the stream of pages fed to onPage into a return offer, comparing leaves rather than page
 * numbers. Without an anchor, reading turns carry the home page along and any other move to
 * another leaf freezes it as the anchor. With one, the home page stays put until drop, settleHere
 * or reset moves it.
 */
#include "features/quran_base/controller/return_anchor.h"

#include "platform/base/clock.h"

#include <algorithm>

// With leafSpan 2, pages 21 and 22 both give 10 and 23 gives 11; the floor of 1 avoids dividing by
// zero.
int ReturnAnchor::leafOf(int page) const { return (page - 1) / std::max(1, leafSpan); }

void ReturnAnchor::reset(int page) {
    m_homePage = page;
    m_lastPage = page;
    m_anchorPage.reset();
    m_lastTurnAt = Clock::get().now();
    m_forwardStreak = 0;
}

void ReturnAnchor::drop(int page) {
    m_anchorPage.reset();
    m_homePage = page;
    m_forwardStreak = 0;
}

bool ReturnAnchor::onPage(int page) {
    const std::optional<int> before = m_anchorPage;
    if (!m_homePage || !m_lastPage) {
        reset(page);
        return before.has_value();
    }
    // A move within the leaf leaves m_lastTurnAt alone, so the rest is timed from the arrival on
    // the leaf.
    if (leafOf(page) == leafOf(*m_lastPage)) {
        m_lastPage = page;
        return false;
    }
    const QDateTime now = Clock::get().now();
    const bool readingTurn =
        leafOf(page) == leafOf(*m_lastPage) + 1 && !browsing && m_lastTurnAt.msecsTo(now) >= kReadingTurnMs;
    if (!m_anchorPage) {
        if (readingTurn) {
            m_homePage = page;
        } else {
            m_anchorPage = m_homePage;
            m_forwardStreak = 0;
        }
    } else if (leafOf(page) == leafOf(*m_anchorPage)) {
        drop(page);
    } else if (readingTurn) {
        if (++m_forwardStreak >= kTurnsToSettle) drop(page);
    } else {
        m_forwardStreak = 0;
    }
    m_lastPage = page;
    m_lastTurnAt = now;
    return m_anchorPage != before;
}

bool ReturnAnchor::settleHere() {
    if (!m_anchorPage || !m_lastPage) return false;
    m_homePage = m_lastPage;
    m_anchorPage.reset();
    m_forwardStreak = 0;
    return true;
}
