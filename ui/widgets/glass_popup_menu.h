#pragma once

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/overlay_host.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

template <typename T>
struct GlassMenuAction {
    QString label;
    FaGlyph icon;
    T value;
    bool enabled = true;
    bool destructive = false;
};

template <typename T>
struct GlassPopupMenuItem {
    QString label;
    FaGlyph icon;
    QString systemSymbol;  // for a native menu; not used by the glass menu
    T value;
    bool enabled = true;
    bool destructive = false;
};

enum class GlassPopupMenuPlacement { below, above };

// Where the 260-wide panel goes for an anchor (window coordinates): its
// right edge on the anchor's right edge, 12 from the window's sides; above
// the anchor (46 per action plus 20, and 8 of gap, never higher than 8 from
// the top) or 8 below it.
QPointF glassMenuPanelTopLeft(const QSizeF& window, const QPointF& anchor, const QSizeF& anchorSize, int actions,
                              GlassPopupMenuPlacement placement);

// The overlay of one open menu: a dimmed backdrop that dismisses it and a
// frosted panel of rows (icon and label, right to left).
class GlassMenuOverlay : public QWidget {
    Q_OBJECT

public:
    struct Row {
        QString label;
        FaGlyph icon;
        bool destructive = false;  // drawn in red
    };
    GlassMenuOverlay(QPointF anchor, QSizeF anchorSize, QList<Row> rows, GlassPopupMenuPlacement placement,
                     QImage backdrop, std::function<void()> onDismiss, std::function<void(int)> onSelect);

    QRectF panelRect() const;
    QRectF rowRect(int index) const;
    const QList<Row>& rows() const { return m_rows; }
    // The red of a destructive row, in both themes.
    static QColor destructiveColor();
    const AnimationController& controller() const { return m_controller; }
    // A tap on the backdrop: reverse from where the opening is, then leave.
    void dismiss();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    QPointF m_anchor;
    QSizeF m_anchorSize;
    QList<Row> m_rows;
    GlassPopupMenuPlacement m_placement;
    QImage m_backdrop;
    std::function<void()> m_onDismiss;
    std::function<void(int)> m_onSelect;
    AnimationController m_controller{220};
    int m_hover = -1;
    bool m_done = false;
};

namespace glass_menu_detail {
// Inserts the overlay; the entry is removed at most once, by a dismissal
// (after its reverse animation) or a selection (at once, before onSelect).
// Completes 220 ms after insertion.
QCoro::Task<void> show(QWidget* context, QPointF anchor, QSizeF anchorSize, QList<GlassMenuOverlay::Row> rows,
                       GlassPopupMenuPlacement placement, std::function<void(int)> onSelect);
}  // namespace glass_menu_detail

// A small frosted menu of actions next to a control, in the window's
// overlay. `anchor` is the control's top-left in global coordinates.
class GlassPopupMenu {
public:
    template <typename T>
    static QCoro::Task<void> show(QWidget* context, QPointF anchor, QSizeF anchorSize, QList<GlassMenuAction<T>> items,
                                  std::function<void(const GlassMenuAction<T>&)> onSelected,
                                  GlassPopupMenuPlacement placement = GlassPopupMenuPlacement::below) {
        QList<GlassMenuOverlay::Row> rows;
        for (const auto& a : items) rows.append({a.label, a.icon, a.destructive});
        return glass_menu_detail::show(context, anchor, anchorSize, std::move(rows), placement,
                                       [items, onSelected](int i) {
                                           if (onSelected) onSelected(items[i]);
                                       });
    }

    template <typename T>
    static QCoro::Task<void> showFromItems(QWidget* context, QPointF anchor, QSizeF anchorSize,
                                           QList<GlassPopupMenuItem<T>> items, std::function<void(const T&)> onSelected,
                                           GlassPopupMenuPlacement placement = GlassPopupMenuPlacement::above) {
        QList<GlassMenuAction<T>> actions;
        for (const auto& item : items) actions.append({item.label, item.icon, item.value, true, false});
        return show<T>(
            context, anchor, anchorSize, std::move(actions),
            [onSelected](const GlassMenuAction<T>& a) {
                if (onSelected) onSelected(a.value);
            },
            placement);
    }
};
