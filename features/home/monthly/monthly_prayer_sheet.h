#pragma once

#include "core/prayer/prayer_time_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>

class PrayerTimesController;
class SheetRoute;
class QVBoxLayout;

// The days of a month for the selected city, in day order (empty without a
// city); may fail.
using MonthPrayersLoader = std::function<QCoro::Task<QList<PrayerTimeModel>>(int month, int year)>;

// Every day of a Gregorian month as a card of the weekday, the Gregorian and
// Hijri dates (no Hijri correction) and the six times, today's card
// highlighted. Two buttons step the month without bound; only the month on
// screen is ever shown, an answer for a month already left is dropped. A
// failed load is reported and leaves the progress showing until the user
// steps on.
class MonthlyPrayerSheet : public QWidget {
    Q_OBJECT

public:
    // Opens on `month` of the current year.
    MonthlyPrayerSheet(int month, MonthPrayersLoader loader, QWidget* parent = nullptr);
    ~MonthlyPrayerSheet() override;

    void nextMonth();
    void prevMonth();

    int month() const { return m_month; }
    int year() const { return m_year; }
    bool isLoading() const { return m_loading; }
    const QList<PrayerTimeModel>& days() const { return m_days; }
    // Whether the day (of the sheet's year) is today.
    bool isToday(const PrayerTimeModel& day) const;
    // The sheet's title for its month.
    QString title() const;
    // The index of the highlighted card, -1 when none.
    int highlightedIndex() const;

    // "<weekday>  d-MM-yyyy م • d-MM-yyyy هـ" with the uncorrected Hijri date.
    static QString dayLine(const QDate& date);
    // The six column labels, "جمعة" in place of "ظهر" on a Friday.
    static QStringList columnLabels(const QDate& date);

signals:
    void loaded();

private:
    QCoro::Task<void> load();
    void showState();

    MonthPrayersLoader m_loader;
    int m_month;
    int m_year;
    bool m_loading = true;
    QList<PrayerTimeModel> m_days;

    QWidget* m_title = nullptr;
    QWidget* m_spinner = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_cards = nullptr;
};

// Raises the sheet over `host`'s window, at most 0.85 of its height, with
// the controller's month loading.
SheetRoute* openMonthlyPrayerSheet(QWidget* host, int month, PrayerTimesController& controller);
