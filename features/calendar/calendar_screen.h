#pragma once

#include <QPointer>
#include <QWidget>

#include "features/calendar/calendar_controller.h"

#include <utility>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class AdaptiveSegmentedControl;

// The calendar: the occasions of a Hijri year, the prayer times of a Hijri
// month and of a Gregorian month, in three tabs, over the registered
// CalendarController. As a shell page it has no back button; as the route
// it has one when there is a page to return to.
class CalendarScreen : public QWidget {
    Q_OBJECT

public:
    enum Tab { occasionsTab = 0, hijriTab = 1, gregorianTab = 2 };
    static constexpr int kRowHeight = 46;

    explicit CalendarScreen(bool showBack, QWidget* parent = nullptr);
    ~CalendarScreen() override;

    int tab() const { return m_tab; }
    void setTab(int index);
    QString title() const;
    QString subtitle() const;
    // The month table of a prayer tab, when it shows one.
    QScrollArea* monthTable(Tab tab) const;

    // The scroll offset that shows today as the third row of a table of
    // `rows` days, or the top when today is among the first three or absent.
    static int todayOffset(const QList<CalendarDayData>& days, const QDate& today, int viewport);
    // The badge of an occasion `daysLeft` away.
    static QString badgeText(int daysLeft);
    // The occasions' column count and side margin on a screen this wide.
    static std::pair<int, int> occasionLanes(int screenWidth);

protected:
    void changeEvent(QEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void buildHeader(bool showBack);
    void refreshHeader();
    void rebuildPrayerTab(Tab tab);
    void rebuildOccasions();
    int tableSide() const;
    void previous();
    void next();

    CalendarController& m_controller;
    int m_tab = gregorianTab;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    AdaptiveSegmentedControl* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_pageHosts[3] = {};
    QList<QDate> m_tableFirstDay{QDate(), QDate(), QDate()};
    int m_occasionLanes = 0;
    QList<QPointer<QWidget>> m_occasionCards;  // the cards shown, in order
    std::vector<Subscription> m_subscriptions;
};
