#pragma once

#include "core/prayer/prayer_time_model.h"
#include "platform/base/observable.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <vector>
#include <optional>

class PrayerTimesController;
class StyledLabel;

// Today's fast: from fajr to maghrib of the local day.
struct RamadanDay {
    QDateTime fajr;
    QDateTime maghrib;
    bool fasting = false;    // strictly after fajr and strictly before maghrib
    qint64 secondsLeft = 0;  // until maghrib; meaningful while fasting
    qint64 fastMinutes = 0;  // maghrib - fajr

    static RamadanDay of(const PrayerTimeModel& day, const QDateTime& now);
};

// "HH:MM:SS" of a length in seconds, each part at least two digits, in the
// chosen numerals.
QString ramadanDurationText(qint64 seconds);

// The fasting card of the home feed during Ramadan: the time left until
// iftar while fasting, else that the fast is broken, and the day's fast
// length. Shows nothing without today's times or outside the (corrected)
// month of Ramadan; a tap opens the day's times.
class RamadanCard : public QWidget {
    Q_OBJECT

public:
    RamadanCard(PrayerTimesController& controller, std::function<void()> openDetail, QWidget* parent = nullptr);
    bool hasContent() const { return m_content != nullptr; }
    QString countdownText() const;

private:
    void refresh();

    PrayerTimesController& m_controller;
    QWidget* m_content = nullptr;
    StyledLabel* m_countdown = nullptr;
    StyledLabel* m_broken = nullptr;
    StyledLabel* m_caption = nullptr;
    StyledLabel* m_fajr = nullptr;
    StyledLabel* m_length = nullptr;
    Subscription m_tick;
    std::vector<Subscription> m_numberStyle;
};

// The day's six times with suhoor and iftar marked, and the fast's length.
class RamadanDetailScreen : public QWidget {
    Q_OBJECT

public:
    explicit RamadanDetailScreen(PrayerTimesController& controller, QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent*) override;
};
