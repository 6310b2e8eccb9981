#pragma once

#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/ink_ripple.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

// One icon action of a group.
struct AdaptiveIconButtonGroupItem {
    std::optional<FaGlyph> glyph{};
    QString systemSymbol{};         // for a platform's glass form only
    QWidget* customIcon = nullptr;  // replaces the glyph
    std::function<void()> onPressed{};
    QString label{};  // feeds the group's tooltip
    std::optional<qreal> glyphSize{};
};

// A capsule of equal segments holding its items left to right in list order
// (never mirrored), in the neutral round fill, each segment running its
// item's action. The labels joined with "، " are the group's tooltip.
// Tab reaches the group; Left and Right pick a segment, Enter or Space runs
// it, and the picked segment is ringed while the group has the focus.
class AdaptiveSegmentedIconActionGroup : public QWidget {
    Q_OBJECT

public:
    AdaptiveSegmentedIconActionGroup(QList<AdaptiveIconButtonGroupItem> items, qreal width, qreal height,
                                     qreal glyphSize = 20, QWidget* parent = nullptr);

    QRectF segmentRect(int index) const;
    // The segment the keyboard has picked, or -1 while the group has no focus.
    int focusedIndex() const { return hasFocus() ? m_focused : -1; }
    static QString tooltipFor(const QList<AdaptiveIconButtonGroupItem>& items);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    int indexAt(const QPointF& at) const;

    QList<AdaptiveIconButtonGroupItem> m_items;
    qreal m_glyphSize;
    int m_pressed = -1;
    int m_focused = 0;
    InkRipple m_ink;
};
