#pragma once

#include <QAbstractScrollArea>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QVector>

#include <functional>

class QVariantAnimation;

// A vertical list that builds only the rows in view (and a margin beyond
// its edges) and can scroll to a numbered row before the rows above it were
// ever built: rows not yet measured count with an estimated height, and a
// row measured later keeps the row at the top of the view where it was.
// A row that leaves the margin is deleted and built anew when it returns.
class IndexedRowList : public QAbstractScrollArea {
    Q_OBJECT

public:
    // `continuing` is true when a row still on screen is built again
    // because the content changed, false for a row that comes into view.
    using Builder = std::function<QWidget*(int row, bool continuing)>;

    explicit IndexedRowList(qreal estimatedRowHeight, QWidget* parent = nullptr);

    void setBuilder(Builder builder) { m_builder = std::move(builder); }
    // Replaces the content: `count` rows, the rows on screen built again.
    void reset(int count);
    int count() const { return int(m_heights.size()); }

    // Free space above the first row (under a pinned bar) and below the last.
    void setInsets(int top, int bottom);
    // The rows' horizontal margins inside the view.
    void setSideMargins(int left, int right);

    // Scrolls so that `row` sits at `alignment` of the view (0 top, 0.5
    // centre) over `durationMs`; `done` runs when the scroll has ended.
    void scrollToIndex(int row, qreal alignment, int durationMs, std::function<void()> done = {});
    // Briefly tints the row (the gold accent at 8 %).
    void flash(int row);
    int flashedRow() const { return m_flashRow; }

    // The rows now built and laid out, and their place in the viewport.
    const QMap<int, QPointer<QWidget>>& builtRows() const { return m_built; }
    QRect rowRect(int row) const;
    qreal estimatedRowHeight() const { return m_estimate; }

signals:
    // After every layout pass (scrolling, resizing, new content).
    void laidOut();

protected:
    void resizeEvent(QResizeEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent*) override;
    bool viewportEvent(QEvent*) override;

private:
    void relayout();
    int offsetOf(int row) const;
    int totalHeight() const;
    int measure(int row, QWidget* widget);
    void updateRange();

    qreal m_estimate;
    Builder m_builder;
    QVector<int> m_heights;  // measured height, or -1
    QMap<int, QPointer<QWidget>> m_built;
    int m_top = 0, m_bottom = 0, m_left = 0, m_right = 0;
    bool m_inLayout = false;
    QPointer<QVariantAnimation> m_scroll;
    int m_flashRow = -1;
    qreal m_flash = 0;
    QPointer<QVariantAnimation> m_flashAnimation;
};
