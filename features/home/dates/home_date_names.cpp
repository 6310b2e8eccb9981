#include "features/home/dates/home_date_names.h"

#include "core/l10n/app_language.h"

#include <array>

namespace {

using Names = std::array<const char16_t*, 12>;
using Days = std::array<const char16_t*, 7>;

constexpr Names kGregorianAr{u"يناير", u"فبراير", u"مارس",   u"أبريل",  u"مايو",   u"يونيو",
                             u"يوليو", u"أغسطس",  u"سبتمبر", u"أكتوبر", u"نوفمبر", u"ديسمبر"};
constexpr Names kGregorianEn{u"January", u"February", u"March",     u"April",   u"May",      u"June",
                             u"July",    u"August",   u"September", u"October", u"November", u"December"};
constexpr Days kWeekdayAr{u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجمعة", u"السبت", u"الأحد"};
constexpr Days kWeekdayEn{u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday", u"Sunday"};
constexpr Names kHijriAr{u"محرم", u"صفر",   u"ربيع الأول", u"ربيع الآخر", u"جمادى الأولى", u"جمادى الآخرة",
                         u"رجب",  u"شعبان", u"رمضان",      u"شوال",       u"ذو القعدة",    u"ذو الحجة"};
constexpr Names kDateCardHijriAr{u"محرم", u"صفر",   u"ربيع الأول", u"ربيع الثاني", u"جمادى الأولى", u"جمادى الآخرة",
                                 u"رجب",  u"شعبان", u"رمضان",      u"شوال",        u"ذو القعدة",    u"ذو الحجة"};
constexpr Names kCalendarCardHijriAr{u"مُحَرَّم", u"صَفَر",   u"ربيع الأوّل", u"ربيع الآخر", u"جُمادى الأولى", u"جُمادى الآخرة",
                                     u"رَجَب",  u"شَعبان", u"رَمَضان",      u"شَوّال",       u"ذو القَعدة",    u"ذو الحِجّة"};
constexpr Names kHijriEn{u"Muharram",          u"Safar",        u"Rabi al-Awwal", u"Rabi al-Thani", u"Jumada al-Ula",
                         u"Jumada al-Akhirah", u"Rajab",        u"Shaban",        u"Ramadan",       u"Shawwal",
                         u"Dhu al-Qadah",      u"Dhu al-Hijjah"};
constexpr Days kCalendarCardWeekdayAr{u"الإثنين", u"الثلاثاء", u"الأربعاء", u"الخميس", u"الجُمُعَة", u"السبت", u"الأحد"};
constexpr Days kWeekStripEn{u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat", u"Sun"};

template <std::size_t N>
QString pick(const std::array<const char16_t*, N>& arabic, const std::array<const char16_t*, N>& english, int number) {
    if (number < 1 || number > static_cast<int>(N)) return {};
    return QString::fromUtf16((AppLanguage::isArabic() ? arabic : english)[number - 1]);
}

}  // namespace

namespace HomeDateNames {

QString gregorianMonth(int month) { return pick(kGregorianAr, kGregorianEn, month); }
QString weekday(int dayOfWeek) { return pick(kWeekdayAr, kWeekdayEn, dayOfWeek); }
QString hijriMonth(int month) { return pick(kHijriAr, kHijriEn, month); }
QString dateCardHijriMonth(int month) { return pick(kDateCardHijriAr, kHijriEn, month); }
QString calendarCardHijriMonth(int month) { return pick(kCalendarCardHijriAr, kHijriEn, month); }
QString calendarCardWeekday(int dayOfWeek) { return pick(kCalendarCardWeekdayAr, kWeekdayEn, dayOfWeek); }
// The Arabic strip names are the plain weekday names.
QString weekStripDay(int dayOfWeek) { return pick(kWeekdayAr, kWeekStripEn, dayOfWeek); }

QString gregorianEraSuffix() { return AppLanguage::isArabic() ? QStringLiteral(" م") : QStringLiteral(" AD"); }
QString hijriEraSuffix() { return AppLanguage::isArabic() ? QStringLiteral(" هـ") : QStringLiteral(" AH"); }

}  // namespace HomeDateNames
