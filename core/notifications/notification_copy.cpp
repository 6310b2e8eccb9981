#include "core/notifications/notification_copy.h"

#include "core/l10n/app_language.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/appearance_settings.h"

#include <algorithm>

namespace NotificationCopy {

namespace {

bool english() { return !AppLanguage::isArabic(); }

QString pick(const char16_t* arabic, const char16_t* englishText) {
    return english() ? QString::fromUtf16(englishText) : QString::fromUtf16(arabic);
}

NotificationText texts(QString title, QString body) { return NotificationText{std::move(body), std::move(title)}; }

bool hasArabicLetter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    }
    return false;
}

}  // namespace

QString prayerKey(PrayerName slot, const QDate& date) {
    if (slot == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday) return QStringLiteral("jumuah");
    return prayerNameKey(slot);
}

QString prayerName(PrayerName slot, const QDate& date) {
    return AppLanguage::strings().notifPrayerName(prayerKey(slot, date));
}

QString minutes(qint64 n) { return AppLanguage::strings().notifMinutes(n, formatNumerals(QString::number(n))); }

QString clock(const QDateTime& instant) {
    bool use24 = true;
    if (auto* settings = Registry::instance().tryFind<AppearanceSettings>()) use24 = settings->use24HourFormat.value();
    const QTime t = instant.time();
    if (use24) return formatNumerals(twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()));
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const bool morning = t.hour() < 12;
    const QString marker = english() ? (morning ? QStringLiteral("AM") : QStringLiteral("PM"))
                                     : (morning ? QStringLiteral("ص") : QStringLiteral("م"));
    return formatNumerals(twoDigits(h12) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(' ') + marker);
}

std::optional<QString> place(const Label& label) {
    if (!label) return std::nullopt;
    const QString tidy = label->simplified();
    if (!std::any_of(tidy.cbegin(), tidy.cend(), [](QChar c) { return c.isLetter(); })) return std::nullopt;
    if (hasArabicLetter(tidy)) return tidy;
    return QChar(0x2068) + tidy + QChar(0x2069);
}

QString whereIn(const Label& label) {
    const auto p = place(label);
    if (!p) return {};
    return (english() ? QStringLiteral(" in ") : QStringLiteral(" في ")) + *p;
}

QString whereLocalTime(const Label& label) {
    const auto p = place(label);
    if (!p) return pick(u" حسب توقيتك المحلي", u" by your local time");
    return (english() ? QStringLiteral(" by local time in ") : QStringLiteral(" حسب التوقيت المحلي في ")) + *p;
}

// ----- prayer alerts

NotificationText preAdhan(const QDateTime& t, const Label& label, qint64 n, PrayerName slot) {
    const QString w = whereIn(label);
    if (slot == PrayerName::shurouq) {
        if (english()) {
            return texts(QStringLiteral("Sunrise soon"), minutes(n) + QStringLiteral(" to sunrise, at ") + clock(t) +
                                                             w + QStringLiteral(". Fajr time ends at sunrise."));
        }
        return texts(QStringLiteral("اقترب الشروق"), QStringLiteral("بقيت ") + minutes(n) +
                                                         QStringLiteral(" على شروق الشمس، الساعة ") + clock(t) + w +
                                                         QStringLiteral(". وبالشروق ينتهي وقت الفجر."));
    }
    const QString name = prayerName(slot, t.date());
    if (english()) {
        return texts(name + QStringLiteral(" adhan soon"),
                     minutes(n) + QStringLiteral(" to the adhan, at ") + clock(t) + w + QLatin1Char('.'));
    }
    return texts(QStringLiteral("اقترب أذان ") + name, QStringLiteral("بقيت ") + minutes(n) +
                                                           QStringLiteral(" على الأذان، الساعة ") + clock(t) + w +
                                                           QLatin1Char('.'));
}

NotificationText adhan(const Label& label, const QDate& date, const std::optional<QDateTime>& iqamah, PrayerName slot) {
    const QString name = prayerName(slot, date);
    const QString l = whereLocalTime(label);
    if (english()) {
        QString body = QStringLiteral("It is time for ") + name + l + QLatin1Char('.');
        if (iqamah) body += QStringLiteral(" Iqama at ") + clock(*iqamah) + QLatin1Char('.');
        return texts(name + QStringLiteral(" adhan"), body);
    }
    QString body = QStringLiteral("حان الآن وقت صلاة ") + name + l + QLatin1Char('.');
    if (iqamah) body += QStringLiteral(" الإقامة الساعة ") + clock(*iqamah) + QLatin1Char('.');
    return texts(QStringLiteral("أذان ") + name, body);
}

NotificationText sunrise(const QDateTime& t, const Label& label) {
    if (english()) {
        return texts(QStringLiteral("Sunrise"), QStringLiteral("The sun rose at ") + clock(t) + whereIn(label) +
                                                    QStringLiteral(". Fajr time has ended."));
    }
    return texts(QStringLiteral("الشروق"), QStringLiteral("أشرقت الشمس الساعة ") + clock(t) + whereIn(label) +
                                               QStringLiteral("، وانتهى وقت الفجر."));
}

NotificationText iqama(const Label& label, const QDate& date, qint64 n, PrayerName slot) {
    const QString w = whereIn(label);
    if (slot == PrayerName::shurouq) {
        if (english())
            return texts(QStringLiteral("After sunrise"),
                         minutes(n) + QStringLiteral(" since sunrise") + w + QLatin1Char('.'));
        return texts(QStringLiteral("بعد الشروق"),
                     QStringLiteral("مضت ") + minutes(n) + QStringLiteral(" على شروق الشمس") + w + QLatin1Char('.'));
    }
    const QString name = prayerName(slot, date);
    if (english()) {
        return texts(name + QStringLiteral(" iqama"), minutes(n) + QStringLiteral(" since the ") + name +
                                                          QStringLiteral(" adhan") + w +
                                                          QStringLiteral(". Time for the iqama."));
    }
    return texts(QStringLiteral("إقامة صلاة ") + name, QStringLiteral("مضت ") + minutes(n) +
                                                           QStringLiteral(" على أذان ") + name + w +
                                                           QStringLiteral("، وحان وقت الإقامة."));
}

NotificationText firstFajr(const Label& label, const QDateTime& fajr, qint64 leadSeconds) {
    const QString m = minutes(leadSeconds / 60);
    const QString l = whereLocalTime(label);
    if (english()) {
        return texts(QStringLiteral("First Fajr adhan"), QStringLiteral("Fajr begins in ") + m +
                                                             QStringLiteral(", at ") + clock(fajr) + l +
                                                             QLatin1Char('.'));
    }
    return texts(QStringLiteral("الأذان الأول للفجر"), QStringLiteral("بقيت ") + m +
                                                           QStringLiteral(" على دخول وقت الفجر، الساعة ") +
                                                           clock(fajr) + l + QLatin1Char('.'));
}

NotificationText renew(const QDateTime& renewAt, const QDateTime& last) {
    const QString when = renewAt.date() == last.date() ? QStringLiteral("tonight") : QStringLiteral("tomorrow");
    return texts(pick(u"تجديد التنبيهات", u"Keep your alerts going"),
                 AppLanguage::strings().notifRenewBody(when, clock(last)));
}

// ----- reminders

NotificationText lastThird(const Label& label) {
    const QString w = whereIn(label);
    if (english()) {
        return texts(QStringLiteral("The last third of the night"),
                     QStringLiteral("The last third of the night has begun") + w +
                         QStringLiteral(", a time when du'a is answered and night prayer is recommended."));
    }
    return texts(QStringLiteral("الثلث الأخير من الليل"),
                 QStringLiteral("دخل الثلث الأخير من الليل") + w +
                     QStringLiteral("، وقتٌ يُستجاب فيه الدعاء ويُستحب فيه القيام."));
}

NotificationText midnight(const Label& label, const QDateTime& at) {
    const QString w = whereIn(label);
    if (english()) {
        return texts(QStringLiteral("Middle of the night"),
                     QStringLiteral("The night reaches its middle at ") + clock(at) + w +
                         QStringLiteral(". There is still time for night prayer and witr."));
    }
    return texts(QStringLiteral("منتصف الليل"), QStringLiteral("ينتصف الليل الساعة ") + clock(at) + w +
                                                    QStringLiteral("، وفي الليل بعدُ متسع للقيام والوتر."));
}

NotificationText duha(const QDateTime& dhuhr, const Label& label) {
    const QString w = whereIn(label);
    if (english()) {
        return texts(
            QStringLiteral("Duha prayer"),
            QStringLiteral("Dhuhr is at ") + clock(dhuhr) + w +
                QStringLiteral("; pray Duha before it. Two rak'ahs of it stand for a charity for every joint."));
    }
    return texts(QStringLiteral("صلاة الضحى"),
                 QStringLiteral("الظهر الساعة ") + clock(dhuhr) + w +
                     QStringLiteral("، فصلِّ الضحى قبله. ركعتان منها تجزئان عن صدقة كل مَفصِل."));
}

NotificationText fridayHour(qint64 n, const QDateTime& maghrib, const Label& label) {
    const QString w = whereIn(label);
    if (english()) {
        return texts(QStringLiteral("Friday's last hour"),
                     minutes(n) + QStringLiteral(" to Maghrib, at ") + clock(maghrib) + w +
                         QStringLiteral(". Make plenty of du'a in Friday's last hour."));
    }
    return texts(QStringLiteral("آخر ساعة من الجمعة"), QStringLiteral("بقيت ") + minutes(n) +
                                                           QStringLiteral(" على المغرب، الساعة ") + clock(maghrib) + w +
                                                           QStringLiteral(". أكثِر من الدعاء في آخر ساعة من الجمعة."));
}

NotificationText sleepAdhkar(const std::optional<QDateTime>& nextFajr) {
    if (english()) {
        QString body = QStringLiteral("End your day with the bedtime adhkar before you sleep.");
        if (nextFajr) body += QStringLiteral(" Fajr tomorrow is at ") + clock(*nextFajr) + QLatin1Char('.');
        return texts(QStringLiteral("Bedtime adhkar"), body);
    }
    QString body = QStringLiteral("اختم يومك بأذكار النوم قبل أن تأوي إلى فراشك.");
    if (nextFajr) body += QStringLiteral(" الفجر غدًا الساعة ") + clock(*nextFajr) + QLatin1Char('.');
    return texts(QStringLiteral("أذكار النوم"), body);
}

NotificationText morningAdhkar(const QString& text) {
    const QString trimmed = text.trimmed();
    return texts(pick(u"أذكار الصباح", u"Morning adhkar"),
                 !trimmed.isEmpty()
                     ? trimmed
                     : pick(u"حان وقت أذكار الصباح، اضغط لتقرأها.", u"Time for the morning adhkar. Tap to read them."));
}

NotificationText eveningAdhkar(const QString& text) {
    const QString trimmed = text.trimmed();
    return texts(pick(u"أذكار المساء", u"Evening adhkar"),
                 !trimmed.isEmpty()
                     ? trimmed
                     : pick(u"حان وقت أذكار المساء، اضغط لتقرأها.", u"Time for the evening adhkar. Tap to read them."));
}

namespace {

QString mondayThursdayBody() {
    return pick(u"قال ﷺ: «تُعرض الأعمال يوم الإثنين والخميس، فأحب أن يُعرض عملي وأنا صائم».",
                u"The Prophet ﷺ said: \"Deeds are presented on Monday and Thursday, and I love that my deeds be "
                u"presented while I am fasting.\"");
}

QString hijriDate(int hijriDay, int hijriMonth) {
    return formatNumerals(QString::number(hijriDay)) + QLatin1Char(' ') +
           AppLanguage::strings().notifHijriMonth(QStringLiteral("m") + QString::number(hijriMonth));
}

}  // namespace

NotificationText fastMonday() {
    return texts(pick(u"صيام الإثنين غدًا", u"Monday fast tomorrow"), mondayThursdayBody());
}

NotificationText fastThursday() {
    return texts(pick(u"صيام الخميس غدًا", u"Thursday fast tomorrow"), mondayThursdayBody());
}

NotificationText hijama(int hijriDay, int hijriMonth) {
    const QString date = hijriDate(hijriDay, hijriMonth);
    if (english()) {
        return texts(QStringLiteral("Hijama tomorrow"),
                     QStringLiteral("Tomorrow is ") + date +
                         QStringLiteral(", one of the days recommended for hijama."));
    }
    return texts(QStringLiteral("الحجامة غدًا"),
                 QStringLiteral("غدًا ") + date + QStringLiteral("، من الأيام التي تُستحب فيها الحجامة."));
}

NotificationText whiteDays(int hijriDay, int hijriMonth) {
    const QString date = hijriDate(hijriDay, hijriMonth);
    if (english()) {
        return texts(QStringLiteral("The White Days"),
                     QStringLiteral("Tomorrow is ") + date +
                         QStringLiteral(", one of the White Days it is recommended to fast."));
    }
    return texts(QStringLiteral("الأيام البيض"),
                 QStringLiteral("غدًا ") + date + QStringLiteral("، من الأيام البيض التي يُستحب صيامها."));
}

NotificationText rawatib(const QString& key) {
    struct Row {
        const char16_t* key;
        const char16_t* titleAr;
        const char16_t* titleEn;
        const char16_t* bodyAr;
        const char16_t* bodyEn;
    };
    static const Row rows[] = {
        {u"fajrBefore", u"سنة الفجر", u"Fajr sunnah", u"ركعتا الفجر خيرٌ من الدنيا وما فيها، فصلِّهما قبل الإقامة.",
         u"The two rak'ahs of Fajr are better than the world and all it holds; pray them before the iqama."},
        {u"dhuhrBefore", u"سنة الظهر القبلية", u"Sunnah before Dhuhr",
         u"أربع ركعات قبل فريضة الظهر، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.",
         u"Four rak'ahs before the Dhuhr prayer, among the twelve for which a house is built in Paradise."},
        {u"dhuhrAfter", u"سنة الظهر البعدية", u"Sunnah after Dhuhr",
         u"ركعتان بعد فريضة الظهر، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.",
         u"Two rak'ahs after the Dhuhr prayer, among the twelve for which a house is built in Paradise."},
        {u"maghribAfter", u"سنة المغرب", u"Maghrib sunnah",
         u"ركعتان بعد فريضة المغرب، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.",
         u"Two rak'ahs after the Maghrib prayer, among the twelve for which a house is built in Paradise."},
        {u"ishaAfter", u"سنة العشاء", u"Isha sunnah",
         u"ركعتان بعد فريضة العشاء، من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.",
         u"Two rak'ahs after the Isha prayer, among the twelve for which a house is built in Paradise."},
    };
    for (const Row& row : rows) {
        if (key == QString::fromUtf16(row.key))
            return texts(pick(row.titleAr, row.titleEn), pick(row.bodyAr, row.bodyEn));
    }
    return texts(pick(u"السنن الرواتب", u"Sunnah prayers"),
                 pick(u"من ثنتي عشرة ركعة يُبنى بها بيت في الجنة.",
                      u"Among the twelve rak'ahs for which a house is built in Paradise."));
}

// ----- the desktop adhan notice

QString desktopAdhanBody() {
    return pick(u"انقر لفتح التطبيق وإيقاف الأذان.", u"Click to open the app and stop the adhan.");
}
QString desktopStopAdhan() { return pick(u"إيقاف الأذان", u"Stop the adhan"); }

// ----- channels

QString channelAdhan() { return pick(u"الأذان", u"Adhan"); }
QString channelPreAdhan() { return pick(u"قبل الأذان", u"Before the adhan"); }
QString channelIqama() { return pick(u"الإقامة", u"Iqama"); }
QString channelPrayerTimes() { return pick(u"أوقات الصلاة", u"Prayer times"); }
QString channelAdhkar() { return pick(u"تنبيهات الأذكار", u"Adhkar reminders"); }
QString channelDhikr() { return pick(u"تذكيرات الذكر", u"Dhikr reminders"); }
QString channelGeneral() { return pick(u"تذكيرات عامة", u"General reminders"); }
QString channelRawatib() { return pick(u"السنن الرواتب", u"Sunnah prayers"); }
QString channelKhatma() { return pick(u"تذكير الختمة", u"Khatma reminders"); }
QString channelFasting() { return pick(u"تذكيرات الصيام", u"Fasting reminders"); }
QString channelHijama() { return pick(u"تذكيرات الحجامة", u"Hijama reminders"); }
QString channelNight() { return pick(u"تذكيرات الليل", u"Night reminders"); }
QString channelFriday() { return pick(u"تذكيرات الجمعة", u"Friday reminders"); }
QString channelNawafil() { return pick(u"تذكيرات النوافل", u"Voluntary prayer reminders"); }
QString channelOccasions() { return pick(u"المناسبات الإسلامية", u"Islamic occasions"); }
QString channelSilent(const QString& name) { return name + pick(u" (صامت)", u" (silent)"); }
QString channelAdhanDescription() {
    return pick(u"أذان كل صلاة في وقتها حسب مدينتك.", u"Each prayer's adhan on time for your city.");
}
QString channelPreAdhanDescription() {
    return pick(u"تنبيه قبل الأذان وقبل الشروق بدقائق.", u"A few minutes before the adhan and before sunrise.");
}
QString channelIqamaDescription() {
    return pick(u"تنبيه عند الإقامة وبعد الشروق.", u"At the iqama, and after sunrise.");
}

}  // namespace NotificationCopy
