#pragma once

#include "core/prayer/city_model.h"
#include "platform/hijri/hijri_calendar.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The one-line summaries and labels the settings screens show, as pure
// functions of the values they read. Every count and date goes through the
// chosen digits once the text is composed.
namespace SettingsSummaries {

// "غير محدد" without a city; "تلقائي • " and the label when found
// automatically; a Libyan city alone; any other with " • " and the method.
QString cityValue(const std::optional<CityModel>& city, bool locationAuto, const QString& methodId);
// "فاتح", "داكن" or "تلقائي", with " • OLED" while a true-black dark theme shows.
QString themeModeLabel(const QString& themeMode, bool darkActive, bool darkOled);
// How many of the six prayers (above 0) and Friday (at least 1) have an
// alert: "غير مفعّل" or n and " تنبيهات".
QString alertCountSummary(const QList<int>& sixPrayerMinutes, int fridayMinutes);
// Each of the five prayers' adhan-to-iqamah minutes, in the day's order,
// "الفجر 30 · الظهر 20 · … د"; "بدون" when none of them has an iqamah.
QString iqamaTimeSummary(const QList<int>& fivePrayerMinutes);
QString otherNotificationsSummary(bool morningOn, bool eveningOn);
QString dhikrRemindersSummary(int enabledCount);
// Off: "متوقفة"; all five: "مفعّلة"; otherwise n and " من 5".
QString rawatibSummary(bool enabled, const QList<bool>& five);
// n and " من " and 7.
QString onAthanSummary(int activeSlots);
// Off: "متوقفة"; none of the occasions off: "مفعّلة"; else those still on
// and " من " and the total.
QString occasionsSummary(bool enabled, int disabledCount, int total);

// The Hijri correction chip of k (not 0): the sign (U+2212 for minus), |k|,
// a space and "يوم" for one day, "يومان" for two.
QString hijriCorrectionLabel(int k);
// Day/month/year without leading zeros.
QString gregorianDateLabel(const QDate& date);
// The weekday of the date itself, "، " and the Hijri date of date + correction.
QString hijriDateLabel(const QDate& date, int correction);
// The seven samples of the home date format for a day.
QStringList dateFormats(const QDate& today);

QString weekdayName(int dayOfWeek);
QString hijriMonthName(int month);
QString gregorianMonthName(int month);

}  // namespace SettingsSummaries
