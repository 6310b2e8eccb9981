/*
 * Turns notification settings into the short Arabic texts and counts that describe them. Small
 * helpers first reduce the stored settings to counts or minute lists, with Jumuah held apart from
 * the daily slots, and the summary functions hand those to SettingsSummaries for wording or pick a
 * translated phrase here. The rest are independent formatters for minutes, voices, downloads,
 * weekdays and clock times. Nothing here writes to the settings; each result depends on the
 * arguments, the translations and the numeral formatting.
 */
#include "features/settings/notifications/notification_statuses.h"

#include "core/constants/islamic_occasion_ids.h"
#include "core/l10n/numerals.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/reminder_settings.h"
#include "features/settings/settings_summaries.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace NotificationStatus {

namespace {

// Called on the finished sentence, after arg() has filled in the number, since the placeholder
// itself holds no digits to convert.
QString digits(const QString& text) { return formatNumerals(text); }

// The minutes after the adhan at which each slot's alert comes, 0 for none:
// a prayer's alert, while its switch is on, at its iqamah time; shurouq's
// at its own minutes after sunrise.
QList<int> afterAdhanMinutes(const PrayerAlertSettings& s) {
    // Entries follow the order of kAllPrayerNames, and a slot without an alert still adds its 0,
    // so positions stay fixed.
    QList<int> six;
    for (PrayerName p : kAllPrayerNames) {
        const int on = s.iqamahMinutesForPrayer(p);
        // For shurouq the stored value is itself the delay. For the others it only acts as a
        // switch: a prayer storing 1 with an iqamah time of 20 yields 20, and one storing 0 yields
        // 0 whatever its iqamah time.
        six.append(p == PrayerName::shurouq ? on : on > 0 ? s.iqamaTimeMinutesForPrayer(p) : 0);
    }
    return six;
}

int fridayAfterAdhanMinutes(const PrayerAlertSettings& s) {
    return s.iqamahMinutesJumuah.value() >= 1 ? s.iqamaTimeMinutesJumuah.value() : 0;
}

}  // namespace

// Jumuah counts as a slot of its own on top of the loop: three prayers with minutes above 0 plus
// Jumuah at 10 give 4.
int activePreAdhanSlotCount(const PrayerAlertSettings& s) {
    int n = 0;
    for (PrayerName p : kAllPrayerNames) n += s.preAdhanMinutesForPrayer(p) > 0 ? 1 : 0;
    return n + (s.preAdhanMinutesJumuah.value() >= 1 ? 1 : 0);
}

// Counts from the same two helpers that feed afterAthanSummary, so both see the same alerts. A
// prayer whose switch is on but whose iqamah time is 0 does not count.
int activeIqamahSlotCount(const PrayerAlertSettings& s) {
    int n = 0;
    for (int m : afterAdhanMinutes(s)) n += m > 0 ? 1 : 0;
    return n + (fridayAfterAdhanMinutes(s) >= 1 ? 1 : 0);
}

int activeDhikrReminderCount(const ReminderSettings& s) {
    int n = 0;
    for (const auto& option : dhikrReminderOptions()) n += s.dhikrReminderEnabled(option.id) ? 1 : 0;
    return n;
}

// A custom notification counts by being in the list; its contents are not looked at. A new
// reminder switch has to be added to this chain, or otherSummary reports "off" when it is the only
// one on.
bool anyOtherNotificationOn(const ReminderSettings& s) {
    return s.morningAdhkarEnabled.value() || s.eveningAdhkarEnabled.value() || s.fastingMondayThursdayEnabled.value() ||
           s.fastingWhiteDaysEnabled.value() || s.lastThirdOfNightReminderEnabled.value() ||
           s.duhaReminderEnabled.value() || s.sleepAdhkarReminderEnabled.value() || s.midnightReminderEnabled.value() ||
           s.fridayPreMaghribReminderEnabled.value() || s.khatmaReminderEnabled.value() ||
           s.hijamaRemindersEnabled.value() || !s.customNotifications.value().isEmpty();
}

QString onAthanSummary(const PrayerAlertSettings& s) {
    return SettingsSummaries::onAthanSummary(s.activeAtAdhanSlotCount());
}

QString beforeAthanSummary(const PrayerAlertSettings& s) {
    QList<int> six;
    for (PrayerName p : kAllPrayerNames) six.append(s.preAdhanMinutesForPrayer(p));
    return SettingsSummaries::alertCountSummary(six, s.preAdhanMinutesJumuah.value());
}

QString afterAthanSummary(const PrayerAlertSettings& s) {
    return SettingsSummaries::alertCountSummary(afterAdhanMinutes(s), fridayAfterAdhanMinutes(s));
}

QString otherStatus(bool anyOn) {
    return anyOn ? QCoreApplication::translate("NotificationStatus", "مفعّلة")
                 : QCoreApplication::translate("NotificationStatus", "متوقفة");
}

QString otherSummary(const ReminderSettings& s) { return otherStatus(anyOtherNotificationOn(s)); }

QString dhikrRemindersSummary(const ReminderSettings& s) {
    return SettingsSummaries::dhikrRemindersSummary(activeDhikrReminderCount(s));
}

QString occasionsSummary(const ReminderSettings& s) {
    // Only the ids of the thirteen occasions count; a stray id in the set
    // does not lower the number.
    int off = 0;
    for (const QString& id : islamicOccasionIds()) off += s.disabledOccasionIds.value().contains(id) ? 1 : 0;
    // The total comes from the id list itself, so adding an occasion there updates the summary
    // without a change here.
    return SettingsSummaries::occasionsSummary(s.occasionRemindersEnabled.value(), off,
                                               static_cast<int>(islamicOccasionIds().size()));
}

// The master switch wins: while it is off, the at-adhan slots are not mentioned even if some are
// set.
QString masterSummary(const PrayerAlertSettings& s) {
    if (!s.notificationsEnabled.value())
        return QCoreApplication::translate("NotificationStatus", "التنبيهات متوقفة حالياً");
    return QCoreApplication::translate("NotificationStatus", "%1 عند الأذان").arg(onAthanSummary(s));
}

QString timingMinuteLabel(int minutes) {
    return digits(QCoreApplication::translate("NotificationStatus", "%1 د").arg(minutes));
}

QString iqamaTimeValue(int minutes) {
    if (minutes < 1) return QCoreApplication::translate("NotificationStatus", "بدون");
    return digits(QCoreApplication::translate("NotificationStatus", "بعد الأذان بـ %1 د").arg(minutes));
}

QString iqamaWheelHeading(int minutes) {
    if (minutes == 0) return QCoreApplication::translate("NotificationStatus", "بدون إقامة");
    return digits(QCoreApplication::translate("NotificationStatus", "الإقامة بعد الأذان بـ %1 د").arg(minutes));
}

QString wheelHeading(int minutes) {
    return digits(QCoreApplication::translate("NotificationStatus", "التنبيه مضبوط على %1 د").arg(minutes));
}

QString silenceMinutesLabel(int minutes) {
    // Zero has its own phrase. Above 10 Arabic puts the counted noun in the singular, so 15 takes
    // "دقيقة" while 5 takes "دقائق".
    if (minutes == 0) return QCoreApplication::translate("NotificationStatus", "لا يُسكت");
    return digits((minutes > 10 ? QCoreApplication::translate("NotificationStatus", "%1 دقيقة")
                                : QCoreApplication::translate("NotificationStatus", "%1 دقائق"))
                      .arg(minutes));
}

// Arabic wording changes with the count: one and two are written out without a digit, 3 to 10 take
// the plural, and 11 upward the singular accusative.
QString voicesAvailable(int count) {
    if (count == 1) return QCoreApplication::translate("NotificationStatus", "صوت واحد متاح.");
    if (count == 2) return QCoreApplication::translate("NotificationStatus", "صوتان متاحان.");
    if (count >= 3 && count <= 10)
        return digits(QCoreApplication::translate("NotificationStatus", "%1 أصوات متاحة.").arg(count));
    return digits(QCoreApplication::translate("NotificationStatus", "%1 صوتًا متاحًا.").arg(count));
}

// The order of checks sets the priority: installed needs no note, a running download hides an
// earlier failure, and a failure hides the size.
std::optional<QString> voiceDownloadNote(bool installed, std::optional<double> progress, bool failed,
                                         std::optional<qint64> sizeBytes) {
    if (installed) return std::nullopt;
    if (progress) {
        // Progress is a fraction, clamped so the text stays within 0 to 100: 0.456 shows 46, and
        // 1.2 shows 100.
        const int percent = static_cast<int>(std::lround(std::clamp(*progress, 0.0, 1.0) * 100));
        return digits(QCoreApplication::translate("NotificationStatus", "جارٍ التنزيل… %1٪").arg(percent));
    }
    if (failed) return QCoreApplication::translate("NotificationStatus", "تعذّر التنزيل. اضغط لإعادة المحاولة.");
    if (!sizeBytes) return QCoreApplication::translate("NotificationStatus", "يُنزَّل مرة واحدة");
    // Bytes are divided by 1024 × 1024 and shown with one decimal, so 1572864 gives 1.5.
    return digits(QCoreApplication::translate("NotificationStatus", "يُنزَّل مرة واحدة · %1 م.ب")
                      .arg(QString::number(static_cast<double>(*sizeBytes) / 1048576.0, 'f', 1)));
}

// Swaps the dhuhr sound for the Jumuah default in the returned value only; the option passed in is
// unchanged. A silent option is returned as it is, even if it still carries the dhuhr resource.
AdhanSoundOption preAthanSoundForJumuahDisplay(const AdhanSoundOption& option) {
    if (!option.isSilent() && option.soundResource == QStringLiteral("before_prayer_dhuhr"))
        return AdhanSounds::defaultJumuahPreAthanSound();
    return option;
}

AdhanSoundOption iqamahSoundForJumuahDisplay(const AdhanSoundOption& option) {
    if (!option.isSilent() && option.soundResource == QStringLiteral("after_prayer_dhuhr"))
        return AdhanSounds::defaultJumuahIqamahSound();
    return option;
}

// Days run from 1 for Monday to 7 for Sunday, hence the index shift by one. Anything outside that
// range gives an empty string instead of reading past the list.
QString weekdayName(int isoDay) {
    static const QStringList names{QStringLiteral("الإثنين"), QStringLiteral("الثلاثاء"), QStringLiteral("الأربعاء"),
                                   QStringLiteral("الخميس"),  QStringLiteral("الجمعة"),   QStringLiteral("السبت"),
                                   QStringLiteral("الأحد")};
    return isoDay >= 1 && isoDay <= 7 ? names[isoDay - 1] : QString();
}

QString customDaysText(const QList<int>& days) {
    // An empty list means every day, not no day. Otherwise names keep the order of the list,
    // without sorting or removing duplicates.
    if (days.isEmpty()) return QCoreApplication::translate("NotificationStatus", "يومياً");
    QStringList names;
    for (int day : days) names.append(weekdayName(day));
    return names.join(QCoreApplication::translate("NotificationStatus", "، "));
}

// Hour and minute fall back separately: "7" gives 7:00, "x:15" gives the fallback hour with 15,
// and "12:30:15" gives 12:00 because "30:15" is not a number. With clamp, "25:70" becomes 23:59,
// and the fallback hour is limited too; without it, out-of-range numbers reach the caller.
HourMinute parseHourMinute(const QString& text, int fallbackHour, bool clamp) {
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString hourPart = colon < 0 ? text : text.left(colon);
    const QString minutePart = colon < 0 ? QString() : text.mid(colon + 1);
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = hourPart.trimmed().toInt(&hourOk);
    const int minute = minutePart.trimmed().toInt(&minuteOk);
    HourMinute hm{hourOk ? hour : fallbackHour, minuteOk ? minute : 0};
    if (clamp) {
        hm.hour = std::clamp(hm.hour, 0, 23);
        hm.minute = std::clamp(hm.minute, 0, 59);
    }
    return hm;
}

QString hourMinuteText(int hour, int minute) {
    // Pads both parts to two places, so 7 and 5 give "07:05". The result skips digits(), which
    // keeps it in a form parseHourMinute can read back.
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

}  // namespace NotificationStatus
