#pragma once

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QScrollArea;

// The item the reader is looking at: among the laid-out item views whose
// bottom edge lies below the list's top plus `inset` plus 12, the one whose
// top edge is highest. None when the list or every item is not laid out.
template <typename Key>
std::optional<Key> topmostStudyItem(const QHash<Key, QPointer<QWidget>>& items, const QWidget* list, qreal inset = 0) {
    if (!list || !list->isVisible()) return std::nullopt;
    const qreal line = list->mapToGlobal(QPoint(0, 0)).y() + inset + 12;
    std::optional<Key> best;
    qreal bestTop = 0;
    for (auto it = items.cbegin(); it != items.cend(); ++it) {
        const QWidget* view = it.value();
        if (!view || !view->isVisible() || view->height() <= 0) continue;
        const qreal top = view->mapToGlobal(QPoint(0, 0)).y();
        if (top + view->height() <= line) continue;
        if (!best || top < bestTop) {
            best = it.key();
            bestTop = top;
        }
    }
    return best;
}

// Brings the item at `index` of `count` into view, just below the list's
// top. A list that builds its items as they near the view may not have the
// item yet: then it jumps to the item's share of the scroll range and looks
// again after the next frame, at most 12 times.
QCoro::Task<void> scrollToStudyItem(QPointer<QScrollArea> area, int count, int index, QPointer<QWidget> item);

// The scroll offset that shows `item` with its top at 4 % of the space the
// view leaves around it, clamped to the scroll range.
int studyItemOffset(const QScrollArea& area, const QWidget& item);
