#pragma once

#include "ui/widgets/animation_controller.h"
#include "ui/widgets/fa_glyph.h"
#include "ui/widgets/overlay_host.h"
#include "features/share/share_studio_theme.h"

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QScrollArea;

// The floating frosted menu with which the share and export choices are
// asked: a title, an optional note and rows with a glyph, a label and one
// explaining line. It grows out of the touched spot and completes with the
// chosen row's value.
namespace share_menu {

template <typename T>
struct GlassMenuAction {
    T value;
    FaGlyph icon;
    QString label;
    QString detail;
    bool enabled = true;
};

struct MenuRow {
    FaGlyph icon;
    QString label;
    QString detail;
    bool enabled = true;
};

// The alignment (-1..1 on each axis) about which the card scales in: the
// anchor's centre over the screen, or the centre without an anchor.
QPointF growsFrom(std::optional<QRectF> anchor, QSizeF screen);
// The card's box inside `area` less `insets` on every side: at most 300
// wide, as tall as its content up to the room there, centred and kept to
// the near insets when larger.
QRectF cardBox(QSizeF area, qreal insets, qreal contentHeight);

// The open menu over the window. Closed by a row, a tap on the dimmed
// barrier or Escape; `finished` carries the row (-1 without a choice).
class GlassMenuRoute : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDurationMs = 230;
    static constexpr qreal kMaxWidth = 300;
    static constexpr qreal kInsets = 12;

    GlassMenuRoute(QWidget* window, ShareStudioTheme theme, QString title, std::optional<QString> note,
                   QList<MenuRow> rows, std::optional<QRectF> anchor);

    void close(int row);
    QRectF cardRect() const;
    QWidget* card() const { return m_card; }
    QList<QWidget*> rowWidgets() const { return m_rows; }
    const AnimationController& motion() const { return m_motion; }

signals:
    void finished(int row);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void layoutCard();
    void onMotion();

    ShareStudioTheme m_theme;
    std::optional<QRectF> m_anchor;
    AnimationController m_motion;
    QWidget* m_card = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    QList<QWidget*> m_rows;
    QImage m_backdrop;
    QPixmap m_snapshot;
    OverlayEntryRef m_entry;
    bool m_closing = false;
};

// Opens the menu over `context`'s window; the chosen row's index, or none.
QCoro::Task<std::optional<int>> showMenu(QWidget* context, ShareStudioTheme theme, QString title, QList<MenuRow> rows,
                                         std::optional<QRectF> anchor = std::nullopt,
                                         std::optional<QString> note = std::nullopt);

template <typename T>
QCoro::Task<std::optional<T>> showGlassMenu(QWidget* context, QList<GlassMenuAction<T>> actions, ShareStudioTheme theme,
                                            QString title, std::optional<QRectF> anchor = std::nullopt,
                                            std::optional<QString> note = std::nullopt) {
    QList<MenuRow> rows;
    for (const GlassMenuAction<T>& a : actions) rows.append({a.icon, a.label, a.detail, a.enabled});
    const std::optional<int> chosen =
        co_await showMenu(context, std::move(theme), std::move(title), std::move(rows), anchor, std::move(note));
    if (!chosen || *chosen < 0 || *chosen >= actions.size()) co_return std::nullopt;
    co_return actions[*chosen].value;
}

}  // namespace share_menu
