#pragma once

#include "platform/base/observable.h"
#include "features/home/daily_content/daily_content_item.h"
#include "platform/hijri/hijri_calendar.h"

#include <QDate>
#include <QDateTime>
#include <QPointF>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class FittedTextLine;
class PrayerTimesController;
class StyledLabel;
class TapArea;

// The time from `t` to the start of its next minute: 60 s exactly on a
// minute, 17.7 s at 10:15:42.300.
qint64 untilNextMinuteMs(const QDateTime& t);

// The first card of the home feed: the day's reminder, the clock of the
// current minute with the selected city's country, and the weekday, Hijri
// date (with the Hijri correction) and Gregorian date of the day the
// prayer-times controller is viewing. A horizontal swipe steps that day
// back (finger to the right) or on; a link returns to today. The reminder
// and the date column call `onTap` (the home page opens the date settings).
// Inside a featured home card with an inset of 18.
class HomeDateInsightCard : public QWidget {
public:
    // Below this speed (logical pixels a second) a swipe does nothing.
    static constexpr qreal kMinSwipeVelocity = 200;

    struct Hooks {
        // The reminder of the day; by default the daily pick of the content
        // pool's reminders. Asked again at every rebuild.
        std::function<std::optional<DailyContentItem>()> reminder;
        // Opens the city picker.
        std::function<void()> openCityPicker;
    };

    HomeDateInsightCard(PrayerTimesController& controller, std::function<void()> onTap, Hooks hooks = {},
                        QWidget* parent = nullptr);
    ~HomeDateInsightCard() override;

    // The weekday of `date`, a space and the Hijri line of `hijri`; also
    // shown by the sidebar and the Quran today sheet.
    static QString weekdayAndHijri(const QDate& date, const HijriDate& hijri);
    // "<day> <month> <year> هـ" with the card's month names.
    static QString hijriLine(const HijriDate& hijri);
    // "<day> <month> <year> م".
    static QString gregorianShort(const QDate& date);

    // The end of a horizontal drag at `velocity` (positive: to the right).
    void onHorizontalDragEnd(qreal velocity);
    // One day on or back, then an announcement of the new day.
    void stepDay(bool forward);
    // What the minute timer runs.
    void tickNow();

    const QDateTime& now() const { return m_now; }
    // The pending minute tick in milliseconds, -1 when none is armed.
    int pendingTickMs() const { return m_minuteTimer.isActive() ? m_minuteTimer.interval() : -1; }
    const QString& lastAnnouncement() const { return m_lastAnnouncement; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void refresh();
    void scheduleMinuteTick();
    void watchDrags(QWidget* root);

    PrayerTimesController& m_controller;
    std::function<void()> m_onTap;
    Hooks m_hooks;
    QDateTime m_now;
    // How long after the minute's turn its timer waits while the countdown
    // ticks: more than the countdown's own second.
    static constexpr int kBehindTheCountdownMs = 1500;
    QTimer m_minuteTimer;
    QString m_lastAnnouncement;

    TapArea* m_reminderBlock = nullptr;
    StyledLabel* m_reminderText = nullptr;
    StyledLabel* m_reminderSource = nullptr;
    StyledLabel* m_clock = nullptr;
    StyledLabel* m_country = nullptr;
    TapArea* m_dateColumn = nullptr;
    FittedTextLine* m_weekday = nullptr;
    FittedTextLine* m_hijri = nullptr;
    StyledLabel* m_gregorian = nullptr;
    QWidget* m_backRow = nullptr;

    struct DragSample {
        qint64 ms;
        qreal x;
    };
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressAt;
    std::vector<DragSample> m_samples;
    std::vector<Subscription> m_subscriptions;
};
