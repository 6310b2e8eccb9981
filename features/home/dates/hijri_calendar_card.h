#pragma once

#include "platform/base/observable.h"
#include "platform/hijri/hijri_calendar.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class MoonPhasePhotoDisk;
class StyledLabel;
class QLabel;

// The week as a strip of seven days, Sunday first (at the start of the
// reading direction), today's name and dot in gold.
class HijriWeekDots : public QWidget {
public:
    // `today` is a weekday number, 1 (Monday) to 7 (Sunday).
    explicit HijriWeekDots(int today, QWidget* parent = nullptr);
    void setToday(int today);
    int today() const { return m_today; }
    // The weekday number of the column at `index` (0 = Sunday).
    static int weekdayOfColumn(int index) { return index == 0 ? 7 : index; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int m_today;
};

// Today as a leaf of the Hijri calendar: the corrected Hijri day in large
// figures between its month and year and the Gregorian date, the weekday,
// the week strip, today's moon and the days left to the next of seven great
// days of the year. It always shows today, whatever day the rest of the
// home page views, and follows the Hijri correction it is given (the
// prayer-times controller's copy). Tapping it opens the calendar.
class HijriCalendarCard : public QWidget {
public:
    struct NextEvent {
        QString name;
        int days = 0;
        bool operator==(const NextEvent&) const = default;
    };

    HijriCalendarCard(Observable<int>& hijriCorrection, std::function<void()> openCalendar, QWidget* parent = nullptr);

    // The nearest of the seven days strictly after `today` (its corrected
    // Hijri date); an event falling on `today` counts for next year. Ties go
    // to the earlier row of the table.
    static std::optional<NextEvent> nextEvent(const HijriDate& today);
    // "١١ يومًا": the days until the event, in the interface language.
    static QString daysLeftText(int days);

    // Reads the clock and the correction again.
    void refresh();

private:
    void build();

    Observable<int>& m_correction;
    std::function<void()> m_openCalendar;
    Subscription m_subscription;
    Subscription m_numerals;

    StyledLabel* m_event = nullptr;
    MoonPhasePhotoDisk* m_moon = nullptr;
    StyledLabel* m_percent = nullptr;
    HijriWeekDots* m_week = nullptr;
    QWidget* m_block = nullptr;
    StyledLabel* m_hijriMonth = nullptr;
    StyledLabel* m_hijriYear = nullptr;
    StyledLabel* m_gregorianDay = nullptr;
    StyledLabel* m_gregorianYear = nullptr;
    StyledLabel* m_hijriDay = nullptr;
    StyledLabel* m_weekday = nullptr;
};
