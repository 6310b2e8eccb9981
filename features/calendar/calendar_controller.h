#pragma once

#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"
#include "platform/base/observable.h"
#include "platform/hijri/hijri_calendar.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class PrayerTimesController;

// One day of a calendar month with its prayer times.
struct CalendarDayData {
    QDateTime date;   // local midnight of the Gregorian day
    HijriDate hijri;  // after the user's correction
    PrayerTimeModel prayer;
    bool operator==(const CalendarDayData&) const = default;
};

// One occasion of a Hijri year and the whole days from today to it.
struct OccasionData {
    QString title;
    int hijriMonth = 0;
    int hijriDay = 0;
    int hijriYear = 0;
    QDate date;  // the Gregorian day it falls on after the correction
    int daysLeft = 0;
    bool operator==(const OccasionData&) const = default;
};

// The state behind the calendar screen: a Gregorian month and a Hijri month
// with each day's prayer times for the selected city, and a Hijri year's
// occasions. A new city or Hijri correction reloads the periods shown.
class CalendarController {
public:
    using MonthQuery = std::function<QCoro::Task<QList<PrayerTimeModel>>(int month, int year)>;

    // What the calendar reads of the prayer-times controller.
    struct Source {
        Observable<std::optional<CityModel>>* city = nullptr;
        Observable<int>* correction = nullptr;
        MonthQuery monthPrayers;
    };
    static Source sourceOf(PrayerTimesController& controller);

    explicit CalendarController(Source source);
    ~CalendarController();

    Observable<int> gregMonth;
    Observable<int> gregYear;
    Observable<QList<CalendarDayData>> gregDays;
    Observable<bool> gregLoading{false};
    Observable<int> hijriMonth{0};
    Observable<int> hijriYear{0};
    Observable<QList<CalendarDayData>> hijriDays;
    Observable<bool> hijriLoading{false};
    Observable<int> occasionYear{0};
    Observable<QList<OccasionData>> occasions;

    void onInit();

    // A load replaces its list only while no later load of the same kind
    // has started, so a slow answer for a month left behind never shows.
    // A failed query keeps the old list, clears the flag and is rethrown.
    QCoro::Task<void> loadGregorianMonth();
    QCoro::Task<void> loadHijriMonth();
    void buildOccasions();

    void nextGregorianMonth();
    void prevGregorianMonth();
    void nextHijriMonth();
    void prevHijriMonth();
    void nextOccasionYear();
    void prevOccasionYear();

    QString gregLabel() const;
    QString hijriLabel() const;

private:
    int correction() const;
    void reloadMonths();

    Source m_source;
    quint64 m_gregGeneration = 0;
    quint64 m_hijriGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Subscription m_citySubscription;
    Subscription m_correctionSubscription;
};
