/*
 * Puts prayer names and the hero's finished Arabic texts into the interface language. In Arabic
 * both functions return early; otherwise names are looked up by key in the language's strings, and
 * hero texts are recognised by comparing the Arabic itself, so a wording changed where it is
 * written must change here too.
 */
#include "features/home/screen/home_text.h"

#include "core/l10n/app_language.h"
#include "core/prayer/prayer_time_model.h"

#include <utility>

QString homePrayerName(PrayerName prayer, const QDate& date) {
    if (AppLanguage::isArabic()) return notificationLabel(prayer, date);
    // An invalid date keeps the plain dhuhr name.
    const bool friday = prayer == PrayerName::dhuhr && date.isValid() && date.dayOfWeek() == Qt::Friday;
    return AppLanguage::strings().notifPrayerName(friday ? QStringLiteral("jumuah") : prayerNameKey(prayer));
}

QString homeHeroText(const QString& arabic) {
    if (AppLanguage::isArabic()) return arabic;
    const auto& strings = AppLanguage::strings();
    const auto englishName = [&](const QString& name) -> std::optional<QString> {
        for (PrayerName prayer : kAllPrayerNames) {
            if (name == prayerArabicName(prayer)) return strings.notifPrayerName(prayerNameKey(prayer));
        }
        if (name == QStringLiteral("الجمعة")) return strings.notifPrayerName(QStringLiteral("jumuah"));
        return std::nullopt;
    };
    if (auto name = englishName(arabic)) return *name;
    if (arabic == QStringLiteral("بقي على الإقامة")) return QStringLiteral("Until iqamah");
    if (arabic == QStringLiteral("الإقامة")) return QStringLiteral("Iqamah");
    const std::pair<QString, QString> prefixes[] = {
        {QStringLiteral("بقي على "), QStringLiteral("Until ")},
        {QStringLiteral("مضى على "), QStringLiteral("Since ")},
        {QStringLiteral("أذان "), QStringLiteral("Adhan of ")},
    };
    for (const auto& [ar, en] : prefixes) {
        if (!arabic.startsWith(ar)) continue;
        // For example, "مضى على الجمعة" leaves "الجمعة" and gives "Since " with the Friday name; a
        // rest that is no prayer name goes on to the next prefix.
        if (auto name = englishName(arabic.mid(ar.size()))) return en + *name;
    }
    return arabic;
}
