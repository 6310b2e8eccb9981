/*
 * Builds the title and body of each alert, and the channel names, from Arabic source strings that
 * are translated at the moment of the call. An alert builder turns its values into text through
 * the small helpers (minutes, clock, place, prayerName), fills them into a sentence and hands both
 * parts to texts(). Nothing is cached here, so a text already handed out keeps the language and
 * digits it was built with. The functions do not work out prayer times or dates; callers pass
 * instants, counts and Hijri days that must already agree with each other.
 */
#include "core/notifications/notification_copy.h"

#include "core/l10n/app_language.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <QCoreApplication>

#include <algorithm>

namespace NotificationCopy {

namespace {

// Takes the title first, while NotificationText declares the body first. The positional
// initialisation must follow the declaration order; both fields are QString, so a swap would
// compile unnoticed.
NotificationText texts(QString title, QString body) { return NotificationText{std::move(body), std::move(title)}; }

// True as soon as one character lies in U+0600 to U+06FF. The block's digits and punctuation count
// as well as its letters.
bool hasArabicLetter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    }
    return false;
}

}  // namespace

// Friday's dhuhr gets its own key, so the date must be that of the prayer, not of the moment the
// alert is planned. For 2026-01-02, a Friday, dhuhr gives "jumuah"; for the next day it gives the
// ordinary key. Other slots ignore the date.
QString prayerKey(PrayerName slot, const QDate& date) {
    if (slot == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday) return QStringLiteral("jumuah");
    return prayerNameKey(slot);
}

QString prayerName(PrayerName slot, const QDate& date) {
    return AppLanguage::strings().notifPrayerName(prayerKey(slot, date));
}

// The count goes in twice: as a number, for choosing the plural form, and as text in the chosen
// digits, for display.
QString minutes(qint64 n) { return AppLanguage::strings().notifMinutes(n, formatNumerals(QString::number(n))); }

// Uses only the time of day held by the instant, with no zone conversion, so callers pass instants
// already in the computer's local time.
QString clock(const QDateTime& instant) { return formatClock(instant.time()); }

// Runs of white space shrink to one space before the checks, so "  New   York " becomes "New
// York". A label such as "12 34" or a blank one has no letter and counts as no place at all.
std::optional<QString> place(const Label& label) {
    if (!label) return std::nullopt;
    const QString tidy = label->simplified();
    if (!std::any_of(tidy.cbegin(), tidy.cend(), [](QChar c) { return c.isLetter(); })) return std::nullopt;
    if (hasArabicLetter(tidy)) return tidy;
    // U+2068 and U+2069 open and close a directional isolate. Without them a Latin name inside an
    // Arabic sentence could pull the neighbouring digits and punctuation out of order.
    return QChar(0x2068) + tidy + QChar(0x2069);
}

// The result brings its own leading space, which is why the sentences below put its placeholder
// directly after the preceding word. With no usable label it is empty and leaves neither a gap nor
// a dangling preposition.
QString whereIn(const Label& label) {
    const auto p = place(label);
    if (!p) return {};
    return QCoreApplication::translate("NotificationCopy", " في ") + *p;
}

// The note is joined to the time itself, so in sentences that also name the city it comes before
// the city.
QString clockOfDevice(const QDateTime& instant, bool deviceClock) {
    if (!deviceClock) return clock(instant);
    return clock(instant) + QCoreApplication::translate("NotificationCopy", " بتوقيت جهازك");
}

// ----- prayer alerts

NotificationText preAdhan(const QDateTime& t, const Label& label, qint64 n, PrayerName slot, bool deviceClock) {
    // n is the number of minutes left and t the moment of the prayer or sunrise, not of the alert.
    // The two are not compared, so the caller must keep them consistent.
    const QString w = whereIn(label);
    // Sunrise has no adhan, so it gets sentences of its own that also say Fajr time ends then.
    if (slot == PrayerName::shurouq) {
        return texts(QCoreApplication::translate("NotificationCopy", "اقترب الشروق"),
                     QCoreApplication::translate("NotificationCopy",
                                                 "بقيت %1 على شروق الشمس، الساعة %2%3. وبالشروق ينتهي وقت الفجر.")
                         .arg(minutes(n), clockOfDevice(t, deviceClock), w));
    }
    const QString name = prayerName(slot, t.date());
    // The three values go into one arg() call, which replaces them in a single pass. Chained calls
    // would also expand a "%2" that happened to stand inside a city label.
    return texts(QCoreApplication::translate("NotificationCopy", "اقترب أذان %1").arg(name),
                 QCoreApplication::translate("NotificationCopy", "بقيت %1 على الأذان، الساعة %2%3.")
                     .arg(minutes(n), clockOfDevice(t, deviceClock), w));
}

NotificationText adhan(const Label& label, const QDate& date, const std::optional<QDateTime>& iqamah, PrayerName slot,
                       bool deviceClock) {
    const QString name = prayerName(slot, date);
    QString body = QCoreApplication::translate("NotificationCopy", "حان الآن وقت صلاة %1%2.").arg(name, whereIn(label));
    // The iqamah time is the only clock time in this text, so without it deviceClock has no
    // effect. The added sentence starts with a space because it follows a finished one.
    if (iqamah)
        body += QCoreApplication::translate("NotificationCopy", " الإقامة الساعة %1.")
                    .arg(clockOfDevice(*iqamah, deviceClock));
    return texts(QCoreApplication::translate("NotificationCopy", "أذان %1").arg(name), body);
}

NotificationText sunrise(const QDateTime& t, const Label& label, bool deviceClock) {
    return texts(QCoreApplication::translate("NotificationCopy", "الشروق"),
                 QCoreApplication::translate("NotificationCopy", "أشرقت الشمس الساعة %1%2، وانتهى وقت الفجر.")
                     .arg(clockOfDevice(t, deviceClock), whereIn(label)));
}

// n counts the minutes since the adhan, or since sunrise for shurouq. No clock time appears, so
// there is no deviceClock parameter as in the builders above.
NotificationText iqama(const Label& label, const QDate& date, qint64 n, PrayerName slot) {
    const QString w = whereIn(label);
    if (slot == PrayerName::shurouq)
        return texts(QCoreApplication::translate("NotificationCopy", "بعد الشروق"),
                     QCoreApplication::translate("NotificationCopy", "مضت %1 على شروق الشمس%2.").arg(minutes(n), w));
    const QString name = prayerName(slot, date);
    return texts(QCoreApplication::translate("NotificationCopy", "إقامة صلاة %1").arg(name),
                 QCoreApplication::translate("NotificationCopy", "مضت %1 على أذان %2%3، وحان وقت الإقامة.")
                     .arg(minutes(n), name, w));
}

// The integer division drops the odd seconds: a lead of 1,259 seconds reads as 20 minutes.
NotificationText firstFajr(const Label& label, const QDateTime& fajr, qint64 leadSeconds, bool deviceClock) {
    return texts(QCoreApplication::translate("NotificationCopy", "الأذان الأول للفجر"),
                 QCoreApplication::translate("NotificationCopy", "بقيت %1 على دخول وقت الفجر، الساعة %2%3.")
                     .arg(minutes(leadSeconds / 60), clockOfDevice(fajr, deviceClock), whereIn(label)));
}

NotificationText renew(const QDateTime& renewAt, const QDateTime& last) {
    // Compares calendar dates, not hours. Renewal on Friday at 19:30 with the last alert on
    // Saturday at 21:00 gives "tomorrow", and so does any other difference in date, however large.
    // Both words are keys for notifRenewBody, not display text.
    const QString when = renewAt.date() == last.date() ? QStringLiteral("tonight") : QStringLiteral("tomorrow");
    return texts(QCoreApplication::translate("NotificationCopy", "تجديد التنبيهات"),
                 AppLanguage::strings().notifRenewBody(when, clock(last)));
}

// ----- reminders

NotificationText lastThird(const Label& label) {
    // The sentence says the last third has begun and names no time, so it is only true if the
    // alert goes out at that moment.
    return texts(QCoreApplication::translate("NotificationCopy", "الثلث الأخير من الليل"),
                 QCoreApplication::translate("NotificationCopy",
                                             "دخل الثلث الأخير من الليل%1، وقتٌ يُستجاب فيه الدعاء ويُستحب فيه القيام.")
                     .arg(whereIn(label)));
}

// From here on the reminders format times with clock() alone, so they never carry the note about
// the device's time.
NotificationText midnight(const Label& label, const QDateTime& at) {
    return texts(
        QCoreApplication::translate("NotificationCopy", "منتصف الليل"),
        QCoreApplication::translate("NotificationCopy", "ينتصف الليل الساعة %1%2، وفي الليل بعدُ متسع للقيام والوتر.")
            .arg(clock(at), whereIn(label)));
}

// The time shown is Dhuhr, the limit before which the prayer is to be made, not the time of the
// reminder.
NotificationText duha(const QDateTime& dhuhr, const Label& label) {
    return texts(QCoreApplication::translate("NotificationCopy", "صلاة الضحى"),
                 QCoreApplication::translate("NotificationCopy",
                                             "الظهر الساعة %1%2، فصلِّ الضحى قبله. ركعتان منها تجزئان عن صدقة كل مَفصِل.")
                     .arg(clock(dhuhr), whereIn(label)));
}

// n must be the minutes from the alert to maghrib; both are printed side by side and a mismatch
// would be visible.
NotificationText fridayHour(qint64 n, const QDateTime& maghrib, const Label& label) {
    return texts(QCoreApplication::translate("NotificationCopy", "آخر ساعة من الجمعة"),
                 QCoreApplication::translate("NotificationCopy",
                                             "بقيت %1 على المغرب، الساعة %2%3. أكثِر من الدعاء في آخر ساعة من الجمعة.")
                     .arg(minutes(n), clock(maghrib), whereIn(label)));
}

NotificationText sleepAdhkar(const std::optional<QDateTime>& nextFajr) {
    QString body = QCoreApplication::translate("NotificationCopy", "اختم يومك بأذكار النوم قبل أن تأوي إلى فراشك.");
    // The optional sentence speaks of Fajr tomorrow, so nextFajr has to fall on the day after the
    // alert. Without a value the body ends after the first sentence.
    if (nextFajr)
        body += QCoreApplication::translate("NotificationCopy", " الفجر غدًا الساعة %1.").arg(clock(*nextFajr));
    return texts(QCoreApplication::translate("NotificationCopy", "أذكار النوم"), body);
}

// The given text becomes the whole body once trimmed. Text that is empty or only white space falls
// back to the fixed invitation, so the alert never has a blank body.
NotificationText morningAdhkar(const QString& text) {
    const QString trimmed = text.trimmed();
    return texts(QCoreApplication::translate("NotificationCopy", "أذكار الصباح"),
                 !trimmed.isEmpty()
                     ? trimmed
                     : QCoreApplication::translate("NotificationCopy", "حان وقت أذكار الصباح، اضغط لتقرأها."));
}

// Follows the same rule as morningAdhkar, with its own title and fallback.
NotificationText eveningAdhkar(const QString& text) {
    const QString trimmed = text.trimmed();
    return texts(QCoreApplication::translate("NotificationCopy", "أذكار المساء"),
                 !trimmed.isEmpty()
                     ? trimmed
                     : QCoreApplication::translate("NotificationCopy", "حان وقت أذكار المساء، اضغط لتقرأها."));
}

namespace {

QString mondayThursdayBody() {
    return QCoreApplication::translate("NotificationCopy",
                                       "قال ﷺ: «تُعرض الأعمال يوم الإثنين والخميس، فأحب أن يُعرض عملي وأنا صائم».");
}

// Only the day follows the chosen digits. The month number becomes part of a lookup key, such as
// "m9" for 9, and must stay in plain digits or the lookup would depend on the digit setting.
QString hijriDate(int hijriDay, int hijriMonth) {
    return formatNumerals(QString::number(hijriDay)) + QLatin1Char(' ') +
           AppLanguage::strings().notifHijriMonth(QStringLiteral("m") + QString::number(hijriMonth));
}

}  // namespace

// This title and the Thursday one say tomorrow, so the alerts belong on the evening or day before
// the fast.
NotificationText fastMonday() {
    return texts(QCoreApplication::translate("NotificationCopy", "صيام الإثنين غدًا"), mondayThursdayBody());
}

NotificationText fastThursday() {
    return texts(QCoreApplication::translate("NotificationCopy", "صيام الخميس غدًا"), mondayThursdayBody());
}

// The day and month are those of tomorrow, as the sentence says, not of the day the alert appears.
// whiteDays expects the same.
NotificationText hijama(int hijriDay, int hijriMonth) {
    return texts(QCoreApplication::translate("NotificationCopy", "الحجامة غدًا"),
                 QCoreApplication::translate("NotificationCopy", "غدًا %1، من الأيام التي تُستحب فيها الحجامة.")
                     .arg(hijriDate(hijriDay, hijriMonth)));
}

NotificationText whiteDays(int hijriDay, int hijriMonth) {
    return texts(QCoreApplication::translate("NotificationCopy", "الأيام البيض"),
                 QCoreApplication::translate("NotificationCopy", "غدًا %1، من الأيام البيض التي يُستحب صيامها.")
                     .arg(hijriDate(hijriDay, hijriMonth)));
}

NotificationText rawatib(const QString& key) {
    struct Row {
        const char* key;
        const char* title;
        const char* body;
    };
    // QT_TRANSLATE_NOOP only marks the strings for extraction and leaves them as source text. The
    // static table therefore holds no language; the translation happens when a row is picked. A
    // new row needs the macro, or its strings will be absent from the translation files.
    static const Row rows[] = {
        {"fajrBefore", QT_TRANSLATE_NOOP("NotificationCopy", "سنة الفجر"),
         QT_TRANSLATE_NOOP("NotificationCopy", "ركعتا الفجر خيرٌ من الدنيا وما فيها، فصلِّهما قبل الإقامة.")},
        {"dhuhrBefore", QT_TRANSLATE_NOOP("NotificationCopy", "سنة الظهر القبلية"),
         QT_TRANSLATE_NOOP("NotificationCopy", "أربع ركعات قبل فريضة الظهر، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.")},
        {"dhuhrAfter", QT_TRANSLATE_NOOP("NotificationCopy", "سنة الظهر البعدية"),
         QT_TRANSLATE_NOOP("NotificationCopy", "ركعتان بعد فريضة الظهر، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.")},
        {"maghribAfter", QT_TRANSLATE_NOOP("NotificationCopy", "سنة المغرب"),
         QT_TRANSLATE_NOOP("NotificationCopy", "ركعتان بعد فريضة المغرب، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.")},
        {"ishaAfter", QT_TRANSLATE_NOOP("NotificationCopy", "سنة العشاء"),
         QT_TRANSLATE_NOOP("NotificationCopy", "ركعتان بعد فريضة العشاء، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.")},
    };
    for (const Row& row : rows) {
        // Keys must match exactly, including case.
        if (key == QLatin1String(row.key))
            return texts(QCoreApplication::translate("NotificationCopy", row.title),
                         QCoreApplication::translate("NotificationCopy", row.body));
    }
    return texts(QCoreApplication::translate("NotificationCopy", "السنن الرواتب"),
                 QCoreApplication::translate("NotificationCopy", "من ثنتي عشرة ركعة يُبنى بها بيت في الجنة."));
}

// ----- the desktop adhan notice

QString desktopAdhanBody() {
    return QCoreApplication::translate("NotificationCopy", "انقر لفتح التطبيق وإيقاف الأذان.");
}
QString desktopStopAdhan() { return QCoreApplication::translate("NotificationCopy", "إيقاف الأذان"); }

// ----- channels

QString channelAdhan() { return QCoreApplication::translate("NotificationCopy", "الأذان"); }
// The channel names are functions rather than constants so that a call after a language change
// returns the new wording.
QString channelPreAdhan() { return QCoreApplication::translate("NotificationCopy", "قبل الأذان"); }
QString channelIqama() { return QCoreApplication::translate("NotificationCopy", "الإقامة"); }
QString channelPrayerTimes() { return QCoreApplication::translate("NotificationCopy", "أوقات الصلاة"); }
QString channelAdhkar() { return QCoreApplication::translate("NotificationCopy", "تنبيهات الأذكار"); }
QString channelDhikr() { return QCoreApplication::translate("NotificationCopy", "تذكيرات الذكر"); }
QString channelGeneral() { return QCoreApplication::translate("NotificationCopy", "تذكيرات عامة"); }
QString channelRawatib() { return QCoreApplication::translate("NotificationCopy", "السنن الرواتب"); }
QString channelKhatma() { return QCoreApplication::translate("NotificationCopy", "تذكير الختمة"); }
QString channelFasting() { return QCoreApplication::translate("NotificationCopy", "تذكيرات الصيام"); }
QString channelHijama() { return QCoreApplication::translate("NotificationCopy", "تذكيرات الحجامة"); }
QString channelNight() { return QCoreApplication::translate("NotificationCopy", "تذكيرات الليل"); }
QString channelFriday() { return QCoreApplication::translate("NotificationCopy", "تذكيرات الجمعة"); }
QString channelNawafil() { return QCoreApplication::translate("NotificationCopy", "تذكيرات النوافل"); }
QString channelOccasions() { return QCoreApplication::translate("NotificationCopy", "المناسبات الإسلامية"); }
// Expects a name that is already translated, and adds the suffix in the current language: "Adhan"
// becomes "Adhan (silent)".
QString channelSilent(const QString& name) { return name + QCoreApplication::translate("NotificationCopy", " (صامت)"); }
QString channelAdhanDescription() {
    return QCoreApplication::translate("NotificationCopy", "أذان كل صلاة في وقتها حسب مدينتك.");
}
QString channelPreAdhanDescription() {
    return QCoreApplication::translate("NotificationCopy", "تنبيه قبل الأذان وقبل الشروق بدقائق.");
}
QString channelIqamaDescription() {
    return QCoreApplication::translate("NotificationCopy", "تنبيه عند الإقامة وبعد الشروق.");
}

}  // namespace NotificationCopy
