#include "features/quran/reader/page_settle_debouncer.h"

PageSettleDebouncer::PageSettleDebouncer(std::function<void(int)> onSettled) : m_onSettled(std::move(onSettled)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { flush(); });
}

PageSettleDebouncer::~PageSettleDebouncer() { m_timer.stop(); }

void PageSettleDebouncer::notePage(int page) {
    if (m_disposed) return;
    m_pending = page;
    m_timer.start();
}

void PageSettleDebouncer::flush() {
    m_timer.stop();
    if (!m_pending) return;
    const int page = *m_pending;
    m_pending.reset();
    if (m_onSettled) m_onSettled(page);
}

void PageSettleDebouncer::dispose() {
    flush();
    m_disposed = true;
    m_timer.stop();
}
