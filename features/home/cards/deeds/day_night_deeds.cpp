/*
 * Builds the day's list of recommended acts with their time windows and picks what is current.
 * dayNightDeeds turns six prayer times, the weekday and the Hijri day into rows, deedsAt filters
 * those rows against the same now, and adhkarCategoryForDeed maps a row's id to the category it
 * opens. Nothing is kept between calls, so the caller must ask again as time passes. The ids are
 * compared as text, so a renamed row needs the same change wherever its id is tested.
 */
#include "features/home/cards/deeds/day_night_deeds.h"

namespace {

const QString kSaid = QStringLiteral("قَالَ رَسُولُ اللَّهِ ﷺ:");
const QString kMuslim = QStringLiteral("صحيح مسلم");
const QString kBukhari = QStringLiteral("صحيح البخاري");
const QString kAbuDawud = QStringLiteral("صحيح أبي داود");
const QString kTirmidhi = QStringLiteral("صحيح الترمذي");
const QString kJami = QStringLiteral("صحيح الجامع");
const QString kScholar = QStringLiteral("قال ابن الصلاح رحمه الله:");
const QString kRemembrance =
    QStringLiteral("من حافظ على أذكار الصباح والمساء وأذكار بعد الصلوات وأذكار النوم، عُدَّ من الذاكرين الله كثيرًا");
const QString kForbiddenNote =
    QStringLiteral("الصلوات ذوات الأسباب جائزة في وقت النهي، مثل سنة الوضوء، وتحية المسجد، وسنة الطواف، ونحو ذلك");
const QString kTwelve =
    QStringLiteral("مَن صلَّى في يومٍ وليلةٍ ثِنْتَيْ عَشْرةَ ركعةً، بُنِيَ له بيتٌ في الجنَّةِ: أرْبَعًا قبلَ الظُّهرِ، وركعتيْنِ "
                   "بعدَها، وركعتيْنِ بعدَ المغرِبِ، وركعتَيْنِ بعدَ العِشاءِ، وركعتيْنِ قبلَ الفَجرِ");

// Takes the kind and window before the texts, unlike the struct, and fills the struct by position.
// Its first five fields are all QString, so reordering them in DayNightDeed would still compile
// and put texts in the wrong places.
DayNightDeed deed(const char* id, const char* title, DeedKind kind, const QDateTime& start, const QDateTime& end,
                  const QString& intro, const QString& text, const QString& source) {
    return {QString::fromUtf8(id), QString::fromUtf8(title), intro, text, source, kind, start, end};
}

// Negative minutes move the time back. The cast widens the number to 64 bits before it is
// multiplied.
QDateTime plusMinutes(const QDateTime& t, int minutes) { return t.addSecs(qint64(minutes) * 60); }

}  // namespace

QList<DayNightDeed> dayNightDeeds(const PrayerTimeModel& times, const QDateTime& now, int hijriDay) {
    const QDate date = now.date();
    const QDateTime F = times.timeForPrayer(PrayerName::fajr, date);
    const QDateTime S = times.timeForPrayer(PrayerName::shurouq, date);
    const QDateTime D = times.timeForPrayer(PrayerName::dhuhr, date);
    const QDateTime A = times.timeForPrayer(PrayerName::asr, date);
    const QDateTime M = times.timeForPrayer(PrayerName::maghrib, date);
    const QDateTime I = times.timeForPrayer(PrayerName::isha, date);
    const bool friday = date.dayOfWeek() == Qt::Friday;
    const bool hijamaDay = hijriDay == 17 || hijriDay == 19 || hijriDay == 21;
    // Yesterday's isha and tomorrow's fajr are today's times a day away
    // (by the calendar, so a daylight-saving day keeps the clock times).
    const QDateTime nightStart = now < F ? I.addDays(-1) : I;
    const QDateTime nightEnd = now < F ? F : F.addDays(1);

    QList<DayNightDeed> list;
    list << deed("fajr_sunnah", "ركعتا الفجر", DeedKind::sunnah, F, S, kSaid,
                 QStringLiteral("ركعتَا الفجرِ خيرٌ من الدُّنيا وما فيها"), kMuslim);
    // Starts an hour before fajr, so it overlaps the night rows below until fajr.
    list << deed("wakeup_adhkar", "أذكار الاستيقاظ", DeedKind::adhkar, plusMinutes(F, -60), S,
                 QStringLiteral("كان النبي ﷺ إذا استيقظ قال:"),
                 QStringLiteral("الحمد لله الذي أحيانا بعد ما أماتنا وإليه النشور"), kBukhari);
    list << deed("morning_adhkar", "أذكار الصباح", DeedKind::adhkar, F, S, kScholar, kRemembrance, {});
    // With sunrise at 06:00 and dhuhr at 12:00 this runs from 06:20 to 11:45, the moment the
    // zenith note begins.
    list << deed("duha", "صلاة الضحى", DeedKind::sunnah, plusMinutes(S, 20), plusMinutes(D, -15), kSaid,
                 QStringLiteral("يُصْبِحُ علَى كُلِّ سُلَامَى مِن أَحَدِكُمْ صَدَقَةٌ، فَكُلُّ تَسْبِيحَةٍ صَدَقَةٌ، وَكُلُّ "
                                "تَحْمِيدَةٍ صَدَقَةٌ، وَكُلُّ تَهْلِيلَةٍ صَدَقَةٌ، وَكُلُّ تَكْبِيرَةٍ صَدَقَةٌ، وَأَمْرٌ "
                                "بالمَعروفِ صَدَقَةٌ، وَنَهْيٌ عَنِ المُنْكَرِ صَدَقَةٌ، وَيُجْزِئُ مِن ذلكَ رَكْعَتَانِ "
                                "يَرْكَعُهُما مِنَ الضُّحَى"),
                 kMuslim);
    if (friday) {
        list << deed("kahf", "سورة الكهف", DeedKind::sunnah, S, M, kSaid,
                     QStringLiteral("من قرأ سورةَ الكهفِ في يومِ الجمعةِ، أضاء له من النورِ ما بين الجمُعتَينِ"), kJami);
    }
    if (hijamaDay) {
        list << deed("hijama", "الحجامة", DeedKind::sunnah, S, M, kSaid,
                     QStringLiteral("مَنِ احْتَجَمَ لِسَبْعَ عَشْرَةَ، وَتِسْعَ عَشْرَةَ، وَإِحْدَى وَعِشْرِينَ، كَانَ "
                                    "شِفَاءً مِنْ كُلِّ دَاءٍ"),
                     kAbuDawud);
    }
    list << deed("forbidden_zenith", "وقت نهي", DeedKind::note, plusMinutes(D, -15), D, {}, kForbiddenNote, {});
    // Friday has one row after the prayer, from 20 to 60 minutes past dhuhr; other days fill the
    // first 20 minutes too, with a row of their own.
    if (friday) {
        list << deed("after_jumuah", "ركعتان أو أربع بعد الجمعة", DeedKind::sunnah, plusMinutes(D, 20),
                     plusMinutes(D, 60), kSaid, kTwelve, kTirmidhi);
    } else {
        list << deed("four_before_dhuhr", "أربع ركعات قبل الظهر", DeedKind::sunnah, D, plusMinutes(D, 20), kSaid,
                     kTwelve, kTirmidhi);
        list << deed("two_after_dhuhr", "ركعتان بعد الظهر", DeedKind::sunnah, plusMinutes(D, 20), plusMinutes(D, 60),
                     kSaid, kTwelve, kTirmidhi);
    }
    list << deed("four_before_asr", "أربع ركعات قبل العصر", DeedKind::sunnah, A, plusMinutes(A, 20), kSaid,
                 QStringLiteral("رحِم اللهُ امرءًا صلَّى قبل العَصرِ أربعًا"), kAbuDawud);
    list << deed("evening_adhkar", "أذكار المساء", DeedKind::adhkar, A, M, kScholar, kRemembrance, {});
    // Takes over when the four rakahs before asr end, 20 minutes into asr, and runs beside the
    // evening adhkar until maghrib.
    list << deed("forbidden_after_asr", "وقت نهي", DeedKind::note, plusMinutes(A, 20), M, {}, kForbiddenNote, {});
    if (friday) {
        list << deed("friday_hour", "ساعة الجمعة", DeedKind::sunnah, plusMinutes(M, -30), M, kSaid,
                     QStringLiteral("فِي يَومِ الجُمُعَةِ ساعَةٌ، لا يُوافِقُها مُسْلِمٌ، وهو قائِمٌ يُصَلِّي يَسْأَلُ اللَّهَ "
                                    "خَيْرًا إلَّا أعْطاهُ"),
                     kBukhari);
    }
    list << deed("two_after_maghrib", "ركعتان بعد المغرب", DeedKind::sunnah, M, plusMinutes(M, 40), kSaid, kTwelve,
                 kTirmidhi);
    list << deed("two_after_isha", "ركعتان بعد العشاء", DeedKind::sunnah, I, plusMinutes(I, 30), kSaid, kTwelve,
                 kTirmidhi);
    // These last three rows share the night window, which crosses midnight.
    list << deed("sleep_adhkar", "أذكار النوم", DeedKind::adhkar, nightStart, nightEnd, kScholar, kRemembrance, {});
    list << deed("qiyam", "قيام الليل", DeedKind::sunnah, nightStart, nightEnd, kSaid,
                 QStringLiteral("عليكُم بقيامِ اللَّيلِ، فإنَّهُ دَأْبُ الصَّالِحينَ قبلَكُم، وقُربةٌ إلى اللهِ تعالى، "
                                "ومَنهاةٌ عن الإثمِ، وتَكفيرٌ للسِّيِّئاتِ، ومَطردةٌ للدَّاءِ عن الجسَدِ"),
                 kJami);
    list << deed("witr", "صلاة الوتر", DeedKind::sunnah, nightStart, nightEnd, kSaid,
                 QStringLiteral("إنَّ اللهَ زادكم صلاةً فحافِظوا عليها، وهي الوِترُ"), kJami);
    return list;
}

DeedsNow deedsAt(const PrayerTimeModel& times, const QDateTime& now, int hijriDay) {
    DeedsNow result;
    const QList<DayNightDeed> all = dayNightDeeds(times, now, hijriDay);
    for (const DayNightDeed& d : all) {
        // Both bounds are strict, so where one window ends as another starts, neither of the two
        // is current at that very instant.
        if (d.start < now && d.end > now) result.active.append(d);
    }
    if (!result.active.isEmpty()) return result;
    // Reached with no current act, as at 06:10 with sunrise at 06:00 on a day without Friday or
    // hijama rows: duha at 06:20 becomes next. The strict comparison keeps the earlier row on
    // equal starts, so before isha the two rakahs win over the night rows that also start then.
    for (const DayNightDeed& d : all) {
        if (d.start > now && (!result.next || d.start < result.next->start)) result.next = d;
    }
    return result;
}

// Covers the four rows of kind adhkar; for other ids the empty result leaves the card's row
// without a tap. A new adhkar row needs its id added here to open a category.
QString adhkarCategoryForDeed(const QString& id) {
    if (id == QLatin1String("wakeup_adhkar")) return QStringLiteral("cat_wakeup");
    if (id == QLatin1String("morning_adhkar")) return QStringLiteral("cat_sabah");
    if (id == QLatin1String("evening_adhkar")) return QStringLiteral("cat_masaa");
    if (id == QLatin1String("sleep_adhkar")) return QStringLiteral("cat_sleep");
    return {};
}
