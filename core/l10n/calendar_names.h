#pragma once

#include <QString>

// The names of months and weekdays, Gregorian and Hijri, in Arabic and in
// English, kept in one place. Months are numbered 1-12, weekdays 1 (Monday)
// to 7 (Sunday), as QDate numbers them; a number out of range gives an empty
// text. The screens differ in how they spell some names, so each spelling in
// use is a form of its own rather than a copy of the list.
namespace CalendarNames {

QString gregorianMonthArabic(int month);
QString gregorianMonthEnglish(int month);

// Weekdays; the vowelled form writes Friday "الجُمُعَة".
QString weekdayArabic(int dayOfWeek);
QString weekdayArabicVowelled(int dayOfWeek);
QString weekdayEnglish(int dayOfWeek);
// "Mon" ... "Sun".
QString weekdayEnglishShort(int dayOfWeek);

enum class HijriArabic {
    common,     // "ربيع الآخر", "ذو القعدة"
    rabiThani,  // "ربيع الثاني" for the fourth month
    vowelled,   // "مُحَرَّم", "ربيع الأوّل" ...
    genitive,   // "ذي القعدة", "ذي الحجة": after "من" or "في"
};
QString hijriMonthArabic(int month, HijriArabic form = HijriArabic::common);

enum class HijriEnglish {
    plain,        // "Rabi al-Thani", "Shaban"
    apostrophes,  // "Rabi' al-Akhir", "Sha'ban"
};
QString hijriMonthEnglish(int month, HijriEnglish form = HijriEnglish::plain);

}  // namespace CalendarNames
