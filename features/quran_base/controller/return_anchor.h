#pragma once

#include <QDateTime>

#include <optional>

// Which page the reader offers to go back to after a jump. Reading is
// turning to the very next leaf after resting at least 3 seconds on the
// one before, outside the page overview; any other move (a jump, a turn
// back, a quick flick, browsing the overview) leaves the page the user was
// reading as the anchor. Three reading turns in a row, or coming back to
// the anchor's leaf, drop it: the user has settled where they are.
class ReturnAnchor {
public:
    static constexpr qint64 kReadingTurnMs = 3000;
    static constexpr int kTurnsToSettle = 3;

    int leafSpan = 1;  // 2 while the two-page spread is shown
    bool browsing = false;

    std::optional<int> homePage() const { return m_homePage; }
    std::optional<int> lastPage() const { return m_lastPage; }
    std::optional<int> anchorPage() const { return m_anchorPage; }
    int forwardStreak() const { return m_forwardStreak; }

    // Feeds the page now shown; answers whether the anchor changed.
    bool onPage(int page);
    void reset(int page);
    // Takes the last page as the place being read; false when nothing was
    // offered.
    bool settleHere();

private:
    int leafOf(int page) const;
    void drop(int page);

    std::optional<int> m_homePage;
    std::optional<int> m_lastPage;
    std::optional<int> m_anchorPage;
    QDateTime m_lastTurnAt;
    int m_forwardStreak = 0;
};
