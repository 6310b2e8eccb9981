#pragma once

#include <QTimer>

#include <functional>
#include <optional>

// Pages change in bursts (a swipe, a run of turns, a scroll); a page counts
// as settled once no other page was noted for 600 ms. After dispose() the
// debouncer ignores notes, so nothing settles past the screen's end.
class PageSettleDebouncer {
public:
    static constexpr int kDelayMs = 600;

    explicit PageSettleDebouncer(std::function<void(int)> onSettled);
    ~PageSettleDebouncer();

    void notePage(int page);
    // Settles a pending page now.
    void flush();
    // Flushes first: a page still waiting is recorded, not lost.
    void dispose();

    std::optional<int> pendingPage() const { return m_pending; }
    bool isDisposed() const { return m_disposed; }

private:
    std::function<void(int)> m_onSettled;
    QTimer m_timer;
    std::optional<int> m_pending;
    bool m_disposed = false;
};
