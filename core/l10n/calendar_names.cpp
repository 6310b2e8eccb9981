/*
 * Turns a month or weekday number into its name by reading a constant table, one for each spelling
 * in use. The public functions choose a table and hand it to one shared helper, which checks the
 * range and turns the number, counted from 1, into an array index. The order of the entries
 * therefore carries the meaning, and a name moved within its table would answer for another month
 * or day.
 */
#include "core/l10n/calendar_names.h"

#include <array>

namespace {

using Months = std::array<const char16_t*, 12>;
using Days = std::array<const char16_t*, 7>;

constexpr Months kGregorianAr{u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
                              u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
constexpr Months kGregorianEn{u"January", u"February", u"March",     u"April",   u"May",      u"June",
                              u"July",    u"August",   u"September", u"October", u"November", u"December"};

// Monday stands first, so day 5 reads index 4, Friday.
constexpr Days kWeekdayAr{u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة", u"السبت", u"الأحد"};
// Differs from the table above in Friday alone.
constexpr Days kWeekdayArVowelled{u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجُمُعَة", u"السبت", u"الأحد"};
constexpr Days kWeekdayEn{u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
constexpr Days kWeekdayEnShort{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};

constexpr Months kHijriAr{u"محرم", u"صفر",   u"ربيع الأول", u"ربيع الآخر", u"جمادى الأولى", u"جمادى الآخرة",
                          u"رجب",  u"شعبان", u"رمضان",      u"شوال",       u"ذو القعدة",    u"ذو الحجة"};
// Differs from the common table in the fourth month alone.
constexpr Months kHijriArRabiThani{u"محرم", u"صفر",   u"ربيع الأول", u"ربيع الثاني", u"جمادى الأولى", u"جمادى الآخرة",
                                   u"رجب",  u"شعبان", u"رمضان",      u"شوال",        u"ذو القعدة",    u"ذو الحجة"};
constexpr Months kHijriArVowelled{u"مُحَرَّم", u"صَفَر",   u"ربيع الأوّل", u"ربيع الآخر", u"جُمادى الأولى", u"جُمادى الآخرة",
                                  u"رَجَب",  u"شَعبان", u"رَمَضان",      u"شَوّال",       u"ذو القَعدة",    u"ذو الحِجّة"};
// Differs from the common table in the last two months, which take "ذي" in place of "ذو".
constexpr Months kHijriArGenitive{u"محرم", u"صفر",   u"ربيع الأول", u"ربيع الآخر", u"جمادى الأولى", u"جمادى الآخرة",
                                  u"رجب",  u"شعبان", u"رمضان",      u"شوال",       u"ذي القعدة",    u"ذي الحجة"};
constexpr Months kHijriEn{u"Muharram",          u"Safar",        u"Rabi al-Awwal", u"Rabi al-Thani", u"Jumada al-Ula",
                          u"Jumada al-Akhirah", u"Rajab",        u"Shaban",        u"Ramadan",       u"Shawwal",
                          u"Dhu al-Qadah",      u"Dhu al-Hijjah"};
// Not the plain table with apostrophes added: the fourth month is "al-Akhir" here and "al-Thani"
// there, so neither can be derived from the other.
constexpr Months kHijriEnApostrophes{
    u"Muharram", u"Safar",   u"Rabi' al-Awwal", u"Rabi' al-Akhir", u"Jumada al-Ula", u"Jumada al-Akhirah",
    u"Rajab",    u"Sha'ban", u"Ramadan",        u"Shawwal",        u"Dhu al-Qa'dah", u"Dhu al-Hijjah"};

// N comes from the table's type, so one check serves both lengths: 12 reads index 11 of a month
// table, while 13, or 8 for a weekday, gives an empty text. The check has to come before the
// subtraction, since 0 would turn into a huge unsigned index.
template <std::size_t N>
QString at(const std::array<const char16_t*, N>& names, int number) {
    if (number < 1 || number > static_cast<int>(N)) return {};
    return QString::fromUtf16(names[static_cast<std::size_t>(number - 1)]);
}

}  // namespace

namespace CalendarNames {

QString gregorianMonthArabic(int month) { return at(kGregorianAr, month); }
QString gregorianMonthEnglish(int month) { return at(kGregorianEn, month); }

QString weekdayArabic(int dayOfWeek) { return at(kWeekdayAr, dayOfWeek); }
QString weekdayArabicVowelled(int dayOfWeek) { return at(kWeekdayArVowelled, dayOfWeek); }
QString weekdayEnglish(int dayOfWeek) { return at(kWeekdayEn, dayOfWeek); }
QString weekdayEnglishShort(int dayOfWeek) { return at(kWeekdayEnShort, dayOfWeek); }

// The common form leaves the switch and uses the last return, which also answers for a value
// outside the enum.
QString hijriMonthArabic(int month, HijriArabic form) {
    switch (form) {
    case HijriArabic::rabiThani:
        return at(kHijriArRabiThani, month);
    case HijriArabic::vowelled:
        return at(kHijriArVowelled, month);
    case HijriArabic::genitive:
        return at(kHijriArGenitive, month);
    case HijriArabic::common:
        break;
    }
    return at(kHijriAr, month);
}

QString hijriMonthEnglish(int month, HijriEnglish form) {
    return form == HijriEnglish::apostrophes ? at(kHijriEnApostrophes, month) : at(kHijriEn, month);
}

}  // namespace CalendarNames
