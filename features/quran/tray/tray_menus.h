#pragma once

#include <QPointer>
#include <QRectF>

#include <optional>

class AyahActionCarouselOverlay;
class QWidget;

// The tray's two menus; the text-size menu is the one offered on every card.
enum class TrayMenu { books, textSize };

// The menu open over the tray's cards, at most one: the books or the text
// size, anchored at the control that opened it, with the barrier that
// closes it on a tap anywhere else in the tray.
class TrayMenus {
public:
    explicit TrayMenus(AyahActionCarouselOverlay* tray);

    // Opens `menu` at `control`, or closes it when it is the open one; a
    // control not laid out yet anchors it high in the middle of the tray.
    void toggle(TrayMenu menu, QWidget* control);
    void close();
    // Drops the open menu without drawing (the tray is rebuilt anyway).
    void forget();
    // Steps the study text size along its ladder; nothing at either end.
    void stepTextSize(int delta);

    std::optional<TrayMenu> open() const { return m_open; }
    QWidget* panel() const { return m_panel; }
    // Whether the barrier stands: the whole tray then takes the pointer.
    bool barred() const { return m_barrier != nullptr; }

private:
    void build();

    AyahActionCarouselOverlay* m_tray;
    std::optional<TrayMenu> m_open;
    // The menu whose entrance last played.
    std::optional<TrayMenu> m_entered;
    std::optional<QRectF> m_anchor;
    QPointer<QWidget> m_barrier;
    QPointer<QWidget> m_panel;
};
