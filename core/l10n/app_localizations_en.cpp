/*
 * Supplies the English wording of the same strings, choosing by key or plural form and joining in
 * the caller's formatted count or time.
 */
#include "core/l10n/app_localizations_en.h"

#include "core/l10n/calendar_names.h"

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
    // The singular has its digit written in and ignores countText. Counts of 0 and 2 come back as
    // zero and two, not one, so they take the plural, as in "0 minutes".
    if (pluralForm(count) == PluralForm::one) return QStringLiteral("1 minute");
    return countText + QStringLiteral(" minutes");
}

QString AppLocalizationsEn::notifRenewBody(const QString& dayWord, const QString& time) const {
    // There is no check on dayWord: anything but "tonight" becomes tomorrow.
    const QString when = dayWord == u"tonight" ? QStringLiteral(" tonight.") : QStringLiteral(" tomorrow.");
    return QStringLiteral("Prayer alerts stop after ") + time + when +
           QStringLiteral(" Open the app to keep them going.");
}

QString AppLocalizationsEn::notifHijriMonth(const QString& key) const {
    for (int month = 1; month <= 12; ++month) {
        // Comparing complete keys avoids parsing a number, so malformed keys such as "m" or "m1x"
        // simply match no month.
        if (key == QStringLiteral("m") + QString::number(month))
            return CalendarNames::hijriMonthEnglish(month, CalendarNames::HijriEnglish::apostrophes);
    }
    return {};
}
