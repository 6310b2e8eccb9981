#include "core/notifications/notification_copy.h"

#include "core/l10n/app_language.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/numerals.h"
#include "core/services/registry.h"
#include "core/services/settings_controller.h"

#include <QCoreApplication>

#include <algorithm>

namespace NotificationCopy {

namespace {

bool english() { return !AppLanguage::isArabic(); }

NotificationText texts(QString title, QString body) { return NotificationText{std::move(body), std::move(title)}; }

bool hasArabicLetter(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF) return true;
    }
    return false;
}

QString two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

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
    if (auto* settings = Registry::instance().tryFind<SettingsController>()) use24 = settings->use24HourFormat.value();
    const QTime t = instant.time();
    if (use24) return formatNumerals(two(t.hour()) + QLatin1Char(':') + two(t.minute()));
    const int h12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const bool morning = t.hour() < 12;
    const QString marker = morning ? QCoreApplication::translate("NotificationCopy", "ص")
                                   : QCoreApplication::translate("NotificationCopy", "م");
    return formatNumerals(two(h12) + QLatin1Char(':') + two(t.minute()) + QLatin1Char(' ') + marker);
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
    return QCoreApplication::translate("NotificationCopy", " في ") + *p;
}

QString whereLocalTime(const Label& label) {
    const auto p = place(label);
    if (!p) return QCoreApplication::translate("NotificationCopy", " حسب توقيتك المحلي");
    return QCoreApplication::translate("NotificationCopy", " حسب التوقيت المحلي في ") + *p;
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
    return texts(QCoreApplication::translate("NotificationCopy", "تجديد التنبيهات"),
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
    return texts(QCoreApplication::translate("NotificationCopy", "أذكار الصباح"),
                 !trimmed.isEmpty()
                     ? trimmed
                     : QCoreApplication::translate("NotificationCopy", "حان وقت أذكار الصباح، اضغط لتقرأها."));
}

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

QString hijriDate(int hijriDay, int hijriMonth) {
    return formatNumerals(QString::number(hijriDay)) + QLatin1Char(' ') +
           AppLanguage::strings().notifHijriMonth(QStringLiteral("m") + QString::number(hijriMonth));
}

}  // namespace

NotificationText fastMonday() {
    return texts(QCoreApplication::translate("NotificationCopy", "صيام الإثنين غدًا"), mondayThursdayBody());
}

NotificationText fastThursday() {
    return texts(QCoreApplication::translate("NotificationCopy", "صيام الخميس غدًا"), mondayThursdayBody());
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
        const char* key;
        const char* title;
        const char* body;
    };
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
