/*
 * Turns prayer times, settings and content into alerts handed to NotificationService. Most kinds
 * work in passes: a pass cancels the id block of its kind, then plans again under ids computed
 * from a day, option or slot number, so repeating it replaces the earlier alerts. Khatma reminders
 * are the exception, as their cancelling and planning are separate calls that the khatma scheduler
 * puts in order. Alerts are either single, for moments that shift with the sun or the Hijri
 * calendar, or repeating, for clock times and intervals. The cancel loops and the id formulas have
 * to agree, otherwise old alerts stay behind.
 */
#include "core/notifications/reminders/reminder_planner.h"

#include "platform/base/error_text.h"
#include "core/calendar/islamic_occasion.h"
#include "core/calendar/local_date_time.h"
#include "core/notifications/notification_copy.h"
#include "core/notifications/reminders/dhikr_reminder_options.h"
#include "core/prayer/islamic_night_times.h"
#include "core/services/appearance_settings.h"
#include "core/services/prayer_alert_settings.h"
#include "core/services/registry.h"
#include "core/services/reminder_settings.h"
#include "platform/base/clock.h"
#include "platform/prefs/preferences.h"
#include "core/notifications/notification_channel_ids.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

#include <algorithm>
#include <chrono>
#include <exception>

// Named outside the anonymous namespace: the planner's coroutine frames, each
// a class of the program, hold them.
namespace reminder_planner_parts {

struct HourMinute {
    int hour = 0;
    int minute = 0;
};

// One of the day's special reminders, by the switch that turns it on.
struct SpecialRecord {
    bool on;
    // Empty when the day has no such moment; the planning loop then passes over the record.
    std::optional<QDateTime> at;
    int id;
    NotificationText texts;
    QString channel;
};

// One rawatib reminder: `before` chooses how the delay after the prayer time is worked out, and
// `key` selects the wording in NotificationCopy.
struct RawatibSlot {
    bool on;
    int id;
    PrayerName prayer;
    bool before;
    QString key;
};

}  // namespace reminder_planner_parts

using reminder_planner_parts::HourMinute;
using reminder_planner_parts::RawatibSlot;
using reminder_planner_parts::SpecialRecord;

namespace {

const QString kReminderPrefix = QLatin1String(notification_channel_ids::kDhikrReminderPrefix);
const QString kOccasionsPrefix = QLatin1String(notification_channel_ids::kOccasionsPrefix);
const QString kKhatmaPrefix = QLatin1String(notification_channel_ids::kKhatmaPrefix);
constexpr int kMaxDays = NotificationService::kMaxDays;
// In seconds, for addSecs; being 64 bits wide it keeps the products with minute counts in 64 bits
// too.
constexpr qint64 kMinute = 60;

QDateTime nowLocal() { return Clock::get().now().toLocalTime(); }

// "HH:mm" read leniently: an hour that is not a number of 0..23 gives the
// fallback hour, a minute that is missing or not 0..59 gives 0.
HourMinute parseHm(const QString& text, int fallbackHour) {
    // With fallback hour 12, "7:5" gives 7:05, "25:10" gives 12:10, "8" gives 8:00 and an empty
    // text gives 12:00. Hour and minute are judged separately, so a bad hour does not discard a
    // good minute.
    const QStringList parts = text.split(QLatin1Char(':'));
    bool ok = false;
    HourMinute hm;
    hm.hour = parts.value(0).trimmed().toInt(&ok);
    if (!ok || hm.hour < 0 || hm.hour > 23) hm.hour = fallbackHour;
    hm.minute = parts.size() > 1 ? parts.at(1).trimmed().toInt(&ok) : 0;
    // Without a minute part `ok` still holds the result for the hour, hence the separate test of
    // the number of parts.
    if (parts.size() < 2 || !ok || hm.minute < 0 || hm.minute > 59) hm.minute = 0;
    return hm;
}

// Common builder for the alerts planned here. An empty channel name or sound is passed on as such,
// and the prefix is the dhikr reminder one unless the caller gives another, as occasions and
// khatma do.
NotificationService::AlertPlan reminderAlert(int id, const QDateTime& at, const NotificationText& texts,
                                             std::optional<QString> channelName,
                                             const std::optional<AdhanSoundOption>& sound,
                                             const QString& prefix = kReminderPrefix) {
    NotificationService::AlertPlan alert;
    alert.channelPrefix = prefix;
    alert.channelName = std::move(channelName);
    alert.id = id;
    alert.at = at;
    alert.title = texts.title;
    alert.body = texts.body;
    alert.setSound(sound);
    return alert;
}

const AdhanSoundOption& firstSpecialSound() { return AdhanSounds::specialReminderSounds().at(0); }
// Needs at least three entries in the special sounds, since at(2) does not check its index in
// release builds.
const AdhanSoundOption& thirdSpecialSound() { return AdhanSounds::specialReminderSounds().at(2); }

// The user's Hijri correction; none without the appearance settings.
int storedHijriCorrection() {
    const auto* appearance = Registry::instance().tryFind<AppearanceSettings>();
    return appearance ? appearance->hijriCorrection.value() : 0;
}

// The master switch of every planned alert; on without the alert settings.
bool alertsSwitchedOn() {
    const auto* alerts = Registry::instance().tryFind<PrayerAlertSettings>();
    return !alerts || alerts->notificationsEnabled.value();
}

}  // namespace

// Gathers the switches into one value, so that a planning pass works from a single reading of
// them. The master switch comes from a different store than the rest.
FastingInput FastingInput::from(const ReminderSettings& s) {
    return {alertsSwitchedOn(), s.fastingMondayThursdayEnabled.value(), s.fastingWhiteDaysEnabled.value(),
            s.fastingReminderTime.value(), storedHijriCorrection()};
}

HijamaInput HijamaInput::from(const ReminderSettings& s) {
    return {alertsSwitchedOn(), s.hijamaRemindersEnabled.value(), storedHijriCorrection()};
}

CustomRemindersInput CustomRemindersInput::from(const ReminderSettings& s) {
    return {alertsSwitchedOn(), s.customNotifications.value()};
}

// A null content source is replaced here, so the other methods use m_content without a check. Null
// preferences are kept as null and resolved when the custom notifications are planned.
ReminderPlanner::ReminderPlanner(NotificationService& service, std::shared_ptr<ReminderContentSource> content,
                                 Preferences* preferences)
    : m_service(service), m_content(content ? std::move(content) : std::make_shared<NoReminderContent>()),
      m_preferences(preferences) {}

// Both ends are included. A `last` below `first` cancels nothing, which the custom notifications
// rely on when no slot was written.
QCoro::Task<void> ReminderPlanner::cancelRange(int first, int last) {
    for (int id = first; id <= last; ++id) co_await m_service.cancel(id);
}

// ----- special prayer reminders

QCoro::Task<void> ReminderPlanner::cancelSpecialPrayerReminders() {
    // The last-third and midnight ranges reach up to kTonightOffset, the id used for the night
    // already under way; the other three end with the slot of the last plannable day.
    co_await cancelRange(kLastThirdFirstId, kLastThirdFirstId + kTonightOffset);
    co_await cancelRange(kFridayHourFirstId, kFridayHourFirstId + kMaxDays - 1);
    co_await cancelRange(kDuhaFirstId, kDuhaFirstId + kMaxDays - 1);
    co_await cancelRange(kSleepAdhkarFirstId, kSleepAdhkarFirstId + kMaxDays - 1);
    co_await cancelRange(kMidnightFirstId, kMidnightFirstId + kTonightOffset);
}

// Returns how many reminders were planned, at most input.cap. Days are taken in order, so when the
// cap is reached it is the later days that go without.
QCoro::Task<int> ReminderPlanner::scheduleSpecialPrayerReminders(SpecialRemindersInput input) {
    co_await cancelSpecialPrayerReminders();
    const QDateTime now = nowLocal();
    const auto& label = input.cityLabel;
    int count = 0;
    // Counts a reminder at the moment it is handed over, and the cap checks read this count. A
    // caller must therefore test the cap before calling, not after.
    const std::function plan = [&](int id, const QDateTime& at, const NotificationText& texts, const QString& channel,
                                   const AdhanSoundOption& sound) {
        ++count;
        return m_service.scheduleNotification(reminderAlert(id, at, texts, channel, sound));
    };

    // The night now under way (it ends at today's fajr) may still have its
    // last third and its middle ahead.
    if (!input.days.isEmpty()) {
        const PrayerNotificationDay& first = input.days.first();
        // The first day's date is the morning on which the night under way ends, so the list is
        // expected to start with today.
        const QDate date = first.date.toLocalTime().date();
        const auto lastThird =
            input.lastThird ? IslamicNightTimes::lastThirdStartOfNightEndingOn(first.times, date) : std::nullopt;
        const auto midnight =
            input.midnight ? IslamicNightTimes::midnightOfNightEndingOn(first.times, date) : std::nullopt;
        // Both reminders of tonight use this sound, the midnight one included; those of the daily
        // loop use the first special sound.
        const AdhanSoundOption tonight = AdhanSounds::defaultSpecialReminderSound(QStringLiteral("last_third"));
        if (lastThird && *lastThird > now && input.cap >= 1) {
            co_await plan(kLastThirdFirstId + kTonightOffset, *lastThird, NotificationCopy::lastThird(label),
                          NotificationCopy::channelNight(), tonight);
        }
        // The alert comes 15 minutes ahead while the text is given the middle of the night itself:
        // for 23:40 it fires at 23:25. The moment compared with now is the alert's, so at 23:30 it
        // is no longer planned.
        if (midnight && midnight->addSecs(-15 * kMinute) > now && count < input.cap) {
            co_await plan(kMidnightFirstId + kTonightOffset, midnight->addSecs(-15 * kMinute),
                          NotificationCopy::midnight(label, *midnight), NotificationCopy::channelNight(), tonight);
        }
    }

    // A day's index is added to the first id of each block, so days past kMaxDays would run beyond
    // the ranges that the cancel pass clears.
    const int dayCount = std::min<int>(kMaxDays, input.days.size());
    for (int i = 0; i < dayCount && count < input.cap; ++i) {
        const PrayerTimeModel& times = input.days.at(i).times;
        const QDate date = input.days.at(i).date.toLocalTime().date();
        // Guards the last-third and midnight reminders of this day; the duha, sleep and Friday
        // ones do not depend on it.
        const bool longNight = IslamicNightTimes::hasSchedulableNight(times, date);

        if (input.lastThird && longNight) {
            const auto start = IslamicNightTimes::lastThirdStart(times, date);
            if (start && *start > now && count < input.cap) {
                co_await plan(kLastThirdFirstId + i, *start, NotificationCopy::lastThird(label),
                              NotificationCopy::channelNight(), firstSpecialSound());
            }
        }

        // Counted back from maghrib: with 60 minutes and maghrib at 18:10 the alert comes at
        // 17:10. A setting of zero or less plans nothing.
        if (input.fridayHour && date.dayOfWeek() == Qt::Friday && input.fridayHourMinutes > 0) {
            const QDateTime maghrib = times.timeForPrayer(PrayerName::maghrib, date);
            const QDateTime at = maghrib.addSecs(-kMinute * input.fridayHourMinutes);
            if (now < at && at < maghrib && count < input.cap) {
                co_await plan(kFridayHourFirstId + i, at,
                              NotificationCopy::fridayHour(input.fridayHourMinutes, maghrib, label),
                              NotificationCopy::channelFriday(), thirdSpecialSound());
            }
        }

        const QDateTime dhuhr = times.timeForPrayer(PrayerName::dhuhr, date);
        std::optional<QDateTime> nextFajr;
        // Looks in the whole list and not only in the dayCount days, so the last planned day still
        // finds its following fajr if one more day was passed in. On the final day of the list it
        // stays empty, and the sleep text is made without it.
        if (i + 1 < input.days.size()) {
            const PrayerNotificationDay& next = input.days.at(i + 1);
            nextFajr = next.times.timeForPrayer(PrayerName::fajr, next.date.toLocalTime().date());
        }
        const auto midnight = IslamicNightTimes::islamicMidnight(times, date);
        // The order of the records decides which ones still fit under the cap within a day; the
        // last third and the Friday hour have already taken their share above. Duha comes 30
        // minutes before dhuhr, sleep adhkar 60 minutes after isha, and midnight 15 minutes before
        // the middle of the night.
        const QList<SpecialRecord> records{
            {input.duha, dhuhr.addSecs(-30 * kMinute), kDuhaFirstId + i, NotificationCopy::duha(dhuhr, label),
             NotificationCopy::channelNawafil()},
            {input.sleepAdhkar, times.timeForPrayer(PrayerName::isha, date).addSecs(60 * kMinute),
             kSleepAdhkarFirstId + i, NotificationCopy::sleepAdhkar(nextFajr), NotificationCopy::channelNight()},
            {input.midnight && longNight && midnight.has_value(),
             midnight ? std::optional<QDateTime>(midnight->addSecs(-15 * kMinute)) : std::nullopt, kMidnightFirstId + i,
             midnight ? NotificationCopy::midnight(label, *midnight) : NotificationText{},
             NotificationCopy::channelNight()},
        };
        for (const SpecialRecord& r : records) {
            if (count >= input.cap) break;
            // The midnight record has no moment when the night's middle is unknown, so `at` is
            // tested before it is read.
            if (!r.on || !r.at || *r.at <= now) continue;
            co_await plan(r.id, *r.at, r.texts, r.channel, firstSpecialSound());
        }
    }

    qDebug().noquote() << QStringLiteral("[NotificationService] scheduled %1 special prayer reminders").arg(count);
    co_return count;
}

// ----- rawatib

int ReminderPlanner::rawatibBeforeDelay(int iqamaMinutes) {
    // Minutes after the prayer time for a reminder that belongs before the iqama. For iqama delays
    // of 2 to 5 it comes one minute ahead of the iqama: 2 gives 1, 5 gives 4. A delay of 1 gives
    // 1, and all others, 0 and 20 alike, give 5.
    if (iqamaMinutes == 1) return 1;
    if (iqamaMinutes >= 2 && iqamaMinutes <= 5) return iqamaMinutes - 1;
    return 5;
}

QCoro::Task<void> ReminderPlanner::scheduleRawatibReminders(RawatibInput input) {
    // Runs before the switch is tested, so turning the rawatib off clears the five ids.
    co_await cancelRange(kRawatibFirstId, kRawatibFirstId + 4);
    if (!input.enabled) co_return;
    const QDateTime now = nowLocal();
    // Without a callback the iqama delay counts as 0, which puts the "before" reminders at 5
    // minutes and the "after" ones at 10.
    const std::function minutesOf = [&input](PrayerName prayer) {
        return input.iqamaTimeMinutes ? input.iqamaTimeMinutes(prayer) : 0;
    };
    const QList<RawatibSlot> rawatibSlots{
        {input.fajrBefore, kRawatibFirstId, PrayerName::fajr, true, QStringLiteral("fajrBefore")},
        {input.dhuhrBefore, kRawatibFirstId + 1, PrayerName::dhuhr, true, QStringLiteral("dhuhrBefore")},
        {input.dhuhrAfter, kRawatibFirstId + 2, PrayerName::dhuhr, false, QStringLiteral("dhuhrAfter")},
        {input.maghribAfter, kRawatibFirstId + 3, PrayerName::maghrib, false, QStringLiteral("maghribAfter")},
        {input.ishaAfter, kRawatibFirstId + 4, PrayerName::isha, false, QStringLiteral("ishaAfter")},
    };
    for (const RawatibSlot& slot : rawatibSlots) {
        if (!slot.on) continue;
        const int minutes = minutesOf(slot.prayer);
        // Both kinds are counted from the prayer time. With dhuhr at 12:00 and an iqama delay of
        // 15, the one before comes at 12:05 and the one after at 12:25.
        const int offset = slot.before ? rawatibBeforeDelay(minutes) : minutes + 10;
        // The next occurrence only; the next planning pass plans the one after.
        for (const PrayerNotificationDay& day : input.days) {
            const QDateTime at =
                day.times.timeForPrayer(slot.prayer, day.date.toLocalTime().date()).addSecs(kMinute * offset);
            // If today's moment has gone, the following day in the list is tried. A slot with no
            // coming moment in the given days is left unplanned.
            if (at <= now) continue;
            co_await m_service.scheduleNotification(reminderAlert(slot.id, at, NotificationCopy::rawatib(slot.key),
                                                                  NotificationCopy::channelRawatib(), std::nullopt));
            break;
        }
    }
    qDebug().noquote() << QStringLiteral("[NotificationService] scheduled rawatib reminders");
}

// ----- morning, evening and dhikr reminders

void ReminderPlanner::setPrayerAlertTimeoutMinutes(int minutes) { NotificationService::alertAutoHideMinutes = minutes; }

// Clears a fixed grid of eight options by three times, ids 0 to 2, 10 to 12 and so on up to 70 to
// 72 past the first. A periodic reminder uses only the first id of its row, but sweeping all three
// also removes what an earlier fixed-time frequency left there.
QCoro::Task<void> ReminderPlanner::cancelAdhkarReminders() {
    co_await m_service.cancel(kMorningAdhkarId);
    co_await m_service.cancel(kEveningAdhkarId);
    for (int b = 0; b < 8; ++b) {
        for (int k = 0; k < 3; ++k) co_await m_service.cancel(kDhikrFirstId + 10 * b + k);
    }
}

// Moves a clock time 2 minutes later per position, so that several dhikr with the same frequency
// do not all fall on one minute. "09:00" at position 2 becomes "09:04", and "23:58" at position 3
// wraps to "00:04". Position 0 returns the text as it came, while other positions read an invalid
// hour as 12.
QString ReminderPlanner::staggerDailyHm(const QString& text, int position) {
    if (position == 0) return text;
    const HourMinute hm = parseHm(text, 12);
    int hour = hm.hour;
    int minute = hm.minute + 2 * position;
    while (minute > 59) {
        minute -= 60;
        hour = (hour + 1) % 24;
    }
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// Replaces the morning, evening and dhikr reminders together. The body texts are picked now for
// the current day index and then repeat with the alert, so they change only when this runs again.
QCoro::Task<void> ReminderPlanner::scheduleAdhkarReminders(QList<DhikrReminderSchedule> schedules, bool eveningEnabled,
                                                           QString eveningTime, bool morningEnabled,
                                                           QString morningTime) {
    co_await cancelAdhkarReminders();
    QStringList morningTexts;
    QStringList eveningTexts;
    try {
        co_await m_content->load();
        morningTexts = m_content->texts(QStringLiteral("morning_body"));
        eveningTexts = m_content->texts(QStringLiteral("evening_body"));
    } catch (...) {
        // Without the pool the reminders still come, with their plain texts.
        qDebug().noquote() << QStringLiteral("[NotificationService] adhkar texts unavailable: ") +
                                  errorText(std::current_exception());
    }
    // Read after the load attempt and also when that failed, since the dhikr options pick their
    // own built-in texts by the same index.
    const int day = m_content->dayIndex();
    if (morningEnabled) {
        const auto pick = reminderPickOfDay(morningTexts, day);
        co_await scheduleDailyReminder(morningTime, kMorningAdhkarId, AdhanSounds::defaultMorningAdhkarSound(),
                                       NotificationCopy::morningAdhkar(pick.value_or(QString())));
    }
    if (eveningEnabled) {
        // The salt of 1 keeps the evening pick one place ahead of the morning's: on day 10, with
        // four texts in each pool, the morning takes index 2 and the evening index 3.
        const auto pick = reminderPickOfDay(eveningTexts, day, 1);
        co_await scheduleDailyReminder(eveningTime, kEveningAdhkarId, AdhanSounds::defaultEveningAdhkarSound(),
                                       NotificationCopy::eveningAdhkar(pick.value_or(QString())));
    }
    // One moment for the whole call: the staggered periodic reminders start
    // 2 minutes apart from it, without the call itself waiting.
    const QDateTime now = nowLocal();
    // The position is the place in this list, used only for the stagger; the ids come from the
    // option's place in the catalogue.
    for (int j = 0; j < schedules.size(); ++j) co_await scheduleDhikrReminder(schedules.at(j), j, now);
}

QCoro::Task<void> ReminderPlanner::scheduleDhikrReminder(DhikrReminderSchedule schedule, int position, QDateTime now) {
    const int b = dhikrReminderOptionIndex(schedule.optionId);
    // An unknown option is passed over, but its place in the list still counts for the stagger of
    // those after it.
    if (b < 0) co_return;
    const DhikrReminderOption& option = dhikrReminderOptions().at(b);
    // The body comes first and the title second in NotificationText. The option's index serves as
    // salt, so the options move through their texts out of step, and the label stands in as body
    // for an option without texts.
    const NotificationText texts{reminderPickOfDay(option.texts, m_content->dayIndex(), b).value_or(option.label),
                                 option.label};
    const std::optional<int> interval = dhikrReminderIntervalMinutes(schedule.frequency);
    if (!interval) {
        const QStringList times = dhikrReminderDailyTimes(schedule.frequency);
        for (int k = 0; k < times.size(); ++k) {
            // The third option (b = 2) at its second time (k = 1) gets the first id + 21. With
            // "15:00" and position 3 it comes at 15:06.
            co_await scheduleDailyReminder(staggerDailyHm(times.at(k), position), kDhikrFirstId + 10 * b + k,
                                           std::nullopt, texts);
        }
        co_return;
    }
    // The first reminder comes one interval after switching on, never at
    // that moment: a notice the instant a switch is turned reads as a fault.
    const QDateTime start = now.addSecs(qint64(*interval) * kMinute + 2 * kMinute * position);
    // The service gets the interval in minutes and a payload ending in the option's id. Two
    // schedules for the same option would share this id.
    co_await m_service.scheduleRepeatingNotification(
        reminderAlert(kDhikrFirstId + 10 * b, start, texts, NotificationCopy::channelDhikr(),
                      AdhanSounds::systemNotification()),
        ReminderRepeat::periodic, *interval,
        QLatin1String(notification_channel_ids::kDhikrReminderPayloadPrefix) + option.id);
}

// Plans a repeating alert from its next occurrence. The text is read leniently, with 7 as the hour
// when none can be read.
QCoro::Task<void> ReminderPlanner::scheduleDailyReminder(QString text, int id, std::optional<AdhanSoundOption> sound,
                                                         NotificationText texts) {
    const HourMinute hm = parseHm(text, 7);
    const QDateTime now = nowLocal();
    QDateTime at = localDateTime(now.date(), QTime(hm.hour, hm.minute));
    // A time equal to now counts as past: at 09:30, "09:00" starts tomorrow. The date is moved by
    // a day and the time set anew, rather than adding 24 hours, so the clock time holds across a
    // daylight saving change.
    if (at <= now) at = localDateTime(now.date().addDays(1), QTime(hm.hour, hm.minute));
    co_await m_service.scheduleRepeatingNotification(reminderAlert(id, at, texts, std::nullopt, sound),
                                                     ReminderRepeat::daily);
}

// The weekday follows Qt, Monday 1 to Sunday 7. The result tells the caller whether the id was
// used, so that the custom notifications can give it to the next entry.
QCoro::Task<bool> ReminderPlanner::scheduleWeeklyReminder(int weekday, int hour, int id, int minute,
                                                          AdhanSoundOption sound, NotificationText texts) {
    if (weekday < 1 || weekday > 7) {
        qDebug().noquote() << QStringLiteral(
                                  "[NotificationService] weekly reminder id=%1 skipped: weekday %2 is not 1..7")
                                  .arg(id)
                                  .arg(weekday);
        co_return false;
    }
    const QDateTime now = nowLocal();
    QDateTime at;
    // Today and the next seven dates hold the weekday at a time not yet past.
    for (int i = 0; i <= 7; ++i) {
        const QDate date = now.date().addDays(i);
        if (date.dayOfWeek() != weekday) continue;
        at = localDateTime(date, QTime(hour, minute));
        // If today is the weekday but the time has gone, the loop runs on to i = 7 and overwrites
        // the moment with next week's. On a Monday at 21:00, a Monday 20:00 reminder thus lands
        // seven days ahead.
        if (at >= now) break;
    }
    co_await m_service.scheduleRepeatingNotification(
        reminderAlert(id, at, texts, NotificationCopy::channelFasting(), sound), ReminderRepeat::weekly);
    co_return true;
}

// ----- Islamic occasions

QCoro::Task<void> ReminderPlanner::cancelIslamicOccasionReminders() {
    // Ids are the first id plus the occasion's place in the full list, so kOccasionIdCount has to
    // be at least as large as that list.
    co_await cancelRange(kOccasionFirstId, kOccasionFirstId + kOccasionIdCount - 1);
}

// Plans the next date of each occasion that is not disabled and returns how many were planned. The
// old alerts are cancelled first, also when `enabled` is false.
QCoro::Task<int> ReminderPlanner::scheduleIslamicOccasionReminders(QSet<QString> disabledIds, bool enabled,
                                                                   int hijriCorrection,
                                                                   std::optional<int> horizonDays) {
    co_await cancelIslamicOccasionReminders();
    if (!enabled) co_return 0;
    const QDateTime now = nowLocal();
    const AdhanSoundOption sound = AdhanSounds::defaultGeneralNotificationSound();
    int count = 0;
    const QList<IslamicOccasion>& occasions = IslamicOccasion::all();
    // The id follows the place in the full list and not the running count, so disabling one
    // occasion does not shift the ids of the others.
    for (int p = 0; p < occasions.size(); ++p) {
        const IslamicOccasion& occasion = occasions.at(p);
        if (disabledIds.contains(occasion.id)) continue;
        const std::optional<QDateTime> fire = occasion.nextFireDate(now, hijriCorrection);
        if (!fire) continue;
        // Without a horizon there is no limit. A date exactly on the horizon is still planned.
        if (horizonDays && now.addDays(*horizonDays) < *fire) continue;
        const NotificationText texts{occasion.reminderBody, occasion.reminderTitle};
        co_await m_service.scheduleNotification(reminderAlert(
            kOccasionFirstId + p, *fire, texts, NotificationCopy::channelOccasions(), sound, kOccasionsPrefix));
        ++count;
    }
    qDebug().noquote() << QStringLiteral("[NotificationService] scheduled %1 occasion reminders").arg(count);
    co_return count;
}

// ----- khatma

QCoro::Task<void> ReminderPlanner::scheduleKhatmaReminderSlot(int id, QDateTime at, QString title, QString body) {
    // Plans whatever moment it is given, under the caller's id: leaving out past days and
    // cancelling old slots is up to the caller, as KhatmaReminderScheduler does.
    const NotificationText texts{body, title};
    co_await m_service.scheduleNotification(reminderAlert(id, at, texts, NotificationCopy::channelKhatma(),
                                                          AdhanSounds::defaultGeneralNotificationSound(),
                                                          kKhatmaPrefix));
}

QCoro::Task<void> ReminderPlanner::cancelAllKhatmaReminders() {
    // Sweeps each possible slot and not just those in use, because no record is kept of which were
    // planned.
    for (int s = 0; s < kKhatmaMaxPlans; ++s) {
        for (int k = 0; k < kKhatmaDays; ++k) co_await m_service.cancel(kKhatmaFirstId + 10 * s + k);
    }
}

// ----- custom notifications

QCoro::Task<void> ReminderPlanner::scheduleCustomNotifications(CustomRemindersInput input) {
    // The preferences passed to the constructor are preferred; otherwise the shared instance is
    // used.
    Preferences& store = m_preferences ? *m_preferences : Preferences::instance();
    // Starts from the full block, so that a missing or unreadable count leads to too many cancels
    // rather than too few.
    int written = kCustomMaxSlots;
    try {
        if (const auto stored = prefs::readInt(store, kSlotsWrittenKey)) {
            // No more than the block was ever written; a larger number is not ours.
            written = static_cast<int>(std::clamp<qint64>(*stored, 0, kCustomMaxSlots));
        }
    } catch (const std::exception&) {
        // Stored with another type: sweep the whole block.
    }
    // With `written` at 3 this clears the first three ids; with 0 the range is empty and nothing
    // is cancelled.
    co_await cancelRange(kCustomFirstId, kCustomFirstId + written - 1);
    if (!input.notificationsEnabled) {
        // The slots have just been cleared, so the next pass has nothing to sweep.
        store.setInt(kSlotsWrittenKey, 0);
        co_return;
    }
    const int last = kCustomFirstId + kCustomMaxSlots - 1;
    const AdhanSoundOption sound = AdhanSounds::defaultGeneralNotificationSound();
    // The next free slot. Slots are handed out in list order without gaps, which is what lets a
    // single stored count describe all of them.
    int next = kCustomFirstId;
    for (const CustomNotificationModel& model : input.notifications) {
        const NotificationText texts{model.body, model.title};
        // No weekdays means daily and takes one slot, whereas a weekly entry takes one per
        // weekday: a daily entry and one with three days use four slots.
        if (model.daysOfWeek.isEmpty()) {
            if (next > last) break;
            co_await scheduleDailyReminder(model.time, next, sound, texts);
            ++next;
            continue;
        }
        // An unreadable hour becomes 8 here, while the daily branch above falls back to 7 inside
        // scheduleDailyReminder.
        const HourMinute hm = parseHm(model.time, 8);
        for (int weekday : model.daysOfWeek) {
            // The block can fill up in the middle of an entry's weekdays. Those already planned
            // stay, the rest are dropped, and the full count is stored before leaving.
            if (next > last) {
                store.setInt(kSlotsWrittenKey, next - kCustomFirstId);
                co_return;
            }
            // Awaited into a local, not inside the condition: GCC 12 leaks a task
            // awaited in a condition, and crashes when that task has to wait.
            const bool scheduled = co_await scheduleWeeklyReminder(weekday, hm.hour, next, hm.minute, sound, texts);
            // A weekday outside 1..7 plans nothing and leaves the slot for the next one.
            if (scheduled) ++next;
        }
    }
    store.setInt(kSlotsWrittenKey, next - kCustomFirstId);
}

// The settings are read before anything is awaited; from then on the pass works on its own input
// value, as in the two overloads below.
QCoro::Task<void> ReminderPlanner::scheduleCustomNotifications(const ReminderSettings& settings) {
    co_await scheduleCustomNotifications(CustomRemindersInput::from(settings));
}

// ----- hijama and fasting

QCoro::Task<void> ReminderPlanner::scheduleHijamaReminders(const ReminderSettings& settings) {
    co_await scheduleHijamaReminders(HijamaInput::from(settings));
}

QCoro::Task<void> ReminderPlanner::scheduleFastingReminders(const ReminderSettings& settings) {
    co_await scheduleFastingReminders(FastingInput::from(settings));
}

QList<HijriDayMatch> ReminderPlanner::hijamaDays(const QDate& today, int hijriCorrection) {
    return upcomingHijriDays(today, {17, 19, 21}, hijriCorrection, 4);
}

QList<HijriDayMatch> ReminderPlanner::whiteFastingDays(const QDate& today, int hijriCorrection) {
    QList<HijriDayMatch> days = upcomingHijriDays(today, {13, 14, 15}, hijriCorrection, 9);
    // Drops month 9, Ramadan, when fasting is obligatory anyway, and the 13th of month 12, a day
    // of Tashriq on which fasting is not allowed. The 14th and 15th of month 12 stay.
    days.removeIf([](const HijriDayMatch& d) { return d.hMonth == 9 || (d.hMonth == 12 && d.hDay == 13); });
    return days;
}

QCoro::Task<void> ReminderPlanner::scheduleHijamaReminders(HijamaInput input) {
    // Comes before the switches are tested, so turning the reminders off removes the three alerts.
    co_await cancelRange(kHijamaFirstId, kHijamaFirstId + 2);
    if (!input.notificationsEnabled || !input.enabled) co_return;
    const QDateTime now = nowLocal();
    int n = 0;
    for (const HijriDayMatch& day : hijamaDays(now.date(), input.hijriCorrection)) {
        if (n == 3) break;
        // At 21:00 on the evening before: for a day that falls on the 10th of a civil month, the
        // alert comes on the 9th.
        const QDateTime at = localDateTime(day.date.addDays(-1), QTime(21, 0));
        // A day whose evening has gone takes no slot; `n` counts only planned alerts, so the three
        // ids go to the nearest days still ahead.
        if (at <= now) continue;
        co_await m_service.scheduleNotification(reminderAlert(kHijamaFirstId + n, at,
                                                              NotificationCopy::hijama(day.hDay, day.hMonth),
                                                              NotificationCopy::channelHijama(), std::nullopt));
        ++n;
    }
}

QCoro::Task<void> ReminderPlanner::scheduleFastingReminders(FastingInput input) {
    // All five fasting ids are cleared first, whichever switches are on, so switching off one kind
    // removes its alerts on the next pass.
    co_await m_service.cancel(kFastMondayId);
    co_await m_service.cancel(kFastThursdayId);
    co_await cancelRange(kWhiteDaysFirstId, kWhiteDaysFirstId + 2);
    if (!input.notificationsEnabled) co_return;
    // One time of day serves the weekly and the white-day reminders, with 20 as the hour when it
    // cannot be read.
    const HourMinute hm = parseHm(input.time, 20);
    // The weekdays passed below are constants within 1..7, so the result of scheduleWeeklyReminder
    // carries no news here and is ignored.
    if (input.mondayThursday) {
        // The evening before each fast.
        co_await scheduleWeeklyReminder(Qt::Sunday, hm.hour, kFastMondayId, hm.minute,
                                        AdhanSounds::defaultFastingReminderSound(QStringLiteral("monday")),
                                        NotificationCopy::fastMonday());
        co_await scheduleWeeklyReminder(Qt::Wednesday, hm.hour, kFastThursdayId, hm.minute,
                                        AdhanSounds::defaultFastingReminderSound(QStringLiteral("thursday")),
                                        NotificationCopy::fastThursday());
    }
    if (input.whiteDays) {
        const QDateTime now = nowLocal();
        const AdhanSoundOption sound = AdhanSounds::defaultFastingReminderSound(QStringLiteral("white_days"));
        int n = 0;
        for (const HijriDayMatch& day : whiteFastingDays(now.date(), input.hijriCorrection)) {
            if (n == 3) break;
            // The evening before, at the user's time: for a white day on a Friday and "20:00", the
            // alert comes on Thursday at 20:00. If that moment has gone, the day is skipped
            // without using up an id.
            const QDateTime at = localDateTime(day.date.addDays(-1), QTime(hm.hour, hm.minute));
            if (at <= now) continue;
            co_await m_service.scheduleNotification(reminderAlert(kWhiteDaysFirstId + n, at,
                                                                  NotificationCopy::whiteDays(day.hDay, day.hMonth),
                                                                  NotificationCopy::channelFasting(), sound));
            ++n;
        }
    }
}
