/*
 * Computes masonry positions and applies them to the items of a Qt layout. The free functions do
 * the arithmetic on plain heights; place() feeds them the items' heights, and both the height
 * query and setGeometry() go through it, so the announced height and the actual placement agree.
 */
#include "ui/layout/masonry_columns.h"

#include <QWidget>
#include <QtMath>

#include <vector>

namespace {

// A column this much taller than the shortest still wins when it comes first.
constexpr qreal kReadingOrderSlack = 24;

qreal itemHeight(QLayoutItem* item, int width) {
    if (item->hasHeightForWidth()) return item->heightForWidth(width);
    return item->sizeHint().height();
}

}  // namespace

qreal masonryColumnWidth(qreal width, int columns, qreal gap) {
    const int n = qMax(1, columns);
    return qMax(0.0, (width - gap * (n - 1)) / n);
}

// Keeps a running bottom for each column and places the children in order, so a child's position
// depends only on those before it.
MasonryPlacement placeMasonry(qreal width, int columns, qreal gap, const QList<qreal>& heights,
                              Qt::LayoutDirection direction) {
    const int n = qMax(1, columns);
    MasonryPlacement out;
    out.columnWidth = masonryColumnWidth(width, n, gap);
    std::vector<qreal> running(size_t(n), 0);
    std::vector<bool> used(size_t(n), false);
    for (qreal h : heights) {
        const qreal shortest = *std::min_element(running.begin(), running.end());
        // The loop ends within range because the shortest column itself meets the condition.
        int col = 0;
        while (running[size_t(col)] > shortest + kReadingOrderSlack) ++col;
        // The flag, not a running height of 0, decides the gap: a column holding only a
        // zero-height child still gets one before its next child.
        const qreal top = used[size_t(col)] ? running[size_t(col)] + gap : 0;
        const qreal x = direction == Qt::RightToLeft ? width - out.columnWidth - col * (out.columnWidth + gap)
                                                     : col * (out.columnWidth + gap);
        out.offsets << QPointF(x, top);
        out.columnOf << col;
        running[size_t(col)] = top + h;
        used[size_t(col)] = true;
    }
    out.height = heights.isEmpty() ? 0 : *std::max_element(running.begin(), running.end());
    return out;
}

MasonryColumns::MasonryColumns(int columns, qreal gap, QWidget* parent)
    : QLayout(parent), m_columns(qMax(1, columns)), m_gap(gap) {
    // place() uses the whole width and ignores margins, so they are set to zero.
    setContentsMargins(0, 0, 0, 0);
}

MasonryColumns::~MasonryColumns() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void MasonryColumns::setColumns(int columns) {
    m_columns = qMax(1, columns);
    invalidate();
}

void MasonryColumns::setGap(qreal gap) {
    m_gap = gap;
    invalidate();
}

// The layout owns the item from here on and deletes it in the destructor, unless takeAt() hands it
// out first.
void MasonryColumns::addItem(QLayoutItem* item) {
    m_items.append(item);
    invalidate();
}

QLayoutItem* MasonryColumns::itemAt(int index) const {
    return index >= 0 && index < m_items.size() ? m_items[index] : nullptr;
}

QLayoutItem* MasonryColumns::takeAt(int index) {
    if (index < 0 || index >= m_items.size()) return nullptr;
    invalidate();
    return m_items.takeAt(index);
}

MasonryPlacement MasonryColumns::place(qreal width) const {
    // Heights are measured at the same floored width that setGeometry() gives the items, or
    // wrapped text could need another height.
    const int colWidth = qFloor(masonryColumnWidth(width, m_columns, m_gap));
    QList<qreal> heights;
    // Empty items count as height 0 but keep their entry, so offsets and items share indices.
    for (QLayoutItem* item : m_items) heights << (item->isEmpty() ? 0 : itemHeight(item, colWidth));
    const QWidget* owner = parentWidget();
    return placeMasonry(width, m_columns, m_gap, heights, owner ? owner->layoutDirection() : Qt::LeftToRight);
}

int MasonryColumns::heightForWidth(int width) const { return qCeil(place(width).height); }

QSize MasonryColumns::sizeHint() const {
    // 400 stands in until the first geometry is set.
    const int w = geometry().width() > 0 ? geometry().width() : 400;
    return {w, heightForWidth(w)};
}

QSize MasonryColumns::minimumSize() const { return {0, 0}; }

void MasonryColumns::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const MasonryPlacement placement = place(rect.width());
    const int colWidth = qFloor(placement.columnWidth);
    for (int i = 0; i < m_items.size(); ++i) {
        QLayoutItem* item = m_items[i];
        const QPointF at = placement.offsets[i] + rect.topLeft();
        item->setGeometry(QRect(qRound(at.x()), qRound(at.y()), colWidth, qRound(itemHeight(item, colWidth))));
    }
}
