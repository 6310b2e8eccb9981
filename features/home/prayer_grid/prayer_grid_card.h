#pragma once

#include "core/constants/prayer_name.h"
#include "core/prayer/prayer_time_model.h"
#include "platform/base/observable.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class HomeCard;
class FirstFajrThread;
class QVBoxLayout;
class PrayerTimesController;

// What the grid marks and how it names the prayers, from the viewed day's
// record and the controller's values: the next prayer only while today is
// viewed; each prayer named for the date its instant falls on here, except
// once the viewed day's isha has passed, when all follow the next prayer's
// day (after Thursday's isha, Friday's fajr is next and dhuhr reads
// «الجمعة»); the days each instant lies from the viewed date (a city far from
// this computer's zone has a day that straddles midnight here); the
// first-fajr progress only while today is viewed.
struct PrayerGridMarks {
    std::optional<PrayerName> next;
    QMap<PrayerName, QDate> labelDates;
    QMap<PrayerName, int> dayShifts;
    std::optional<double> firstFajrProgress;

    bool operator==(const PrayerGridMarks&) const = default;
};

PrayerGridMarks prayerGridMarks(const PrayerTimeModel& day, const QDate& viewedDate, bool viewedIsToday,
                                std::optional<PrayerName> nextPrayer, const std::optional<QDateTime>& nextPrayerTime,
                                std::optional<double> firstFajrProgress);

// The mark of a time that falls on another date than the viewed one:
// «غدًا»/«أمس» while today is viewed, «اليوم التالي»/«اليوم السابق» on
// another day; none on the viewed date.
QString prayerDayMark(int dayShift, bool viewedIsToday);

// The six times of the viewed day in two rows of three, the next prayer in
// gold, the first-fajr thread under fajr, the night's middle and last third,
// and the forbidden times. A tap opens the month's table; a long press on a
// prayer opens its offset sheet.
class PrayerGridCard : public QWidget {
    Q_OBJECT

public:
    struct Hooks {
        // Opens the month's prayer table (month 1-12 of the viewed date).
        std::function<void(QWidget* context, int month)> openMonthlySheet;
        // Opens the minute-offset sheet of a prayer.
        std::function<void(QWidget* context, PrayerName prayer)> openPrayerOffsetSheet;
    };

    static constexpr int kLongPressMs = 500;

    explicit PrayerGridCard(PrayerTimesController& controller, Hooks hooks = {}, QWidget* parent = nullptr);

    // The texts of a cell as shown: name and time.
    struct CellText {
        QString name;
        QString time;
        bool next = false;
        bool hasThread = false;
        bool hasDot = false;
    };
    std::optional<CellText> cellText(PrayerName prayer) const;
    QStringList nightTexts() const;
    // The note that the times are this computer's clock, shown when the
    // city keeps another; empty otherwise.
    QString deviceClockNote() const;
    bool isShown() const;
    // A long press at a point of the card (its coordinates), as the pointer does.
    void longPressAt(const QPoint& cardPoint);
    // The prayer whose cell lies under a point of the card, if any.
    std::optional<PrayerName> prayerAt(const QPoint& cardPoint) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* buildCell(const PrayerTimeModel& day, PrayerName prayer, const PrayerGridMarks& marks,
                       const std::optional<QDateTime>& firstFajr);
    QWidget* buildNightRow(const PrayerTimeModel& day, const QDate& date);
    void longPressOn(std::optional<PrayerName> prayer);

    PrayerTimesController& m_controller;
    Hooks m_hooks;
    HomeCard* m_card = nullptr;
    QWidget* m_content = nullptr;
    FirstFajrThread* m_thread = nullptr;
    QTimer m_longPress;
    QPoint m_pressAt;
    std::optional<PrayerName> m_pressedPrayer;
    bool m_longPressed = false;
    bool m_rebuildQueued = false;
    std::vector<Subscription> m_subscriptions;
};
