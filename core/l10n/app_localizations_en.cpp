#include "core/l10n/app_localizations_en.h"

QString AppLocalizationsEn::notifPrayerName(const QString& key) const {
    if (key == u"fajr") return QStringLiteral("Fajr");
    if (key == u"shurouq") return QStringLiteral("Sunrise");
    if (key == u"dhuhr") return QStringLiteral("Dhuhr");
    if (key == u"asr") return QStringLiteral("Asr");
    if (key == u"maghrib") return QStringLiteral("Maghrib");
    if (key == u"isha") return QStringLiteral("Isha");
    if (key == u"jumuah") return QStringLiteral("Jumuah");
    return QStringLiteral("prayer");
}

QString AppLocalizationsEn::notifMinutes(qint64 count, const QString& countText) const {
    if (pluralForm(count) == PluralForm::one) return QStringLiteral("1 minute");
    return countText + QStringLiteral(" minutes");
}

QString AppLocalizationsEn::notifRenewBody(const QString& dayWord, const QString& time) const {
    const QString when = dayWord == u"tonight" ? QStringLiteral(" tonight.") : QStringLiteral(" tomorrow.");
    return QStringLiteral("Prayer alerts stop after ") + time + when +
           QStringLiteral(" Open the app to keep them going.");
}

QString AppLocalizationsEn::notifHijriMonth(const QString& key) const {
    static const char* const names[] = {
        "Muharram", "Safar",   "Rabi' al-Awwal", "Rabi' al-Akhir", "Jumada al-Ula", "Jumada al-Akhirah",
        "Rajab",    "Sha'ban", "Ramadan",        "Shawwal",        "Dhu al-Qa'dah", "Dhu al-Hijjah",
    };
    for (int i = 0; i < 12; ++i) {
        if (key == QStringLiteral("m") + QString::number(i + 1)) return QString::fromLatin1(names[i]);
    }
    return {};
}
