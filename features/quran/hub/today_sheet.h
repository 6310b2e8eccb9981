#pragma once

#include "core/constants/prayer_name.h"
#include "core/prayer/prayer_time_model.h"
#include "platform/base/observable.h"

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

// What the today sheet reads at one moment.
struct TodaySheetInputs {
    QDateTime now;
    int hijriCorrection = 0;
    QString cityName{};  // the selected city's Arabic name, "" when none
    std::optional<PrayerTimeModel> today{};
    std::optional<PrayerName> next{};
    std::optional<QDateTime> nextAt{};
    QString countdown;  // a text starting with "-" means there is none
    bool use24HourFormat = true;
};

struct TodaySheetRow {
    PrayerName prayer;
    QString name, time;
    bool marked = false;  // the next prayer, when it falls today
    QString countdown{};  // on the marked row: "بعد " and the countdown, or ""
    QString accessibleLabel{};
};

struct TodaySheetContent {
    QString title, subtitle;
    std::optional<QString> message;  // no times for today yet
    QList<TodaySheetRow> rows;
    std::optional<QString> tomorrowLine;
};

// The sheet's lines for a moment: the weekday and Hijri date, the Gregorian
// date and the city, the six times with the next prayer marked and counted
// down, or, after the day's last prayer, a line for tomorrow's first.
TodaySheetContent todaySheetContent(const TodaySheetInputs& in);

// The sheet's body: it follows the prayer times and the settings live, the
// countdown every second.
class TodaySheetBody : public QWidget {
    Q_OBJECT

public:
    explicit TodaySheetBody(QWidget* parent = nullptr);
    const TodaySheetContent& content() const { return m_content; }

private:
    TodaySheetInputs inputs() const;
    void rebuild();

    TodaySheetContent m_content;
    QVBoxLayout* m_column = nullptr;
    std::vector<Subscription> m_subscriptions;
};

// Opens the today sheet over the screen of `context`; completes when it closes.
QCoro::Task<void> showTodaySheet(QWidget* context);
