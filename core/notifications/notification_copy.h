#pragma once

#include "core/constants/prayer_name.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// The title and body of one alert.
struct NotificationText {
    QString body;
    QString title;
    bool operator==(const NotificationText&) const = default;
};

// The words of every planned alert, the channel names and the desktop adhan
// notice. Each builder answers in the interface language at the moment of
// the call (English for the English strings, Arabic otherwise); clock times
// and counts follow the chosen digits.
namespace NotificationCopy {

using Label = std::optional<QString>;

QString prayerKey(PrayerName slot, const QDate& date);
QString prayerName(PrayerName slot, const QDate& date);
QString minutes(qint64 n);
QString clock(const QDateTime& instant);
// The city label tidied for a sentence; none when it has no letter. A label
// with no Arabic letter is isolated so it keeps its own direction.
std::optional<QString> place(const Label& label);
QString whereIn(const Label& label);
// A clock time of this computer, followed by " بتوقيت جهازك" when the city
// named beside it keeps another clock (`deviceClock`).
QString clockOfDevice(const QDateTime& instant, bool deviceClock);

// ----- prayer alerts
// The city label names a place, never a clock: every time is the
// computer's, which the texts say beside it when the city keeps another.
NotificationText preAdhan(const QDateTime& t, const Label& label, qint64 n, PrayerName slot, bool deviceClock = false);
NotificationText adhan(const Label& label, const QDate& date, const std::optional<QDateTime>& iqamah, PrayerName slot,
                       bool deviceClock = false);
NotificationText sunrise(const QDateTime& t, const Label& label, bool deviceClock = false);
NotificationText iqama(const Label& label, const QDate& date, qint64 n, PrayerName slot);
NotificationText firstFajr(const Label& label, const QDateTime& fajr, qint64 leadSeconds, bool deviceClock = false);
NotificationText renew(const QDateTime& renewAt, const QDateTime& last);

// ----- reminders
NotificationText lastThird(const Label& label);
NotificationText midnight(const Label& label, const QDateTime& at);
NotificationText duha(const QDateTime& dhuhr, const Label& label);
NotificationText fridayHour(qint64 n, const QDateTime& maghrib, const Label& label);
NotificationText sleepAdhkar(const std::optional<QDateTime>& nextFajr);
NotificationText morningAdhkar(const QString& text);
NotificationText eveningAdhkar(const QString& text);
NotificationText fastMonday();
NotificationText fastThursday();
NotificationText hijama(int hijriDay, int hijriMonth);
NotificationText whiteDays(int hijriDay, int hijriMonth);
// "fajrBefore", "dhuhrBefore", "dhuhrAfter", "maghribAfter", "ishaAfter";
// any other key gives the general sunnah texts.
NotificationText rawatib(const QString& key);

// ----- the desktop adhan notice
QString desktopAdhanBody();
QString desktopStopAdhan();

// ----- channels
QString channelAdhan();
QString channelPreAdhan();
QString channelIqama();
QString channelPrayerTimes();
QString channelAdhkar();
QString channelDhikr();
QString channelGeneral();
QString channelRawatib();
QString channelKhatma();
QString channelFasting();
QString channelHijama();
QString channelNight();
QString channelFriday();
QString channelNawafil();
QString channelOccasions();
QString channelSilent(const QString& name);
QString channelAdhanDescription();
QString channelPreAdhanDescription();
QString channelIqamaDescription();

}  // namespace NotificationCopy
