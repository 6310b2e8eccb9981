#pragma once

#include "core/widgets/fa_glyph.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QVBoxLayout;
class PrayerTimesController;

struct MacSidebarDestination {
    FaGlyph icon;
    QString label;
    std::optional<QString> shortcut;
};

// One row of the sidebar: glyph, label and a trailing hint, one tap target.
class MacSidebarRow : public QWidget {
    Q_OBJECT

public:
    MacSidebarRow(MacSidebarDestination destination, bool selected, bool collapsed, bool dark,
                  std::function<void()> onTap, int height = 38, QWidget* parent = nullptr);

    const MacSidebarDestination& destination() const { return m_destination; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    QColor foreground() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    MacSidebarDestination m_destination;
    bool m_selected;
    bool m_collapsed;
    bool m_dark;
    bool m_hovered = false;
    std::function<void()> m_onTap;
};

// Today's prayers with the countdown to the next one, following the
// prayer-times controller; hidden without it or without today's times.
class MacSidebarPrayers : public QWidget {
    Q_OBJECT

public:
    MacSidebarPrayers(PrayerTimesController* controller, bool dark, QWidget* parent = nullptr);
    ~MacSidebarPrayers() override;

    QString countdownText() const;
    // The six rows as "name time", the next prayer marked with "*".
    QStringList rowTexts() const;

private:
    void rebuild();
    void updateCountdown();

    PrayerTimesController* m_controller;
    bool m_dark;
    QVBoxLayout* m_card = nullptr;
    QLabel* m_nextLabel = nullptr;
    QLabel* m_countdown = nullptr;
    QList<QPair<QLabel*, QLabel*>> m_rows;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> m_subscriptions;
};

// The sidebar along the right edge: the destinations, then (expanded) the
// browser, then the row that collapses or expands it.
class MacSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCollapsedWidth = 68;
    static constexpr int kExpandedWidth = 320;

    MacSidebar(QList<MacSidebarDestination> destinations, int selectedIndex, std::function<void(int)> onSelect,
               bool dark, QColor background, bool collapsed, std::function<void()> onToggleCollapsed,
               QWidget* parent = nullptr);

    bool isCollapsed() const { return m_collapsed; }
    QList<MacSidebarRow*> destinationRows() const { return m_rows; }
    MacSidebarRow* toggleRow() const { return m_toggle; }
    // The browser, or nullptr while collapsed.
    QWidget* browser() const { return m_browser; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_dark;
    QColor m_background;
    bool m_collapsed;
    QList<MacSidebarRow*> m_rows;
    MacSidebarRow* m_toggle = nullptr;
    QWidget* m_browser = nullptr;
};

// The expanded sidebar's scrolling part.
QWidget* createDesktopSidebarBrowser(bool dark, QWidget* parent);
