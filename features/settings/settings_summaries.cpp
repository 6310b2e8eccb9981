/*
 * Turns stored settings values into short Arabic texts by the same pattern throughout. A function
 * first returns a fixed phrase for the off, empty or missing case, then composes the general text
 * with plain digits, and last runs it through formatNumerals, which applies the user's choice of
 * digits. Nothing is kept between calls, but the result depends on that digit setting, so a text
 * has to be built again after the setting changes. The name helpers at the top are shared by the
 * two date builders at the end.
 */
#include "features/settings/settings_summaries.h"

#include "core/l10n/calendar_names.h"
#include "core/l10n/numerals.h"
#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_display_formatter.h"
#include "core/prayer/prayer_time_model.h"

#include <algorithm>
#include <cstdlib>

#include <QCoreApplication>

namespace SettingsSummaries {

// Both callers here pass QDate::dayOfWeek(), which counts from 1 for Monday to 7 for Sunday and
// gives 0 for an invalid date.
QString weekdayName(int dayOfWeek) { return CalendarNames::weekdayArabic(dayOfWeek); }

QString hijriMonthName(int month) { return CalendarNames::hijriMonthArabic(month); }

QString gregorianMonthName(int month) { return CalendarNames::gregorianMonthArabic(month); }

QString cityValue(const std::optional<CityModel>& city, bool locationAuto, const QString& methodId) {
    if (!city) return QCoreApplication::translate("SettingsSummaries", "غير محدد");
    const QString label = CityDisplayFormatter::primaryLabel(*city);
    // Tested before the country, so an automatically found city shows no method, whether it is
    // Libyan or not.
    if (locationAuto) return formatNumerals(QCoreApplication::translate("SettingsSummaries", "تلقائي • %1").arg(label));
    if (city->countryCode == QLatin1String("LY")) return formatNumerals(label);
    // The country code goes along with the method id because the label for an id such as "auto" is
    // looked up per country.
    return formatNumerals(label + QStringLiteral(" • ") + CalculationMethods::labelFor(methodId, city->countryCode));
}

// Any mode other than "light" or "dark" reads as automatic. The suffix follows what is on screen
// rather than the mode: "system" with darkActive and darkOled gets " • OLED", and the same mode
// with darkActive false does not.
QString themeModeLabel(const QString& themeMode, bool darkActive, bool darkOled) {
    QString label = themeMode == QLatin1String("light")  ? QCoreApplication::translate("SettingsSummaries", "فاتح")
                    : themeMode == QLatin1String("dark") ? QCoreApplication::translate("SettingsSummaries", "داكن")
                                                         : QCoreApplication::translate("SettingsSummaries", "تلقائي");
    if (darkActive && darkOled) label += QStringLiteral(" • OLED");
    return label;
}

QString alertCountSummary(const QList<int>& sixPrayerMinutes, int fridayMinutes) {
    // Zero and negative minutes count as no alert. For example {5, 0, 5, 5, 10, 10} with Friday at
    // 0 gives 5, and a Friday value of 120 adds one, not 120.
    const int n =
        static_cast<int>(std::count_if(sixPrayerMinutes.begin(), sixPrayerMinutes.end(), [](int m) { return m > 0; })) +
        (fridayMinutes >= 1 ? 1 : 0);
    if (n == 0) return QCoreApplication::translate("SettingsSummaries", "غير مفعّل");
    return formatNumerals(QCoreApplication::translate("SettingsSummaries", "%1 تنبيهات").arg(n));
}

QString iqamaTimeSummary(const QList<int>& fivePrayerMinutes) {
    // An empty list also ends here, since none_of is true for an empty range.
    if (std::none_of(fivePrayerMinutes.begin(), fivePrayerMinutes.end(), [](int m) { return m > 0; }))
        return QCoreApplication::translate("SettingsSummaries", "بدون");
    QStringList parts;
    // Bounded by both lists: a short one yields fewer parts, and entries beyond the five names are
    // ignored. Once one prayer has an iqamah the others are listed too, at 0 if unset, so {0, 0,
    // 0, 0, 45} gives five parts. A negative value is shown as 0.
    for (std::size_t i = 0; i < kFivePrayerNames.size() && i < std::size_t(fivePrayerMinutes.size()); ++i)
        parts << prayerArabicName(kFivePrayerNames[i]) + QLatin1Char(' ') +
                     QString::number(std::max(0, fivePrayerMinutes[i]));
    return formatNumerals(
        QCoreApplication::translate("SettingsSummaries", "%1 د").arg(parts.join(QStringLiteral(" · "))));
}

QString otherNotificationsSummary(bool morningOn, bool eveningOn) {
    const int n = (morningOn ? 1 : 0) + (eveningOn ? 1 : 0);
    if (n == 0) return QCoreApplication::translate("SettingsSummaries", "الأذكار متوقفة");
    return formatNumerals(QCoreApplication::translate("SettingsSummaries", "%1 تذكيرات").arg(n));
}

QString dhikrRemindersSummary(int enabledCount) {
    if (enabledCount <= 0) return QCoreApplication::translate("SettingsSummaries", "متوقفة");
    return formatNumerals(QCoreApplication::translate("SettingsSummaries", "%1 أذكار").arg(enabledCount));
}

// The switch wins over the list: five true entries still read as off when enabled is false.
// Enabled with none chosen reads "0 من 5", not off, and a list shorter than five can't reach the
// "all on" wording.
QString rawatibSummary(bool enabled, const QList<bool>& five) {
    if (!enabled) return QCoreApplication::translate("SettingsSummaries", "متوقفة");
    const int n = static_cast<int>(std::count(five.begin(), five.end(), true));
    if (n >= 5) return QCoreApplication::translate("SettingsSummaries", "مفعّلة");
    return formatNumerals(QCoreApplication::translate("SettingsSummaries", "%1 من 5").arg(n));
}

// The count is printed as given, with no special wording for 0 or 7 and no clamping.
QString onAthanSummary(int activeSlots) {
    return formatNumerals(QCoreApplication::translate("SettingsSummaries", "%1 من 7").arg(activeSlots));
}

QString occasionsSummary(bool enabled, int disabledCount, int total) {
    if (!enabled) return QCoreApplication::translate("SettingsSummaries", "متوقفة");
    if (disabledCount <= 0) return QCoreApplication::translate("SettingsSummaries", "مفعّلة");
    // With 3 of 13 disabled this shows 10 of 13. The clamp keeps the first number at 0 if more are
    // disabled than the total. The first arg() fills %1 and the second %2.
    return formatNumerals(QCoreApplication::translate("SettingsSummaries", "%1 من %2")
                              .arg(std::max(0, total - disabledCount))
                              .arg(total));
}

QString hijriCorrectionLabel(int k) {
    const QString sign = k > 0 ? QStringLiteral("+") : QString(QChar(0x2212));
    // The magnitude is printed without its own sign, so a negative k carries just the U+2212 put
    // in front: -1 becomes "−1 يوم".
    const int magnitude = std::abs(k);
    return formatNumerals((magnitude == 1 ? QCoreApplication::translate("SettingsSummaries", "%1 يوم")
                                          : QCoreApplication::translate("SettingsSummaries", "%1 يومان"))
                              .arg(sign + QString::number(magnitude)));
}

QString gregorianDateLabel(const QDate& date) {
    return formatNumerals(QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year()));
}

QString hijriDateLabel(const QDate& date, int correction) {
    // The correction is added to the Gregorian day before converting, so month ends roll over
    // through the calendar: 1 Ramadan with -1 gives the last day of the month before, not day 0.
    const HijriDate h = HijriCalendar::fromGregorian(date.addDays(correction));
    return formatNumerals(weekdayName(date.dayOfWeek()) + QStringLiteral("، ") + QString::number(h.day) +
                          QLatin1Char(' ') + hijriMonthName(h.month) + QLatin1Char(' ') + QString::number(h.year) +
                          QStringLiteral(" هـ"));
}

QStringList dateFormats(const QDate& today) {
    const HijriDate h = HijriCalendar::fromGregorian(today);
    const QString w = weekdayName(today.dayOfWeek()), sp = QStringLiteral(" "), dash = QStringLiteral("-");
    const QString gD = QString::number(today.day()), gM = gregorianMonthName(today.month()),
                  gMM = twoDigits(today.month()), gY = QString::number(today.year());
    const QString hD = QString::number(h.day), hM = hijriMonthName(h.month), hMM = twoDigits(h.month),
                  hY = QString::number(h.year);
    // The order matters to whoever picks a sample by index, and the tests check several positions.
    // The dashed forms pad the month but not the day, as in "1-09-1447" and "18-02-2026".
    const QStringList samples = {
        w + sp + hD + sp + hM + sp + hY,
        w + sp + hD + sp + hM + QStringLiteral(" • ") + gD + sp + gM,
        w + sp + gD + sp + gM + sp + gY,
        w + sp + hD + dash + hMM + dash + hY,
        w + sp + gD + dash + gMM + dash + gY,
        w + sp + hD + sp + hM,
        w + sp + gD + sp + gM,
    };
    QStringList out;
    for (const QString& s : samples) out.append(formatNumerals(s));
    return out;
}

}  // namespace SettingsSummaries
