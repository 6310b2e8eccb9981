#pragma once

#include "ui/theme/app_text_style.h"

#include <QLayout>
#include <QList>
#include <QWidget>

class TapTarget;

// Marks chrome that floats over a route's content (pinned bottom bars and
// toolbars). Controls below it show their native view at once.
class FloatingRouteChrome : public QWidget {
    Q_OBJECT

public:
    explicit FloatingRouteChrome(QWidget* child = nullptr, QWidget* parent = nullptr);

    // Whether a FloatingRouteChrome (or a widget marked as one) encloses the
    // widget, the widget itself included.
    static bool isActive(const QWidget* context);
    // Marks an existing widget as floating chrome.
    static void mark(QWidget* widget);
};

// Marks a widget as a heading for assistive technology, read by its text
// (a label's) or its accessible name.
void markAdhkarHeading(QWidget* widget);
// Keeps assistive technology from reading a widget whose content another
// element already says (a label beside the switch it names).
void hideFromAdhkarAccessibility(QWidget* widget);
// Makes a tap target one button for assistive technology, named by its
// accessible name; what it is drawn with is not read.
void markAdhkarButton(TapTarget* target);

namespace AppToolbarMetrics {
// The toolbar title: the interface face at 17 px, line height 1.5, "ss01",
// weight 900.
AppTextStyle browseTitle(const QColor& color);
}  // namespace AppToolbarMetrics

namespace AppAdaptiveButtonMetrics {
// What a pinned bottom bar covers and scroll content leaves free under it:
// the bottom safe-area inset, 16, the 44-px button and 16.
qreal pinnedBarScrollExtent(qreal bottomSafeInset = 0);
}  // namespace AppAdaptiveButtonMetrics

// One row of equal cells, all as tall as the tallest (at least 100 px): the
// first cell stands at the right edge in right-to-left text. Items that are
// hidden still take their cell, so a row's columns never shift.
class AdhkarV2EqualHeightRow : public QLayout {
public:
    static constexpr int kMinHeight = 100;

    explicit AdhkarV2EqualHeightRow(int columns, int gap, QWidget* parent = nullptr);
    ~AdhkarV2EqualHeightRow() override;

    void setColumns(int columns);
    void setGap(int gap);
    int columns() const { return m_columns; }
    int gap() const { return m_gap; }
    // The cell width for a row width (never negative).
    qreal cellWidth(int width) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return int(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int rowHeight(int width) const;

    QList<QLayoutItem*> m_items;
    int m_columns;
    int m_gap;
};
