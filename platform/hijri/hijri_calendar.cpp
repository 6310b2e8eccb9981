#include "platform/hijri/hijri_calendar.h"

#include "platform/base/errors.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstring>

namespace {

// Julian day number of 1970-01-01, the origin of ICU's millisecond time.
constexpr qint64 unixEpochJulianDay = 2440588;
constexpr double millisPerDay = 86400000.0;

// One calendar per thread: ICU calendars are not safe to share, and
// building one loads locale data, so it is kept rather than made per call.
// The zone is GMT so that a day's midnight is exact, whatever the
// computer's zone and its daylight-saving changes.
icu::Calendar& umalqura() {
    thread_local std::unique_ptr<icu::Calendar> calendar = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(
            icu::TimeZone::getGMT()->clone(), icu::Locale("@calendar=islamic-umalqura"), status));
        if (U_FAILURE(status) || !cal || std::strcmp(cal->getType(), "islamic-umalqura") != 0) {
            throw StateError(QStringLiteral("The Umm al-Qura calendar is not available: %1")
                                 .arg(QString::fromLatin1(u_errorName(status))));
        }
        cal->setLenient(false);
        return cal;
    }();
    return *calendar;
}

bool inMonthRange(int year, int month) {
    return year >= HijriCalendar::minYear && year <= HijriCalendar::maxYear && month >= 1 && month <= 12;
}

// Points the calendar at the first day of a month; false when ICU refuses.
bool setMonthStart(icu::Calendar& cal, int year, int month) {
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, year);
    cal.set(UCAL_MONTH, month - 1);
    cal.set(UCAL_DATE, 1);
    UErrorCode status = U_ZERO_ERROR;
    cal.getTime(status);
    return U_SUCCESS(status);
}

}  // namespace

HijriDate HijriCalendar::fromGregorian(const QDate& date) {
    if (!date.isValid()) return {};
    icu::Calendar& cal = umalqura();
    UErrorCode status = U_ZERO_ERROR;
    cal.clear();
    cal.setTime(static_cast<double>(date.toJulianDay() - unixEpochJulianDay) * millisPerDay, status);
    const int year = cal.get(UCAL_EXTENDED_YEAR, status);
    const int month = cal.get(UCAL_MONTH, status) + 1;
    const int day = cal.get(UCAL_DATE, status);
    if (U_FAILURE(status) || year < minYear || year > maxYear) return {};
    return {year, month, day};
}

QDate HijriCalendar::toGregorian(const HijriDate& date) {
    if (!isValid(date)) return {};
    icu::Calendar& cal = umalqura();
    cal.clear();
    cal.set(UCAL_EXTENDED_YEAR, date.year);
    cal.set(UCAL_MONTH, date.month - 1);
    cal.set(UCAL_DATE, date.day);
    UErrorCode status = U_ZERO_ERROR;
    const UDate millis = cal.getTime(status);
    if (U_FAILURE(status)) return {};
    const auto days = static_cast<qint64>(std::floor(millis / millisPerDay));
    return QDate::fromJulianDay(days + unixEpochJulianDay);
}

int HijriCalendar::daysInMonth(int year, int month) {
    if (!inMonthRange(year, month)) return 0;
    icu::Calendar& cal = umalqura();
    if (!setMonthStart(cal, year, month)) return 0;
    UErrorCode status = U_ZERO_ERROR;
    const int days = cal.getActualMaximum(UCAL_DAY_OF_MONTH, status);
    return U_SUCCESS(status) ? days : 0;
}

bool HijriCalendar::isValid(const HijriDate& date) {
    if (!inMonthRange(date.year, date.month) || date.day < 1) return false;
    return date.day <= daysInMonth(date.year, date.month);
}
