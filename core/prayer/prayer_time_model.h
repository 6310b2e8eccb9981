#pragma once

#include "core/constants/prayer_name.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVariantMap>

// The user's per-slot corrections in minutes, keyed by their preference
// names ("offset_fajr" ... "offset_isha"); a missing key counts as 0.
using PrayerOffsets = QMap<QString, int>;

QString offsetKey(PrayerName prayer);

// The Arabic name of a slot, and the same with "الجمعة" for dhuhr on a Friday.
QString prayerArabicName(PrayerName prayer);
QString notificationLabel(PrayerName prayer, const QDate& date);

// One day of one city: six local "HH:mm" times and six user offsets in
// minutes. The offsets are never folded into the strings: every instant is
// made by timeForPrayer, which adds them.
struct PrayerTimeModel {
    int month = 1;
    int day = 1;
    QString fajr, shurouq, dhuhr, asr, maghrib, isha;
    int offsetFajr = 0, offsetShurouq = 0, offsetDhuhr = 0, offsetAsr = 0, offsetMaghrib = 0, offsetIsha = 0;

    // From a prayer_times row; a missing or mistyped column throws StateError.
    static PrayerTimeModel fromMap(const QVariantMap& row, const PrayerOffsets& offsets);

    const QString& timeOf(PrayerName prayer) const;
    int offsetOf(PrayerName prayer) const;

    // The local instant of the slot in the record of that calendar date,
    // offset included (it may carry the instant into a neighbouring day).
    // The six follow one another around dhuhr: fajr or shurouq reading later
    // than dhuhr fall on the day before, asr to isha reading earlier on the
    // day after. A stored time that is not "HH:mm" throws StateError.
    QDateTime timeForPrayer(PrayerName prayer, const QDate& date) const;
    // The days that rule moves the slot by: -1, 0 or 1.
    int dayShiftOf(PrayerName prayer) const;
    QDateTime timeForPrayer(PrayerName prayer, const QDateTime& date) const {
        return timeForPrayer(prayer, date.date());
    }
    // Fajr, dhuhr, asr, maghrib and isha on the date, in that order.
    QMap<PrayerName, QDateTime> fivePrayerInstants(const QDate& date) const;

    // The slot's time with its offset, "HH:mm" or 12-hour with "ص"/"م" as the
    // settings store says (24-hour when it is not registered).
    QString displayTime(PrayerName prayer, bool use24HourFormat) const;

    bool operator==(const PrayerTimeModel&) const = default;
};

// A date and its times: the unit in which alert planning receives days.
struct PrayerNotificationDay {
    QDateTime date;
    PrayerTimeModel times;
};
