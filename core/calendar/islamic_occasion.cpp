/*
 * Holds the fixed catalogue of yearly occasions and works out when an occasion's reminder is next
 * due. A search starts from the corrected Hijri year of the local day, converts the occasion's
 * date in that year and the next to Gregorian, and takes the first reminder still ahead.
 */
#include "core/calendar/islamic_occasion.h"

#include "core/calendar/hijri_days.h"
#include "core/calendar/local_date_time.h"

using namespace Qt::StringLiterals;

const QList<IslamicOccasion>& IslamicOccasion::all() {
    // The numbers in a row are Hijri month, day, lead days, hour and minute: tasua's 1, 9, 1, 19,
    // 0 means 9 Muharram, reminded one day ahead at 19:00. Rows are positional, so they must
    // follow the field order of the struct.
    static const QList<IslamicOccasion> occasions{
        {u"muharram"_s, u"شهر الله المحرَّم"_s, 1, 1, 0, 8, 0, u"شهر الله المحرَّم"_s,
         u"دخل شهر الله المحرَّم، وأفضلُ الصيام بعد رمضان صيامُه، فأكثِر من الصيام والعمل الصالح."_s},
        {u"tasua"_s, u"تاسوعاء"_s, 1, 9, 1, 19, 0, u"تاسوعاء غدًا"_s,
         u"غدًا التاسع من المحرَّم، يُستحبُّ صيامه مع عاشوراء مخالفةً لأهل الكتاب."_s},
        {u"ashura"_s, u"عاشوراء"_s, 1, 10, 1, 19, 0, u"عاشوراء غدًا"_s,
         u"غدًا يوم عاشوراء، قال ﷺ في صيامه: «أحتسب على الله أن يُكفِّر السنة التي قبله». لا تُفوِّت صيامه."_s},
        {u"shaban_fasting"_s, u"الإكثار من الصيام في شعبان"_s, 8, 1, 0, 8, 0, u"فضل الصيام في شعبان"_s,
         u"دخل شهر شعبان، وكان النبي ﷺ يُكثِر الصيام فيه، فاغتنمه بالصيام والاستعداد لرمضان."_s},
        {u"ramadan"_s, u"استقبال رمضان"_s, 9, 1, 1, 19, 0, u"رمضان غدًا بإذن الله"_s,
         u"غدًا أوّل رمضان إن شاء الله، جدِّد النية واستقبله بالتوبة والعزم على الطاعة. تقبَّل الله صيامك وقيامك."_s},
        {u"last_ten"_s, u"العشر الأواخر وليلة القدر"_s, 9, 21, 0, 5, 30, u"العشر الأواخر من رمضان"_s,
         u"دخلت العشر الأواخر، فاجتهد في القيام والدعاء والتمس ليلة القدر؛ فهي خيرٌ من ألف شهر."_s},
        {u"zakat_fitr"_s, u"زكاة الفطر"_s, 9, 28, 0, 11, 0, u"زكاة الفطر"_s,
         u"اقترب العيد، فأخرِج زكاة الفطر قبل صلاة العيد عنك وعمَّن تعول؛ طُهرةً للصائم وطُعمةً للمساكين."_s},
        {u"eid_fitr"_s, u"عيد الفطر"_s, 10, 1, 0, 6, 30, u"عيد الفطر المبارك"_s,
         u"تقبَّل الله منا ومنكم صالح الأعمال. عيدٌ مبارك، وأكثِر من التكبير: اللهُ أكبر، اللهُ أكبر، لا إله إلا الله."_s},
        {u"shawwal_six"_s, u"صيام الست من شوال"_s, 10, 2, 0, 8, 0, u"صيام الست من شوال"_s,
         u"مَن صام رمضان ثم أتبعه ستًّا من شوال كان كصيام الدهر. اغتنم هذه الأيام بصيامها."_s},
        {u"dhul_hijjah_ten"_s, u"عشر ذي الحجة"_s, 12, 1, 0, 7, 0, u"عشر ذي الحجة"_s,
         u"بدأت عشر ذي الحجة، أحبُّ الأيام إلى الله؛ فأكثِر من الصيام والذكر والتكبير والعمل الصالح."_s},
        {u"arafah"_s, u"يوم عرفة"_s, 12, 9, 1, 19, 0, u"يوم عرفة غدًا"_s,
         u"غدًا يوم عرفة، صيامه يُكفِّر سنتين لغير الحاج، واجتهد في الدعاء؛ فخيرُ الدعاء دعاءُ يوم عرفة."_s},
        {u"eid_adha"_s, u"عيد الأضحى"_s, 12, 10, 0, 6, 30, u"عيد الأضحى المبارك"_s,
         u"تقبَّل الله طاعتكم. عيد أضحى مبارك. أكثِر من التكبير، ولا تنسَ الأضحية لمن استطاع."_s},
        {u"tashreeq"_s, u"أيام التشريق"_s, 12, 11, 0, 9, 0, u"أيام التشريق"_s,
         u"أيام التشريق أيامُ أكلٍ وشربٍ وذِكرٍ لله، فأكثِر من التكبير والدعاء."_s},
    };
    return occasions;
}

std::optional<QDateTime> IslamicOccasion::nextFireDate(const QDateTime& now, int correction) const {
    // The correction counts local calendar days, so the instant is made local before its date is
    // taken.
    const QDateTime local = now.toLocalTime();
    const HijriDate today = hijriOf(local.date(), correction);
    if (!HijriCalendar::isValid(today)) return std::nullopt;
    // This year's reminder may be past already, so the next year is tried too.
    for (int year = today.year; year <= today.year + 1; ++year) {
        const QDate gregorian = HijriCalendar::toGregorian({year, hijriMonth, hijriDay});
        if (!gregorian.isValid()) continue;
        // Whole calendar days, then the wall-clock time: stepping back in
        // 24-hour spans would land an hour off across a clock change.
        const QDate reminderDay = gregorian.addDays(-correction - leadDays);
        const QDateTime candidate = localDateTime(reminderDay, QTime(hour, minute));
        // Strictly later, so a reminder due exactly now moves on. On 15 June 2026 at 10:00 with
        // correction 1, Muharram 1448 gives 08:00 that same day, which is past, and 1449 gives 5
        // June 2027.
        if (candidate > local) return candidate;
    }
    return std::nullopt;
}
