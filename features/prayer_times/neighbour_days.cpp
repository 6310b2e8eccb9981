/*
 * Picks the prayers on either side of now from today's record and whichever neighbours are held.
 * It answers at once and asks for a missing neighbour through the callback; after keep() stores
 * the reply, a later call can use it. Keys of generation and date make old records and requests
 * stale without clearing them.
 */
#include "features/prayer_times/neighbour_days.h"

#include <QList>

NeighbourDays::Nearest NeighbourDays::around(const PrayerTimeModel& today, const QDateTime& now, int generation,
                                             const Fetch& fetch) {
    const QDate date = now.date();
    QList<Prayer> candidates;
    bool straddles = false;
    const auto add = [&](const PrayerTimeModel& record, const QDate& recordDate) {
        for (const PrayerName prayer : kFivePrayerNames) {
            candidates.append({prayer, record.timeForPrayer(prayer, recordDate), recordDate});
            if (record.dayShiftOf(prayer) != 0) straddles = true;
        }
    };
    add(today, date);
    const Key yesterdayKey{generation, date.addDays(-1)};
    const Key tomorrowKey{generation, date.addDays(1)};
    // Also true when the answer was a day without times, so such a day is not asked for again.
    const bool haveYesterday = m_yesterday && m_yesterday->first == yesterdayKey;
    const bool haveTomorrow = m_tomorrow && m_tomorrow->first == tomorrowKey;
    if (haveYesterday && m_yesterday->second) add(*m_yesterday->second, yesterdayKey.second);
    if (haveTomorrow && m_tomorrow->second) add(*m_tomorrow->second, tomorrowKey.second);

    Nearest nearest;
    for (const Prayer& c : candidates) {
        // A prayer exactly at now counts as the previous one.
        if (c.at > now) {
            if (!nearest.next || c.at < nearest.next->at) nearest.next = c;
        } else if (!nearest.previous || c.at > nearest.previous->at) {
            nearest.previous = c;
        }
    }
    // Before fajr the previous prayer is yesterday's isha; after isha the
    // next is tomorrow's fajr.
    if ((!nearest.previous || straddles) && !haveYesterday && m_fetchingYesterday != yesterdayKey) {
        // Marked before the call, so repeated calls while the read is pending do not ask again.
        m_fetchingYesterday = yesterdayKey;
        fetch(yesterdayKey.first, yesterdayKey.second);
    }
    if ((!nearest.next || straddles) && !haveTomorrow && m_fetchingTomorrow != tomorrowKey) {
        m_fetchingTomorrow = tomorrowKey;
        fetch(tomorrowKey.first, tomorrowKey.second);
    }
    return nearest;
}

void NeighbourDays::keep(int generation, QDate date, std::optional<PrayerTimeModel> day, QDate today) {
    auto& kept = date < today ? m_yesterday : m_tomorrow;
    kept = std::make_pair(std::make_pair(generation, date), std::move(day));
}
