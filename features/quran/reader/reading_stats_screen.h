#pragma once

#include "data/quran/reading_stats_repository.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class SnappingPager;
class QStackedLayout;

// What a week card shows of its seven days (Saturday first) and of the week
// before it.
struct ReadingWeekFigures {
    int total = 0;
    int activeDays = 0;
    // Always over seven days, the unfinished current week too, so weeks
    // compare on one scale.
    double average = 0;
    int bestDay = 0;
    // This week's average less the previous week's; none without one.
    std::optional<double> change;
    double chartMax = 1;
    int streak = 0;

    static ReadingWeekFigures of(const QList<DayReading>& days, const std::optional<QList<DayReading>>& previous,
                                 QDate today);
};

// Days with reading counted back from the week's last day that is not in
// the future, up to the first day without: a week whose last past day has
// no reading has none.
int readingWeekStreak(const QList<DayReading>& days, QDate today);
// "3 - 9 مارس", or "28 فبراير - 6 مارس" across two months; Western digits.
QString readingWeekRange(QDate start);
// The chart's grid and label step for its maximum.
int readingChartStep(double chartMax);
// "0" below one day, else the count with the flame.
QString readingStreakText(int streak);

// Mushaf pages read week by week, newest week first, with the all-time
// figures under them. It only reads the log; numbers are in Western digits
// whatever the numerals setting.
class ReadingStatsScreen : public QWidget {
    Q_OBJECT

public:
    // Without a repository the program's own store is read.
    explicit ReadingStatsScreen(ReadingStatsRepository* repository = nullptr, QWidget* parent = nullptr);
    ~ReadingStatsScreen() override;

    bool loading() const { return m_loading; }
    const QList<QDate>& weekStarts() const { return m_weekStarts; }
    int allTimePages() const { return m_allTime; }
    int currentStreak() const { return m_streak; }
    int bestDayPages() const { return m_bestDay; }
    SnappingPager* pager() const { return m_pager; }

    // A week's seven days, read once and kept while the screen lives.
    QCoro::Task<QList<DayReading>> weekData(int index);
    bool weekCached(int index) const { return m_weeks.contains(index); }

protected:
    void paintEvent(QPaintEvent*) override;
    void changeEvent(QEvent*) override;

private:
    QCoro::Task<void> load();
    void showBody();

    ReadingStatsRepository* m_repository;
    bool m_loading = true;
    QList<QDate> m_weekStarts;
    QHash<int, QList<DayReading>> m_weeks;
    int m_allTime = 0;
    int m_streak = 0;
    int m_bestDay = 0;

    QStackedLayout* m_body = nullptr;
    QWidget* m_content = nullptr;
    SnappingPager* m_pager = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
