#pragma once

#include "ui/widgets/fa_glyph.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QTimer>
#include <QVariantAnimation>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsOpacityEffect;
class QVBoxLayout;
class PrayerTimesController;
class DailyAdhkarProgress;
class NextPrayerLine;
class PrayerRowLine;
class SidebarTextLine;
class SidebarBrowserSlot;

struct DesktopSidebarDestination {
    FaGlyph icon;
    QString label;
    std::optional<QString> shortcut;
};

// Size and motion of the sidebar: every change of width, padding, colour
// and opacity runs over 220 ms, easing out (cubic).
namespace DesktopSidebarMotion {
inline constexpr int kDurationMs = 220;
inline constexpr int kTooltipDelayMs = 400;
}  // namespace DesktopSidebarMotion

// One row of the sidebar: glyph (or a leading widget), label and a trailing
// widget or shortcut hint, one tap target. The content is laid out at a
// fixed width from the start edge and clipped, so it does not reflow while
// the sidebar's width changes.
class DesktopSidebarRow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kContentWidth = 284;

    DesktopSidebarRow(DesktopSidebarDestination destination, bool selected, bool collapsed, bool dark,
                      std::function<void()> onTap, int height = 38, QWidget* parent = nullptr);

    void setDestination(DesktopSidebarDestination destination);
    void setSelected(bool selected);
    // What a click does (after a selection haptic, which the desktop lacks).
    void tap();
    void setCollapsed(bool collapsed);
    void setRowHeight(int height);
    // Shown instead of the glyph, and instead of the shortcut; the row owns them.
    void setLeading(QWidget* leading);
    void setTrailing(QWidget* trailing);

    const DesktopSidebarDestination& destination() const { return m_destination; }
    bool isSelected() const { return m_selected; }
    bool isCollapsed() const { return m_collapsed; }
    bool isHovered() const { return m_hovered; }
    QColor foreground() const;
    // Where the animations stand now.
    qreal contentOpacity() const;
    qreal startPadding() const;
    QColor currentBackground() const;
    bool isAnimating() const;
    QWidget* trailing() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    bool event(QEvent* event) override;

private:
    QColor targetBackground() const;
    void animateBackground();
    void placeChildren();
    void showTooltip();

    DesktopSidebarDestination m_destination;
    bool m_selected;
    bool m_collapsed;
    bool m_dark;
    bool m_hovered = false;
    std::function<void()> m_onTap;
    QPointer<QWidget> m_leading;
    QPointer<QWidget> m_trailing;
    QGraphicsOpacityEffect* m_trailingOpacity = nullptr;
    // 0 expanded, 1 collapsed.
    QVariantAnimation m_collapse;
    QVariantAnimation m_background;
    QVariantAnimation m_height;
    QTimer m_tooltip;
};

// Today's prayers with the countdown to the next one, following the
// prayer-times controller; hidden without it or without today's times.
class DesktopSidebarPrayers : public QWidget {
    Q_OBJECT

public:
    DesktopSidebarPrayers(PrayerTimesController* controller, bool dark, QWidget* parent = nullptr);
    ~DesktopSidebarPrayers() override;

    void setSubtitle(std::optional<QString> subtitle);
    // "بقي على <prayer> <countdown>", or empty while the next prayer is unknown.
    QString countdownText() const;
    // The city and the subtitle, or empty while the line is hidden.
    QString infoLine() const;
    // The six rows as "name time", the next prayer marked with " *".
    QStringList rowTexts() const;
    // The six rows, for checking what they leave room to draw.
    QList<QWidget*> rows() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void rebuild();

    PrayerTimesController* m_controller;
    bool m_dark;
    std::optional<QString> m_subtitle;
    QWidget* m_card = nullptr;
    NextPrayerLine* m_next = nullptr;
    SidebarTextLine* m_info = nullptr;
    QList<PrayerRowLine*> m_rows;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> m_subscriptions;
};

// The end of a daily adhkar row: a check when done, a ring while begun,
// nothing before.
class AdhkarProgressMark : public QWidget {
    Q_OBJECT

public:
    enum class Kind { none, ring, check };

    AdhkarProgressMark(double progress, bool dark, QWidget* parent = nullptr);
    Kind kind() const;
    double progress() const { return m_progress; }
    QSize sizeHint() const override { return {15, 15}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double m_progress;
    bool m_dark;
};

// The daily adhkar of the collections with today's progress. Rebuilt every
// 20 seconds, and when the page comes back after a category was opened
// from it.
class DesktopSidebarDailyAdhkar : public QWidget {
    Q_OBJECT

public:
    struct Entry {
        const char* key;
        const char* categoryId;
        const char* title;
    };
    static const QList<Entry>& entries();
    static constexpr int kRefreshMs = 20000;

    DesktopSidebarDailyAdhkar(DailyAdhkarProgress* adhkar, bool dark,
                              std::function<void(const QString&, const QVariantMap&)> pushNamed,
                              QWidget* parent = nullptr);
    ~DesktopSidebarDailyAdhkar() override;

    QList<DesktopSidebarRow*> rows() const { return m_rows; }
    int refreshIntervalMs() const { return m_refresh.interval(); }
    void rebuild();

protected:
    void showEvent(QShowEvent*) override;

private:
    DailyAdhkarProgress* m_adhkar;
    bool m_dark;
    std::function<void(const QString&, const QVariantMap&)> m_pushNamed;
    QVBoxLayout* m_column;
    QList<DesktopSidebarRow*> m_rows;
    QTimer m_refresh;
    bool m_awaitingReturn = false;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> m_subscriptions;
};

// The prayer beads of the tasbih row, drawn in one colour (the project's
// own drawing of "assets/images/tasbih/misbaha.png").
class MisbahaIcon : public QWidget {
    Q_OBJECT

public:
    explicit MisbahaIcon(QColor color, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {17, 17}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor m_color;
};

// The expanded sidebar's scrolling part: today's prayers, the daily adhkar
// and the tools.
class DesktopSidebarBrowser : public QScrollArea {
    Q_OBJECT

public:
    using PushNamed = std::function<void(const QString& route, const QVariantMap& arguments)>;

    DesktopSidebarBrowser(bool dark, PushNamed pushNamed, QWidget* parent = nullptr);
    ~DesktopSidebarBrowser() override;

    DesktopSidebarPrayers* prayers() const { return m_prayers; }
    DesktopSidebarDailyAdhkar* dailyAdhkar() const { return m_adhkar; }
    QList<DesktopSidebarRow*> toolRows() const { return m_tools; }

private:
    void updateSubtitle();

    DesktopSidebarPrayers* m_prayers = nullptr;
    DesktopSidebarDailyAdhkar* m_adhkar = nullptr;
    QList<DesktopSidebarRow*> m_tools;
    PrayerTimesController* m_controller = nullptr;
    struct Subscriptions;
    std::unique_ptr<Subscriptions> m_subscriptions;
};

// The sidebar along the right edge: the destinations, then (expanded) the
// browser, then the row that collapses or expands it.
class DesktopSidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kCollapsedWidth = 68;
    static constexpr int kExpandedWidth = 320;

    // `makeBrowser` builds the browser each time the sidebar expands.
    DesktopSidebar(QList<DesktopSidebarDestination> destinations, int selectedIndex, std::function<void(int)> onSelect,
                   bool dark, QColor background, bool collapsed, std::function<void()> onToggleCollapsed,
                   std::function<QWidget*()> makeBrowser = {}, QWidget* parent = nullptr);

    void setSelectedIndex(int index);
    void setCollapsed(bool collapsed);

    bool isCollapsed() const { return m_collapsed; }
    // The width the sidebar is animating to (or has).
    int targetWidth() const { return m_collapsed ? kCollapsedWidth : kExpandedWidth; }
    bool isAnimating() const;
    QList<DesktopSidebarRow*> destinationRows() const { return m_rows; }
    DesktopSidebarRow* toggleRow() const { return m_toggle; }
    // The browser, or nullptr while collapsed.
    QWidget* browser() const { return m_browser; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void updateToggle();

    bool m_dark;
    QColor m_background;
    bool m_collapsed;
    std::function<QWidget*()> m_makeBrowser;
    QList<DesktopSidebarRow*> m_rows;
    DesktopSidebarRow* m_toggle = nullptr;
    SidebarBrowserSlot* m_slot = nullptr;
    QPointer<QWidget> m_browser;
    QVariantAnimation m_width;
};
