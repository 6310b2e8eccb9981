/*
 * Chooses between Arabic and English calendar names at each call, so a text built after a language
 * change comes out in the new language. The name functions differ in the Arabic spelling or the
 * English length they ask CalendarNames for; the era suffixes go through the translation catalogue
 * instead.
 */
#include "features/home/dates/home_date_names.h"

#include "core/l10n/app_language.h"
#include "core/l10n/calendar_names.h"

#include <QCoreApplication>

namespace {

// Both names have already been looked up when the choice is made.
QString inInterfaceLanguage(const QString& arabic, const QString& english) {
    return AppLanguage::isArabic() ? arabic : english;
}

}  // namespace

namespace HomeDateNames {

using namespace CalendarNames;

QString gregorianMonth(int month) {
    return inInterfaceLanguage(gregorianMonthArabic(month), gregorianMonthEnglish(month));
}
QString weekday(int dayOfWeek) { return inInterfaceLanguage(weekdayArabic(dayOfWeek), weekdayEnglish(dayOfWeek)); }
QString hijriMonth(int month) { return inInterfaceLanguage(hijriMonthArabic(month), hijriMonthEnglish(month)); }
QString dateCardHijriMonth(int month) {
    return inInterfaceLanguage(hijriMonthArabic(month, HijriArabic::rabiThani), hijriMonthEnglish(month));
}
QString calendarCardHijriMonth(int month) {
    return inInterfaceLanguage(hijriMonthArabic(month, HijriArabic::vowelled), hijriMonthEnglish(month));
}
QString calendarCardWeekday(int dayOfWeek) {
    return inInterfaceLanguage(weekdayArabicVowelled(dayOfWeek), weekdayEnglish(dayOfWeek));
}
// The Arabic strip names are the plain weekday names.
QString weekStripDay(int dayOfWeek) {
    return inInterfaceLanguage(weekdayArabic(dayOfWeek), weekdayEnglishShort(dayOfWeek));
}

// The suffix starts with its own space, so callers append it directly to the year; adding another
// would double the gap.
QString gregorianEraSuffix() { return QCoreApplication::translate("HomeDateNames", " م"); }
QString hijriEraSuffix() { return QCoreApplication::translate("HomeDateNames", " هـ"); }

}  // namespace HomeDateNames
