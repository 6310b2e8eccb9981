/*
 * Turns a span of prayer days and the user's alert preferences into operating-system
 * notifications, and remembers what was planned so it can be checked later. A prayer pass collects
 * candidate alerts, cuts them to a budget, cancels the ids that fell out, and hands the rest one
 * by one to the scheduler as platform requests. The stored plan then feeds the integrity check and
 * the diagnostics line. Scheduler failures are caught close to the call and tallied by error text,
 * so a refused request does not stop a pass. The work runs as coroutines that share the object's
 * members, so state can change across a co_await.
 */
#include "core/notifications/notification_service.h"

#include "platform/base/error_text.h"
#include "core/notifications/desktop_notification_scheduler.h"
#include "core/notifications/notification_copy.h"
#include "platform/base/clock.h"
#include "platform/base/errors.h"
#include "core/notifications/notification_channel_ids.h"

#include <QDebug>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <exception>

// Read when a request is built, so a new value reaches only alerts scheduled afterwards; those
// already handed over keep their old time-out.
int NotificationService::alertAutoHideMinutes = 0;

namespace {

// Each prefix has two jobs: it starts the channel id, and it is compared for equality to pick the
// channel description and the time-out. A plan that carries any other prefix gets neither.
const QString kAdhanPrefix = QLatin1String(notification_channel_ids::kAdhanPrefix);
const QString kPreAdhanPrefix = QLatin1String(notification_channel_ids::kPreAdhanPrefix);
const QString kIqamahPrefix = QStringLiteral("iqamah_v3_");
const QString kReminderPrefix = QLatin1String(notification_channel_ids::kDhikrReminderPrefix);

// The enum's numeric value becomes part of the ids below. It has to stay under 100, because the id
// families of one day lie 100 apart.
int slotIndex(PrayerName slot) { return static_cast<int>(slot); }

// Ids are computed from day index and slot, so the same position in the plan gets the same id on
// every pass. Day 2 with slot index 3 gives 102003 for the adhan, 102103 before it and 102203 for
// the iqamah; that day's first fajr is 102300.
int adhanId(int day, PrayerName slot) { return 100000 + 1000 * day + slotIndex(slot); }
int preAdhanId(int day, PrayerName slot) { return 100100 + 1000 * day + slotIndex(slot); }
int iqamahId(int day, PrayerName slot) { return 100200 + 1000 * day + slotIndex(slot); }
int firstFajrId(int day) { return 100300 + 1000 * day; }

// An unknown duration counts as 0 and so as short. Exactly 30 seconds is still short; 31 is long.
bool longSound(const AdhanSoundOption& sound) { return sound.durationSeconds.value_or(0) > 30; }

// A voice that is not on disk cannot ring from a notification; the short
// announcement of the prayer rings instead.
AdhanSoundOption ringableAdhanSound(const AdhanSoundOption& sound, PrayerName slot) {
    if (sound.isDownloadableVoice && !sound.filePath) return AdhanSounds::announceAdhanSoundFor(slot);
    return sound;
}

// The running application sounds the adhan itself (with its banner and the
// desktop notice) whenever the choice is a sound it can play; the alert then
// stands only for the plan. Silence and the system's own sound leave the
// alert to show by itself.
bool raisedByTheRunningApp(const std::optional<AdhanSoundOption>& sound) {
    // No choice at all is treated like silence here: the application has nothing of its own to
    // play, so the alert shows by itself.
    if (!sound || sound->isSilent() || sound->id == QLatin1String("system_notification")) return false;
    return sound->assetPath.has_value() || sound->filePath.has_value();
}

}  // namespace

// Named outside the anonymous namespace: the pass's coroutine frame, a class
// of the program, holds it.
namespace notification_service_pass {

// Pairs the small entry used for ranking with the full alert, so the budget can be applied without
// carrying texts and sounds around. hasCopy marks the adhan and first-fajr alerts whose texts are
// also kept in m_adhanCopies.
struct Candidate {
    PlannedAlert entry;
    NotificationService::AlertPlan alert;
    bool hasCopy = false;
};

}  // namespace notification_service_pass

using notification_service_pass::Candidate;

NotificationService::NotificationService(std::unique_ptr<NotificationScheduler> scheduler)
    : m_scheduler(std::move(scheduler)) {}

NotificationService& NotificationService::instance() {
    // Built on the first call and kept until the process ends; the language makes this
    // initialisation happen once even with several threads.
    static NotificationService service(std::make_unique<DesktopNotificationScheduler>());
    return service;
}

// Has to list each id a prayer pass can hand out, because prunePrayerBlock cancels only what it
// finds here. A new id family that is not added would leave stale alerts behind. The list is built
// once and shared by reference.
const QList<int>& NotificationService::allPrayerBlockIds() {
    static const QList<int> ids = [] {
        QList<int> all;
        for (int d = 0; d < kMaxDays; ++d) {
            for (PrayerName slot : kAllPrayerNames) {
                all << adhanId(d, slot) << preAdhanId(d, slot) << iqamahId(d, slot);
            }
            all << firstFajrId(d);
        }
        return all;
    }();
    return ids;
}

// Only adhan and iqamah alerts hide by themselves; other prefixes get no time-out. A setting of 5
// gives 300000 milliseconds. The widening to qint64 comes before the multiplication, so a large
// setting cannot overflow an int.
std::optional<qint64> NotificationService::androidTimeoutAfterFor(const QString& prefix) {
    if (alertAutoHideMinutes < 1) return std::nullopt;
    if (prefix == kAdhanPrefix || prefix == kIqamahPrefix) return qint64(alertAutoHideMinutes) * 60000;
    return std::nullopt;
}

// Picks the short replacement in order of precedence: the sound's own cut version, then the Friday
// one, then the one of the prayer. The name has no extension; notificationDetails adds it. Shurouq
// shares the dhuhr sound.
QString NotificationService::iosAdhanShortSoundFor(PrayerName slot, bool friday, const AdhanSoundOption& sound) {
    if (sound.cutSoundName && !sound.cutSoundName->isEmpty()) return *sound.cutSoundName;
    if (friday) return QStringLiteral("on_prayer_jumaa");
    switch (slot) {
    case PrayerName::fajr:
        return QStringLiteral("on_prayer_fajr");
    case PrayerName::asr:
        return QStringLiteral("on_prayer_asr");
    case PrayerName::maghrib:
        return QStringLiteral("on_prayer_maghrib");
    case PrayerName::isha:
        return QStringLiteral("on_prayer_isha");
    case PrayerName::shurouq:
    case PrayerName::dhuhr:
        return QStringLiteral("on_prayer_dhuhr");
    }
    // Reached only by a value outside the enum; it keeps the function from ending without a
    // result.
    return QStringLiteral("on_prayer_dhuhr");
}

// Ranks by weighted distance from now, cuts to the budget, then reorders by time. With a budget of
// 1, an adhan in 3 hours (10800) beats a reminder in 1 hour (3600 * 4 = 14400), although the
// reminder comes sooner.
QList<PlannedAlert> NotificationService::planPrayerAlerts(const QList<PlannedAlert>& entries, int budget,
                                                          const QDateTime& now) {
    if (budget < 1 || entries.isEmpty()) return {};
    // Reminders around a prayer weigh four times their distance, so the
    // budget goes to the adhans first.
    const auto claim = [&now](const PlannedAlert& e) {
        const qint64 seconds = now.secsTo(e.at);
        return e.isAdhan ? seconds : seconds * 4;
    };
    // Sorting works on a copy, as the caller's entries must stay untouched. Equal claims go to the
    // earlier instant, and full ties keep their input order, so the same input gives the same
    // choice.
    QList<PlannedAlert> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const PlannedAlert& a, const PlannedAlert& b) {
        const qint64 ca = claim(a);
        const qint64 cb = claim(b);
        if (ca != cb) return ca < cb;
        return a.at < b.at;
    });
    // The cut must come between the two sorts: before it the order is by importance, after it by
    // time. Sorting by time first would drop alerts by date alone.
    if (sorted.size() > budget) sorted.resize(budget);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PlannedAlert& a, const PlannedAlert& b) { return a.at > b.at; });
    return sorted;
}

NotificationRequest NotificationService::notificationDetails(const AlertPlan& alert, bool exact) {
    NotificationRequest r;
    r.id = alert.id;
    r.title = alert.title;
    r.body = alert.body;
    r.at = alert.at.toLocalTime();
    const QString& prefix = alert.channelPrefix;
    // The channel id depends on the sound: a silent alert goes to the prefix plus "silent", one
    // without a named sound to the bare prefix, and any other to the prefix plus the sound name.
    // Alerts with different sounds thus land in different channels.
    if (!alert.playSound) {
        r.channelId = prefix + QStringLiteral("silent");
        r.channelName =
            NotificationCopy::channelSilent(alert.channelName.value_or(NotificationCopy::channelPrayerTimes()));
    } else if (!alert.soundResource) {
        r.channelId = prefix;
        r.channelName = NotificationCopy::channelPrayerTimes();
    } else {
        r.channelId = prefix + *alert.soundResource;
        r.channelName = alert.channelName.value_or(NotificationCopy::channelAdhkar());
    }
    if (prefix == kAdhanPrefix)
        r.channelDescription = NotificationCopy::channelAdhanDescription();
    else if (prefix == kPreAdhanPrefix)
        r.channelDescription = NotificationCopy::channelPreAdhanDescription();
    else if (prefix == kIqamahPrefix)
        r.channelDescription = NotificationCopy::channelIqamaDescription();
    r.soundResource = alert.soundResource;
    if (alert.soundResource) r.androidSound = *alert.soundResource + QStringLiteral(".mp3");
    // The short adhan sound wins over the full one. Without it, a sound is named only if the alert
    // is audible.
    if (alert.iosAdhanShortSound)
        r.iosSound = *alert.iosAdhanShortSound + QStringLiteral(".caf");
    else if (alert.playSound && alert.soundResource)
        r.iosSound = *alert.soundResource + QStringLiteral(".caf");
    r.playSound = alert.playSound;
    r.alarmClass = alert.alarmClass;
    r.interruption = alert.interruption;
    r.iosAdhanShortSound = alert.iosAdhanShortSound;
    r.iosSilentInForeground = alert.iosSilentInForeground;
    r.raisedInApp = alert.raisedInApp;
    r.timeoutMs = androidTimeoutAfterFor(prefix);
    r.exact = exact;
    return r;
}

// Asks the scheduler once and keeps the answer, so a pass with many alerts does not repeat the
// question for each. The next prayer pass clears it, which lets a changed permission take effect.
QCoro::Task<bool> NotificationService::exactScheduleMode() {
    if (!m_canScheduleExact) m_canScheduleExact = co_await canScheduleExactNotifications();
    co_return m_canScheduleExact.value_or(true);
}

QCoro::Task<bool> NotificationService::canScheduleExactNotifications() {
    try {
        co_return co_await m_scheduler->canScheduleExact();
    } catch (...) {
        // A failed question counts as yes and is not tallied, so requests are still made as exact
        // ones.
        co_return true;
    }
}

QCoro::Task<void> NotificationService::scheduleNotification(AlertPlan alert) {
    const QDateTime local = alert.at.toLocalTime();
    // An alert due exactly now is dropped too. The clock is read afresh here, since time may have
    // passed since the plan was made.
    if (local <= Clock::get().now().toLocalTime()) co_return;
    const bool exact = co_await exactScheduleMode();
    try {
        co_await m_scheduler->schedule(notificationDetails(alert, exact));
    } catch (...) {
        // The handler only calls plain functions: co_await is not allowed inside a catch block,
        // and the tally needs the exception that is still being handled.
        noteScheduleFailure(alert, local);
    }
}

QCoro::Task<void> NotificationService::scheduleRepeatingNotification(AlertPlan alert, ReminderRepeat repeat,
                                                                     int intervalMinutes,
                                                                     std::optional<QString> payload) {
    const QDateTime local = alert.at.toLocalTime();
    const bool exact = co_await exactScheduleMode();
    try {
        auto* repeating = dynamic_cast<RepeatingNotificationScheduler*>(m_scheduler.get());
        // Thrown only to reach the handler below, so a scheduler without repeats is counted and
        // reported like any other refusal.
        if (!repeating) throw StateError(QStringLiteral("this scheduler cannot repeat alerts"));
        // Named, not a braced temporary in the co_await: GCC 12 destroys such
        // aggregates twice.
        RepeatingNotificationRequest request;
        request.request = notificationDetails(alert, exact);
        request.repeat = repeat;
        request.intervalMinutes = intervalMinutes;
        request.payload = payload;
        co_await repeating->scheduleRepeating(request);
    } catch (...) {
        noteScheduleFailure(alert, local);
    }
}

// Called inside a catch block: the failure being handled is the one logged.
void NotificationService::noteScheduleFailure(const AlertPlan&, const QDateTime&) {
    // Counts for the whole life of the object, whereas the tally by reason is emptied with each
    // report.
    ++m_failures;
    noteRefused(Refused::schedule);
}

// Called inside a catch block, like noteScheduleFailure.
void NotificationService::noteRefused(Refused kind) {
    // The error text is the key, so hundreds of refusals with one cause collapse into one entry. A
    // reason seen for the first time starts with zero counts.
    RefusedTally& tally = m_refused[errorText(std::current_exception())];
    switch (kind) {
    case Refused::schedule:
        ++tally.schedule;
        break;
    case Refused::cancel:
        ++tally.cancel;
        break;
    case Refused::cancelAll:
    case Refused::probe:
        ++tally.other;
        break;
    }
    // During a prayer pass no timer is needed, as the pass puts the tally in its own line.
    // Otherwise one waiting timer is enough for any number of refusals.
    if (m_inPrayerPass || m_flushPending) return;
    // Everything refused by the work now running (a reminder pass, a
    // probe) is reported together once the event loop takes over again.
    m_flushPending = std::make_shared<bool>(true);
    // The timer may fire after the service is gone. The weak pointer expires together with the
    // object, and the callback then returns before touching any member.
    std::weak_ptr<int> alive = m_alive;
    QTimer::singleShot(0, [this, alive] {
        if (alive.expired()) return;
        flushRefused();
    });
}

// Empties the tally as it reads it, so each refusal is reported once. One entry reads like "12
// requests refused (10 schedule, 2 cancel, 0 other): reason". The error text is filled in last, so
// a percent sign and digit inside it are not taken for a placeholder.
QString NotificationService::takeRefusedSummary() {
    QStringList parts;
    for (auto it = m_refused.cbegin(); it != m_refused.cend(); ++it) {
        const int total = it->schedule + it->cancel + it->other;
        parts << QStringLiteral("%1 requests refused (%2 schedule, %3 cancel, %4 other): %5")
                     .arg(total)
                     .arg(it->schedule)
                     .arg(it->cancel)
                     .arg(it->other)
                     .arg(it.key());
    }
    m_refused.clear();
    return parts.join(QStringLiteral("; "));
}

void NotificationService::flushRefused() {
    // Cleared first so that the next refusal can start a new timer.
    m_flushPending.reset();
    const QString summary = takeRefusedSummary();
    if (!summary.isEmpty()) qDebug().noquote() << QStringLiteral("[NotificationService] ") + summary;
}

QCoro::Task<void> NotificationService::cancel(int id) {
    try {
        co_await m_scheduler->cancel(id);
    } catch (...) {
        ++m_failures;
        noteRefused(Refused::cancel);
    }
}

QCoro::Task<void> NotificationService::cancelAll() {
    try {
        co_await m_scheduler->cancelAll();
    } catch (...) {
        ++m_failures;
        noteRefused(Refused::cancelAll);
    }
    // The mute watch, the background guide and the foreground playback
    // entries exist only on phones.
}

QCoro::Task<std::optional<QSet<int>>> NotificationService::pendingIds() {
    try {
        QSet<int> ids = co_await m_scheduler->pendingIds();
        co_return ids;
    } catch (...) {
        // A failed probe enters the tally but not m_failures, which counts only failed scheduling
        // and cancelling.
        noteRefused(Refused::probe);
    }
    co_return std::nullopt;
}

QCoro::Task<int> NotificationService::schedulePrayerDays(PrayerDaysInput input) {
    // What was refused before this pass is reported on its own first.
    flushRefused();
    // Stays set across every co_await of the pass, so a second pass must not start before this one
    // ends: the first to finish would clear the flag for both. The guard clears it on an exception
    // as well.
    m_inPrayerPass = true;
    const auto passEnd = qScopeGuard([this] { m_inPrayerPass = false; });
    m_adhanCopies.clear();
    m_canScheduleExact.reset();
    // One reading of the clock serves the whole planning step, so all days and slots are judged
    // against the same instant.
    const QDateTime now = Clock::get().now().toLocalTime();
    QList<Candidate> candidates;
    bool keepBlock = false;

    // Writes the id and instant into both halves of the candidate, so the ranked entry and the
    // alert cannot disagree.
    const std::function add = [&candidates](const QDateTime& at, int id, bool isAdhan, AlertPlan alert, bool hasCopy) {
        alert.id = id;
        alert.at = at;
        candidates.append(Candidate{PlannedAlert{at, id, isAdhan}, std::move(alert), hasCopy});
    };
    // An adhan or first-fajr alert: an alarm on the adhan channel, and a long
    // voice gets a short one where the platform cuts long sounds.
    const std::function adhanAlert = [](const NotificationText& text, const std::optional<AdhanSoundOption>& sound,
                                        PrayerName slot, bool friday) {
        AlertPlan alert;
        alert.channelPrefix = kAdhanPrefix;
        alert.channelName = NotificationCopy::channelAdhan();
        alert.title = text.title;
        alert.body = text.body;
        alert.alarmClass = true;
        alert.interruption = InterruptionLevel::timeSensitive;
        alert.setSound(sound);
        alert.raisedInApp = raisedByTheRunningApp(sound);
        if (sound && longSound(*sound)) {
            alert.iosAdhanShortSound = iosAdhanShortSoundFor(slot, friday, *sound);
            alert.iosSilentInForeground = true;
        }
        return alert;
    };

    const auto deviceClock = [&input](const QDateTime& at) {
        return input.cityClockDiffers && input.cityClockDiffers(at);
    };
    // Days past the limit are ignored because their ids would leave the prayer block: day index 13
    // still ends below 113999, while index 14 would start at 114000.
    const int dayCount = std::min<int>(kMaxDays, input.days.size());
    for (int d = 0; d < dayCount; ++d) {
        const PrayerNotificationDay& day = input.days.at(d);
        const QDate date = day.date.date();
        for (PrayerName slot : kAllPrayerNames) {
            const QDateTime t = day.times.timeForPrayer(slot, date);
            // Friday's dhuhr is the jumuah and uses its own switches, minutes and default sounds
            // in place of the dhuhr ones.
            const bool friday = slot == PrayerName::dhuhr && date.dayOfWeek() == Qt::Friday;
            const bool atOn = slot == PrayerName::shurouq ? false
                              : friday                    ? input.jumuahEnabled
                                                          : input.atAdhan.value(slot, false);
            const bool gate = slot == PrayerName::shurouq ? input.sunriseEnabled : atOn;
            // A native alarm replaces the at-adhan alert only, and only if both the prayer and the
            // day have one. The reminders before and after follow gate, which ignores alarms, so
            // they are still planned.
            const bool alarmed = input.alarmPrayers.contains(slot) && input.alarmedDays.contains(d);
            const bool adhanPlanned = atOn && !alarmed;
            const int pre = friday ? input.jumuahPreMinutes : input.preMinutes.value(slot, 0);
            const std::optional<QDateTime> iqamahAt =
                slot != PrayerName::shurouq && input.iqamahFor ? input.iqamahFor(slot, t) : std::nullopt;
            const bool iqamahAlertOn =
                slot == PrayerName::shurouq
                    ? input.afterSunriseMinutes > 0
                    : iqamahAt && (friday ? input.jumuahIqamahAlert : input.iqamahAlerts.value(slot, false));
            // The fallback to the adhan time only fills the value: without an iqamah instant
            // iqamahAlertOn is already false.
            const QDateTime afterAt =
                slot == PrayerName::shurouq ? t.addSecs(60LL * input.afterSunriseMinutes) : iqamahAt.value_or(t);

            // An adhan at 12:00:00 holds the block until 12:05:59; at 12:06:00 old ids may be
            // cancelled again.
            if (adhanPlanned && t <= now && now < t.addSecs(kOnScreenSeconds)) keepBlock = true;

            // Judged by the reminder's own instant. With 15 minutes before a 12:00 prayer, a pass
            // at 11:50 skips the reminder but still plans the adhan.
            if (pre > 0 && gate && t.addSecs(-60LL * pre) > now) {
                AdhanSoundOption sound = input.preSounds.contains(slot) ? input.preSounds.value(slot)
                                                                        : AdhanSounds::beforeDefaultForPrayer(slot);
                // Only the standard dhuhr sound is swapped for the jumuah one; silence or another
                // chosen sound stays as it is.
                if (friday && !sound.isSilent() && sound.soundResource == QStringLiteral("before_prayer_dhuhr")) {
                    sound = AdhanSounds::defaultJumuahPreAthanSound();
                }
                const NotificationText text = NotificationCopy::preAdhan(t, input.cityLabel, pre, slot, deviceClock(t));
                AlertPlan alert;
                alert.channelPrefix = kPreAdhanPrefix;
                alert.channelName = NotificationCopy::channelPreAdhan();
                alert.title = text.title;
                alert.body = text.body;
                alert.interruption = InterruptionLevel::timeSensitive;
                alert.setSound(sound);
                add(t.addSecs(-60LL * pre), preAdhanId(d, slot), false, alert, false);
            }

            if (t > now) {
                // Sunrise borrows the at-adhan id of shurouq, which is free because shurouq never
                // has an adhan. It is not marked as an adhan, so it weighs like a reminder in the
                // budget.
                if (slot == PrayerName::shurouq && input.sunriseEnabled) {
                    const NotificationText text = NotificationCopy::sunrise(t, input.cityLabel, deviceClock(t));
                    AlertPlan alert;
                    alert.channelPrefix = kPreAdhanPrefix;
                    alert.channelName = NotificationCopy::channelPreAdhan();
                    alert.title = text.title;
                    alert.body = text.body;
                    alert.interruption = InterruptionLevel::timeSensitive;
                    std::optional<AdhanSoundOption> sound;
                    if (input.preSounds.contains(slot)) sound = input.preSounds.value(slot);
                    alert.setSound(sound);
                    add(t, adhanId(d, PrayerName::shurouq), false, alert, false);
                } else if (adhanPlanned) {
                    const NotificationText text =
                        NotificationCopy::adhan(input.cityLabel, date, iqamahAt, slot, deviceClock(t));
                    std::optional<AdhanSoundOption> sound;
                    if (input.adhanSounds.contains(slot)) {
                        // The playable sound is settled first, and the Friday variant is derived
                        // from that result. Without a stored choice the sound stays unset and the
                        // channel's default plays.
                        sound = ringableAdhanSound(input.adhanSounds.value(slot), slot);
                        if (friday) sound = AdhanSounds::jumuahAdhanSound(*sound);
                    }
                    add(t, adhanId(d, slot), true, adhanAlert(text, sound, slot, friday), true);
                }
            }

            // Tests its own instant, not the adhan's, so a pass that runs between adhan and iqamah
            // still plans the iqamah alert.
            if (iqamahAlertOn && gate && afterAt > now) {
                AdhanSoundOption sound = input.iqamahSounds.contains(slot) ? input.iqamahSounds.value(slot)
                                                                           : AdhanSounds::afterDefaultForPrayer(slot);
                if (friday && !sound.isSilent() && sound.soundResource == QStringLiteral("after_prayer_dhuhr")) {
                    sound = AdhanSounds::defaultJumuahIqamahSound();
                }
                const int minutes = static_cast<int>(t.secsTo(afterAt) / 60);
                const NotificationText text = NotificationCopy::iqama(input.cityLabel, date, minutes, slot);
                AlertPlan alert;
                alert.channelPrefix = kIqamahPrefix;
                alert.channelName = NotificationCopy::channelIqama();
                alert.title = text.title;
                alert.body = text.body;
                alert.interruption = InterruptionLevel::timeSensitive;
                alert.setSound(sound);
                add(afterAt, iqamahId(d, slot), false, alert, false);
            }
        }

        if (input.firstFajrFor) {
            const std::optional<QDateTime> f = input.firstFajrFor(day);
            const QDateTime fajr = day.times.timeForPrayer(PrayerName::fajr, date);
            // A first fajr at or after fajr itself is ignored. The alert takes fajr's sound and
            // counts as an adhan in the budget.
            if (f && *f < fajr) {
                if (*f <= now && now < f->addSecs(kOnScreenSeconds)) keepBlock = true;
                if (*f > now) {
                    std::optional<AdhanSoundOption> sound;
                    if (input.adhanSounds.contains(PrayerName::fajr)) {
                        sound = ringableAdhanSound(input.adhanSounds.value(PrayerName::fajr), PrayerName::fajr);
                    }
                    const NotificationText text =
                        NotificationCopy::firstFajr(input.cityLabel, fajr, f->secsTo(fajr), deviceClock(*f));
                    add(*f, firstFajrId(d), true, adhanAlert(text, sound, PrayerName::fajr, false), true);
                }
            }
        }
    }

    QList<PlannedAlert> entries;
    // Leads from a chosen id back to its full candidate. This relies on ids being unique within a
    // pass, which day index, slot and family ensure.
    QHash<int, qsizetype> byId;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        entries.append(candidates.at(i).entry);
        byId.insert(candidates.at(i).entry.id, i);
    }
    const QList<PlannedAlert> chosen = planPrayerAlerts(entries, input.budget, now);
    QSet<int> chosenIds;
    for (const PlannedAlert& e : chosen) chosenIds.insert(e.id);

    co_await prunePrayerBlock(keepBlock, chosenIds);
    co_await scheduleHorizonMaintenanceReminder(chosen);

    int adhans = 0;
    for (const PlannedAlert& e : chosen) {
        const Candidate& c = candidates.at(byId.value(e.id));
        co_await scheduleNotification(c.alert);
        // Stored even if scheduling was refused, as scheduleNotification swallows the failure; the
        // texts describe the plan, not what the system accepted.
        if (c.hasCopy) m_adhanCopies.insert(e.at, AdhanCopy{c.alert.body, e.id, c.alert.title});
        if (e.isAdhan) ++adhans;
    }

    QList<PlannedAlert> ascending = chosen;
    // The choice arrives latest first, but plannedAlertsIntact and diagnostics take the first
    // entries as the next ones due, so the stored plan must run forward in time.
    std::stable_sort(ascending.begin(), ascending.end(),
                     [](const PlannedAlert& a, const PlannedAlert& b) { return a.at < b.at; });
    m_plannedAlerts = ascending;
    m_hasPlanned = true;

    QString line = QStringLiteral("[NotificationService] scheduled %1 of %2 prayer alerts (%3 adhans)")
                       .arg(chosen.size())
                       .arg(candidates.size())
                       .arg(adhans);
    const QString refused = takeRefusedSummary();
    if (!refused.isEmpty()) line += QStringLiteral("; ") + refused;
    qDebug().noquote() << line;
    co_return static_cast<int>(chosen.size());
}

QCoro::Task<void> NotificationService::prunePrayerBlock(bool keep, QSet<int> chosen) {
    // An adhan alert may be on screen right now; cancelling its id would
    // take it away mid-adhan.
    if (keep) co_return;
    for (int id : allPrayerBlockIds()) {
        if (!chosen.contains(id)) co_await cancel(id);
    }
}

// Plans a notice for the evening before the planned alerts run out. The end is measured by the
// last adhan, or by the last alert of any kind if no adhan was chosen. Its id lies outside the
// prayer block, so pruning does not touch it and this method must cancel it itself.
QCoro::Task<void> NotificationService::scheduleHorizonMaintenanceReminder(QList<PlannedAlert> chosen) {
    QList<PlannedAlert> base;
    for (const PlannedAlert& e : chosen) {
        if (e.isAdhan) base.append(e);
    }
    if (base.isEmpty()) base = chosen;
    if (base.isEmpty()) {
        co_await cancel(kHorizonReminderId);
        co_return;
    }
    QDateTime last = base.first().at;
    for (const PlannedAlert& e : base) last = std::max(last, e.at);
    last = last.toLocalTime();
    QDateTime renew(last.date(), QTime(19, 30));
    // The notice has to come before the last alert. If that is at 20:15, 19:30 of the same day
    // fits; if it is at 18:50, the notice moves to 19:30 of the day before.
    if (renew >= last) renew = QDateTime(last.date().addDays(-1), QTime(19, 30));
    // With that moment already gone, the notice of an earlier pass is removed, so it cannot
    // announce an outdated end.
    if (renew <= Clock::get().now()) {
        co_await cancel(kHorizonReminderId);
        co_return;
    }
    const NotificationText text = NotificationCopy::renew(renew, last);
    const AdhanSoundOption sound = AdhanSounds::defaultGeneralNotificationSound();
    AlertPlan alert;
    alert.channelPrefix = kReminderPrefix;
    alert.channelName = NotificationCopy::channelGeneral();
    alert.id = kHorizonReminderId;
    alert.at = renew;
    alert.title = text.title;
    alert.body = text.body;
    alert.soundResource = sound.soundResource;
    alert.playSound = !sound.isSilent();
    co_await scheduleNotification(alert);
}

QCoro::Task<bool> NotificationService::plannedAlertsIntact() {
    if (!m_hasPlanned) co_return true;
    // Leaves out alerts due within five seconds, which might be delivered while the probe is
    // running and then look missing.
    const QDateTime limit = Clock::get().now().addSecs(5);
    QList<PlannedAlert> upcoming;
    for (const PlannedAlert& e : m_plannedAlerts) {
        if (e.at > limit) upcoming.append(e);
    }
    // A plan whose alerts have all passed counts as not intact, while a plan that was empty from
    // the start counts as intact.
    if (upcoming.isEmpty()) co_return m_plannedAlerts.isEmpty();
    const std::optional<QSet<int>> pending = co_await pendingIds();
    // Without an answer from the system nothing can be told to be missing.
    if (!pending) co_return true;
    // Only the next three are compared, which works because the plan is stored in ascending order.
    // One missing id is enough for a no.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, upcoming.size()); ++i) {
        if (!pending->contains(upcoming.at(i).id)) co_return false;
    }
    co_return true;
}

// ----- the service's other surface

QCoro::Task<void> NotificationService::init() { co_return; }

QCoro::Task<std::optional<bool>> NotificationService::osNotificationsEnabled() {
    co_await init();
    // The desktop asks no permission: alerts reach the user wherever its
    // notification service runs. Without one nothing can be told.
    if (m_scheduler->canShow()) co_return true;
    co_return std::nullopt;
}

QCoro::Task<bool> NotificationService::requestPermissionsAndReport() { co_return m_scheduler->canShow(); }

QCoro::Task<int> NotificationService::deleteSupersededChannels() { co_return 0; }

QCoro::Task<void> NotificationService::sweepLegacyNotificationIds() {
    for (int d = 0; d < kMaxDays; ++d) {
        // Covers three ids per day and slot: day 2 with slot 3 gives 2003, 2103 and 2203. These
        // stay far below the present prayer block, so current alerts are not hit.
        for (int p = 0; p < 6; ++p) {
            const int base = 1000 * d + p;
            co_await cancel(base);
            co_await cancel(base + 100);
            co_await cancel(base + 200);
        }
    }
    static const std::pair<int, int> ranges[] = {{9400, 10099}, {9520, 9543}, {9600, 9604}, {9700, 9779}, {9800, 9839}};
    for (const auto& [first, last] : ranges) {
        // Both ends of a range are included. Each cancel catches its own failure, so one refusal
        // does not end the sweep.
        for (int id = first; id <= last; ++id) co_await cancel(id);
    }
}

QCoro::Task<void> NotificationService::routeLaunchTap() { co_return; }

QCoro::Task<QString> NotificationService::diagnostics() {
    try {
        const std::optional<QSet<int>> probed = co_await pendingIds();
        // A failed probe is shown as an empty set: the line then says pending=0 and marks the
        // listed alerts MISSING.
        const QSet<int> pending = probed.value_or(QSet<int>{});
        int prayer = 0;
        for (int id : pending) {
            if (isPrayerBlockId(id)) ++prayer;
        }
        const int other = static_cast<int>(pending.size()) - prayer;
        const QDateTime now = Clock::get().now();
        QList<PlannedAlert> upcoming;
        for (const PlannedAlert& e : m_plannedAlerts) {
            if (e.at > now) upcoming.append(e);
        }
        // Gives day/month and a padded local time, such as 7/3 05:09.
        const std::function stamp = [](const QDateTime& at) {
            const QDateTime local = at.toLocalTime();
            return QStringLiteral("%1/%2 %3:%4")
                .arg(local.date().day())
                .arg(local.date().month())
                .arg(local.time().hour(), 2, 10, QLatin1Char('0'))
                .arg(local.time().minute(), 2, 10, QLatin1Char('0'));
        };
        QStringList next;
        for (qsizetype i = 0; i < std::min<qsizetype>(4, upcoming.size()); ++i) {
            const PlannedAlert& e = upcoming.at(i);
            next << QString::number(e.id) + QLatin1Char('@') + stamp(e.at) +
                        (pending.contains(e.id) ? QString() : QStringLiteral(" MISSING"));
        }
        int adhans = 0;
        QString until = QStringLiteral("-");
        for (const PlannedAlert& e : upcoming) {
            if (!e.isAdhan) continue;
            ++adhans;
            // Overwritten on each turn, so it ends as the time of the last upcoming adhan, because
            // the plan runs forward in time.
            until = stamp(e.at);
        }
        const std::optional<bool> os = co_await osNotificationsEnabled();
        const bool exact = co_await canScheduleExactNotifications();
        const QString osText = !os ? QStringLiteral("null") : (*os ? QStringLiteral("true") : QStringLiteral("false"));
        // The arguments fill the lowest free number first, so their order must match the
        // placeholders. Texts passed together in one arg call are not searched for placeholders
        // again.
        QString line = QStringLiteral("pending=%1 prayer=%2 other=%3 adhans=%4 until=%5 next=[%6] failures=%7 "
                                      "cacheDropped=%8 os=%9 exact=%10")
                           .arg(pending.size())
                           .arg(prayer)
                           .arg(other)
                           .arg(adhans)
                           .arg(until, next.join(QStringLiteral(", ")))
                           .arg(m_failures)
                           .arg(m_cacheDropped)
                           .arg(osText, exact ? QStringLiteral("true") : QStringLiteral("false"));
        co_return line;
    } catch (...) {
        co_return QStringLiteral("diagnostics failed: ") + errorText(std::current_exception());
    }
}
