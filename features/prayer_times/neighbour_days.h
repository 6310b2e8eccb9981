#pragma once

#include "core/constants/prayer_name.h"
#include "core/prayer/prayer_time_model.h"

#include <QDate>
#include <QDateTime>

#include <functional>
#include <optional>
#include <utility>

// The nearest prayers around now, looked for in today's record and in
// yesterday's and tomorrow's. A city far from this computer's zone has a day
// that straddles midnight here: yesterday's asr may still be ahead, or
// tomorrow's fajr come before today's isha. The two neighbours are read
// once per load of today (its generation); a record read for an older load
// is not used.
class NeighbourDays {
public:
    struct Prayer {
        PrayerName prayer;
        QDateTime at;
        QDate day;  // the date of the record it belongs to
    };
    struct Nearest {
        std::optional<Prayer> next;
        std::optional<Prayer> previous;
    };
    // Asked to read the record of `date` for the load `generation`; its
    // answer comes back through keep().
    using Fetch = std::function<void(int generation, QDate date)>;

    // The nearest prayer after now and the latest one before it. Asks
    // `fetch` once per load for a neighbour that may hold one: yesterday
    // while nothing came before now, tomorrow while nothing comes after,
    // both for a day that straddles midnight.
    Nearest around(const PrayerTimeModel& today, const QDateTime& now, int generation, const Fetch& fetch);
    // What the read of `date` for `generation` answered (none for a day
    // without times); `today` tells yesterday from tomorrow.
    void keep(int generation, QDate date, std::optional<PrayerTimeModel> day, QDate today);

private:
    using Key = std::pair<int, QDate>;
    using Kept = std::pair<Key, std::optional<PrayerTimeModel>>;
    std::optional<Kept> m_yesterday;
    std::optional<Kept> m_tomorrow;
    std::optional<Key> m_fetchingYesterday;
    std::optional<Key> m_fetchingTomorrow;
};
