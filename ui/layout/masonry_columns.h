#pragma once

#include <QLayout>
#include <QList>
#include <QPointF>

// Masonry: children stacked in columns, each child going to the first column
// (in reading order) whose height is within 24 pixels of the shortest, so
// columns fill in reading order rather than strictly by height. Column 0 is
// at the reading start.
struct MasonryPlacement {
    qreal columnWidth = 0;
    QList<QPointF> offsets;  // top-left of each child
    QList<int> columnOf;     // column of each child
    qreal height = 0;
};

// Width of one column: (width − gap·(columns − 1)) / columns, never below 0.
qreal masonryColumnWidth(qreal width, int columns, qreal gap);
// Places children of the given heights (each laid out at the column width).
MasonryPlacement placeMasonry(qreal width, int columns, qreal gap, const QList<qreal>& heights,
                              Qt::LayoutDirection direction);

// The layout form: widgets added to it are placed as above. Each child is
// laid out at the column width with its height for that width; the text
// direction is the parent widget's, read at every layout pass.
class MasonryColumns : public QLayout {
    Q_OBJECT

public:
    explicit MasonryColumns(int columns = 2, qreal gap = 12, QWidget* parent = nullptr);
    ~MasonryColumns() override;

    void setColumns(int columns);
    int columns() const { return m_columns; }
    void setGap(qreal gap);
    qreal gap() const { return m_gap; }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    MasonryPlacement place(qreal width) const;

    QList<QLayoutItem*> m_items;
    int m_columns;
    qreal m_gap;
};
