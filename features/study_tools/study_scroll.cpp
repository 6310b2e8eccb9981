/*
 * Scrolls a study list to one of its items, even while the list is still being laid out.
 * scrollToStudyItem() retries over several turns of the event loop; studyItemOffset() gives the
 * final position once the item can be measured.
 */
#include "features/study_tools/study_scroll.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr int kAttempts = 12;
constexpr qreal kAlignment = 0.04;

}  // namespace

// With the item's top at 1000, a view of 600 and an item of 100, the offset is 1000 - 0.04 * 500 =
// 980. An item taller than the view gets no gap.
int studyItemOffset(const QScrollArea& area, const QWidget& item) {
    const QWidget* content = area.widget();
    QScrollBar* bar = area.verticalScrollBar();
    if (!content || !bar) return 0;
    const int top = item.mapTo(content, QPoint(0, 0)).y();
    const int viewport = area.viewport()->height();
    const int offset = top - static_cast<int>(kAlignment * std::max(0, viewport - item.height()));
    return std::clamp(offset, bar->minimum(), bar->maximum());
}

QCoro::Task<void> scrollToStudyItem(QPointer<QScrollArea> area, int count, int index, QPointer<QWidget> item) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // One turn of the event loop: the list lays out what it has built.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        // The area may be destroyed during any wait, so it is checked after each one.
        if (!area) co_return;
        if (QWidget* content = area->widget(); content && content->layout()) content->layout()->activate();
        // A list not on screen yet has no layout to measure: wait for it.
        if (item && !area->isVisible()) continue;
        if (item && item->isVisible() && area->widget() && area->widget()->isAncestorOf(item)) {
            area->verticalScrollBar()->setValue(studyItemOffset(*area, *item));
            co_return;
        }
        if (count < 1) co_return;
        QScrollBar* bar = area->verticalScrollBar();
        // Multiplied in 64 bits to avoid overflow: index 30 of 100 in a range of 9000 gives 2700.
        const qint64 estimate = static_cast<qint64>(bar->maximum()) * index / count;
        bar->setValue(static_cast<int>(std::clamp<qint64>(estimate, 0, bar->maximum())));
    }
}
