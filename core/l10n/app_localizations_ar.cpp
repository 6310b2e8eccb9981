/*
 * Supplies the Arabic wording of the notification strings. Methods choose a phrase by key or
 * plural form and join it with text the caller has already formatted, so no digits or times are
 * formatted here.
 */
#include "core/l10n/app_localizations_ar.h"

#include "core/l10n/calendar_names.h"

QString AppLocalizationsAr::notifPrayerName(const QString& key) const {
    if (key == u"fajr") return QStringLiteral("الفجر");
    if (key == u"shurouq") return QStringLiteral("الشروق");
    if (key == u"dhuhr") return QStringLiteral("الظهر");
    if (key == u"asr") return QStringLiteral("العصر");
    if (key == u"maghrib") return QStringLiteral("المغرب");
    if (key == u"isha") return QStringLiteral("العشاء");
    if (key == u"jumuah") return QStringLiteral("الجمعة");
    return QStringLiteral("الصلاة");
}

QString AppLocalizationsAr::notifMinutes(qint64 count, const QString& countText) const {
    // One and two are said wholly in words, so countText is left out. A count of 3 takes the "few"
    // noun after its digits, while 0, 11 and 100 share the singular noun below the switch.
    switch (pluralForm(count)) {
    case PluralForm::one:
        return QStringLiteral("دقيقة واحدة");
    case PluralForm::two:
        return QStringLiteral("دقيقتان");
    case PluralForm::few:
        return countText + QStringLiteral(" دقائق");
    case PluralForm::zero:
    case PluralForm::many:
    case PluralForm::other:
        break;
    }
    return countText + QStringLiteral(" دقيقة");
}

QString AppLocalizationsAr::notifRenewBody(const QString& dayWord, const QString& time) const {
    // Any word other than "tonight" reads as tomorrow.
    const QString when = dayWord == u"tonight" ? QStringLiteral(" الليلة.") : QStringLiteral(" غدًا.");
    return QStringLiteral("تتوقف تنبيهات الصلاة بعد الساعة ") + time + when + QStringLiteral(" افتح التطبيق لتستمر.");
}

QString AppLocalizationsAr::notifHijriMonth(const QString& key) const {
    // The whole key must match, so "m12" is found, while "m0", "m01" and "m13" fall through to the
    // null string.
    for (int month = 1; month <= 12; ++month) {
        if (key == QStringLiteral("m") + QString::number(month))
            return CalendarNames::hijriMonthArabic(month, CalendarNames::HijriArabic::genitive);
    }
    return {};
}
