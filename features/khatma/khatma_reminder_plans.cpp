/*
 * Turns the stored reading plans into dated reminders. reminderDays loads the active plans, drops
 * those without a reminder mode, then walks the coming days plan by plan: khatmaReminderFireTime
 * decides the moment and text words the body. A day without a moment keeps an empty slot, so the
 * position inside a KhatmaReminderDays is the offset from today. Plans, ward labels, prayer times
 * and language come in through the constructor, and nothing is remembered between two calls.
 */
#include "features/khatma/khatma_reminder_plans.h"

#include "core/notifications/reminders/reminder_planner.h"
#include "core/khatma/khatma_progress.h"
#include "data/khatma/khatma_repository.h"
#include "features/khatma/khatma_plan_service.h"

namespace {

PrayerName prayerOf(KhatmaReminderPrayer prayer) {
    switch (prayer) {
    case KhatmaReminderPrayer::fajr:
        return PrayerName::fajr;
    case KhatmaReminderPrayer::dhuhr:
        return PrayerName::dhuhr;
    case KhatmaReminderPrayer::asr:
        return PrayerName::asr;
    case KhatmaReminderPrayer::maghrib:
        return PrayerName::maghrib;
    case KhatmaReminderPrayer::isha:
        return PrayerName::isha;
    }
    // Reached when the value matches no enumerator, which a cast from a number can produce.
    return PrayerName::fajr;
}

std::optional<QDateTime> fixedTime(const std::optional<QString>& text, QDate day) {
    if (!text || text->isEmpty()) return std::nullopt;
    const QStringList parts = text->split(u':');
    bool ok = false;
    int hour = parts.value(0).toInt(&ok);
    if (!ok) hour = 20;
    // Without a minute part `ok` still holds the hour's outcome, which does no harm because the
    // minute is 0 either way: "x" gives 20:00. Parts after the second are ignored, so "21:05:30"
    // gives 21:05.
    int minute = parts.size() > 1 ? parts.at(1).toInt(&ok) : 0;
    if (!ok) minute = 0;
    const QTime at(hour, minute);
    if (!at.isValid()) return std::nullopt;  // "25:00" names no time of day
    return QDateTime(day, at);
}

}  // namespace

std::optional<QDateTime> khatmaReminderFireTime(QDate day, const KhatmaModel& plan,
                                                const std::optional<PrayerTimeModel>& prayerTimes) {
    switch (plan.reminderMode) {
    case KhatmaReminderMode::fixed:
        return fixedTime(plan.reminderTime, day);
    case KhatmaReminderMode::prayer:
        if (!prayerTimes || !plan.reminderPrayer) return std::nullopt;
        // The offset is signed: isha at 19:40 with -5 fires at 19:35. Widening before the
        // multiplication keeps a large offset from overflowing int.
        return prayerTimes->timeForPrayer(prayerOf(*plan.reminderPrayer), day)
            .addSecs(qint64(plan.reminderOffsetMinutes) * 60);
    case KhatmaReminderMode::none:
        break;
    }
    return std::nullopt;
}

KhatmaReminderPlans::KhatmaReminderPlans(std::shared_ptr<KhatmaRepository> store,
                                         std::shared_ptr<KhatmaPlanService> plans, PrayerDay prayerDay,
                                         std::function<bool()> english)
    : m_store(std::move(store)), m_plans(std::move(plans)), m_prayerDay(std::move(prayerDay)),
      m_english(std::move(english)) {}

// A missing label and an empty one both lead to the general sentence, which is how reminderDays
// words the days after today.
QString KhatmaReminderPlans::text(bool english, const QString& title, const std::optional<QString>& wardLabel) {
    if (wardLabel && !wardLabel->isEmpty())
        return english ? QStringLiteral("Today's reading from \"") + title + QStringLiteral("\": ") + *wardLabel + u'.'
                       : QStringLiteral("قراءة اليوم من «") + title + QStringLiteral("»: ") + *wardLabel + u'.';
    return english ? QStringLiteral("You have not finished today's reading from \"") + title + QStringLiteral("\" yet.")
                   : QStringLiteral("لم تُكمل قراءة اليوم من «") + title + QStringLiteral("» بعد.");
}

QCoro::Task<QList<KhatmaReminderDays>> KhatmaReminderPlans::reminderDays(QDate today) {
    QList<KhatmaModel> plans;
    // Filtering before the cap below means that plans without a reminder use up none of its
    // places.
    for (const KhatmaModel& plan : co_await m_store->getActiveKhatmas())
        if (plan.reminderMode != KhatmaReminderMode::none) plans.append(plan);
    // Read once per run, so the titles and bodies of one result share a language. An unset
    // callback means Arabic.
    const bool english = m_english && m_english();
    const QString title = english ? QStringLiteral("Khatma reminder") : QStringLiteral("تذكير الختمة");
    const QString todayKey = khatmaDateKey(today);

    QList<KhatmaReminderDays> result;
    for (const KhatmaModel& plan : plans) {
        if (result.size() >= ReminderPlanner::kKhatmaMaxPlans) break;
        std::optional<QString> label;
        if (const auto current = plan.currentWard()) label = co_await m_plans->wardLabel(plan, *current);
        KhatmaReminderDays days;
        for (int d = 0; d < ReminderPlanner::kKhatmaDays; ++d) {
            const QDate day = today.addDays(d);
            // A completed entry empties slot 0 alone; the following days are still planned.
            if (d == 0) {
                const auto entry = co_await m_store->getDayEntry(plan.id, todayKey);
                if (entry && entry->isCompleted) continue;
            }
            std::optional<PrayerTimeModel> times;
            // Without a callback `times` stays empty: prayer plans then get no moment, while fixed
            // ones still do.
            if (m_prayerDay) times = co_await m_prayerDay(day);
            const auto at = khatmaReminderFireTime(day, plan, times);
            if (!at) continue;
            days[d] = KhatmaReminder{*at, title, text(english, plan.title, d == 0 ? label : std::nullopt)};
        }
        // Appended even when no slot was filled, so such a plan also counts towards the cap.
        result.append(days);
    }
    co_return result;
}
