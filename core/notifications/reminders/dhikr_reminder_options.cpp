/*
 * Holds the fixed catalogue of short dhikr reminders and turns a reminder frequency into something
 * that can be planned. A frequency is either a repeating interval in minutes or a list of clock
 * times: dhikrReminderIntervalMinutes answers for the first kind, and an empty answer there sends
 * the planner on to dhikrReminderDailyTimes. The planner looks an option up by id, then uses its
 * position both for its texts and for its alert ids. The functions keep no state beyond the
 * catalogue, which is built once.
 */
#include "core/notifications/reminders/dhikr_reminder_options.h"

using namespace Qt::StringLiterals;

const QList<DhikrReminderOption>& dhikrReminderOptions() {
    // Built on the first call and kept for the life of the program, so the returned reference and
    // references to its elements stay valid. ReminderPlanner::cancelAdhkarReminders sweeps exactly
    // eight positions, so the number of entries here and that loop have to change together. Moving
    // an entry also moves its alert ids.
    static const QList<DhikrReminderOption> options{
        {u"subhan_allah"_s,
         u"سبحان الله"_s,
         {u"كلمتان خفيفتان على اللسان ثقيلتان في الميزان: سبحان الله وبحمده، سبحان الله العظيم."_s,
          u"من قال سبحان الله وبحمده في يوم مائة مرة حطت خطاياه."_s,
          u"سبحان الله عدد خلقه، ورضا نفسه، وزنة عرشه، ومداد كلماته."_s, u"سبحان الله العظيم."_s}},
        {u"alhamdulillah"_s,
         u"الحمد لله"_s,
         {u"الحمد لله تملأ الميزان."_s, u"أفضل الدعاء: الحمد لله."_s, u"الحمد لله حمداً كثيراً طيباً مباركاً فيه."_s,
          u"الحمد لله الذي بنعمته تتم الصالحات."_s}},
        {u"la_ilaha_illa_allah"_s,
         u"لا إله إلا الله"_s,
         {u"أفضل الذكر: لا إله إلا الله."_s, u"جددوا إيمانكم بقول: لا إله إلا الله."_s,
          u"لا إله إلا الله وحده لا شريك له، له الملك وله الحمد وهو على كل شيء قدير."_s,
          u"مفتاح الجنة: لا إله إلا الله."_s}},
        {u"allahu_akbar"_s,
         u"الله أكبر"_s,
         {u"الله أكبر كبيراً والحمد لله كثيراً."_s, u"الله أكبر، الله أكبر، لا إله إلا الله."_s,
          u"الله أكبر من كل شيء."_s}},
        {u"astaghfirullah"_s,
         u"أستغفر الله"_s,
         {u"من لزم الاستغفار جعل الله له من كل هم فرجاً."_s, u"طوبى لمن وجد في صحيفته استغفاراً كثيراً."_s,
          u"أستغفر الله العظيم الذي لا إله إلا هو الحي القيوم وأتوب إليه."_s, u"أستغفر الله وأتوب إليه."_s}},
        {u"la_hawla_wa_la_quwwata"_s,
         u"لا حول ولا قوة إلا بالله"_s,
         {u"كنز من كنوز الجنة: لا حول ولا قوة إلا بالله."_s, u"لا حول ولا قوة إلا بالله العلي العظيم."_s,
          u"أكثروا من قول لا حول ولا قوة إلا بالله."_s}},
        {u"salat_ala_muhammad"_s,
         u"اللهم صلّ على محمد"_s,
         {u"من صلى علي صلاة صلى الله عليه بها عشراً."_s, u"اللهم صلّ وسلم وبارك على نبينا محمد."_s,
          u"البخيل من ذُكرت عنده فلم يصلّ علي."_s, u"اللهم صلّ على محمد وعلى آل محمد."_s}},
        {u"subhan_allah_wabihamdihi"_s,
         u"سبحان الله وبحمده سبحان الله العظيم"_s,
         {u"كلمتان حبيبتان إلى الرحمن: سبحان الله وبحمده، سبحان الله العظيم."_s,
          u"سبحان الله وبحمده، سبحان الله العظيم."_s}},
    };
    return options;
}

// Compares ids exactly, case included, from the front: "alhamdulillah" gives 1. The planner skips
// a schedule whose id gives -1.
int dhikrReminderOptionIndex(const QString& id) {
    const auto& options = dhikrReminderOptions();
    for (int b = 0; b < options.size(); ++b) {
        if (options.at(b).id == id) return b;
    }
    return -1;
}

QString dhikrReminderFrequencyLabel(DhikrReminderFrequency frequency) {
    switch (frequency) {
    case DhikrReminderFrequency::every5Minutes:
        return u"كل 5 دقائق"_s;
    case DhikrReminderFrequency::every10Minutes:
        return u"كل 10 دقائق"_s;
    case DhikrReminderFrequency::every15Minutes:
        return u"كل 15 دقيقة"_s;
    case DhikrReminderFrequency::every20Minutes:
        return u"كل 20 دقيقة"_s;
    case DhikrReminderFrequency::every30Minutes:
        return u"كل 30 دقيقة"_s;
    case DhikrReminderFrequency::hourly:
        return u"كل ساعة"_s;
    case DhikrReminderFrequency::threeTimesDaily:
        return u"ثلاث مرات في اليوم"_s;
    case DhikrReminderFrequency::twiceDaily:
        return u"مرتين في اليوم"_s;
    case DhikrReminderFrequency::onceDaily:
        return u"مرة في اليوم"_s;
    }
    // Reached only by a value that is none of the listed enumerators; such a value is labelled as
    // hourly.
    return u"كل ساعة"_s;
}

std::optional<int> dhikrReminderIntervalMinutes(DhikrReminderFrequency frequency) {
    switch (frequency) {
    case DhikrReminderFrequency::every5Minutes:
        return 5;
    case DhikrReminderFrequency::every10Minutes:
        return 10;
    case DhikrReminderFrequency::every15Minutes:
        return 15;
    case DhikrReminderFrequency::every20Minutes:
        return 20;
    case DhikrReminderFrequency::every30Minutes:
        return 30;
    case DhikrReminderFrequency::hourly:
        return 60;
    // No interval is the signal for the planner to use the clock times of dhikrReminderDailyTimes
    // instead.
    case DhikrReminderFrequency::threeTimesDaily:
    case DhikrReminderFrequency::twiceDaily:
    case DhikrReminderFrequency::onceDaily:
        return std::nullopt;
    }
    return std::nullopt;
}

QStringList dhikrReminderDailyTimes(DhikrReminderFrequency frequency) {
    switch (frequency) {
    case DhikrReminderFrequency::threeTimesDaily:
        // At most three times per frequency: the place in this list becomes the last digit of the
        // alert id, and the planner's cancel loop covers only 0 to 2.
        return {u"09:00"_s, u"15:00"_s, u"21:00"_s};
    case DhikrReminderFrequency::twiceDaily:
        return {u"10:00"_s, u"18:00"_s};
    case DhikrReminderFrequency::onceDaily:
        return {u"12:00"_s};
    default:
        return {};
    }
}
