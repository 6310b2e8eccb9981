#pragma once

// Days of the hand computation of reference_prayer_times.h read as a user
// sees them: the solar day whose noon falls on a date of some zone's clock,
// and the prayers nearest an instant, whatever the zone. Instants are
// rounded to the minute as the program rounds them (30 seconds and more up).

#include "platform/prayer_calc/test_support/reference_prayer_times.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace reference_prayer_times {

inline qint64 roundedToMinute(double seconds) { return static_cast<qint64>(std::floor((seconds + 30.0) / 60.0)) * 60; }

// The six rounded instants of the solar day computed for a UTC date.
inline std::optional<std::array<qint64, 6>> utcDay(double lat, double lng, const QDate& utcDate, const Parameters& p) {
    const std::array<double, 6> raw = compute(lat, lng, utcDate.year(), utcDate.month(), utcDate.day(), p);
    if (std::isnan(raw[0])) return std::nullopt;
    std::array<qint64, 6> out{};
    for (int i = 0; i < 6; ++i) out[i] = roundedToMinute(raw[i]);
    return out;
}

// The solar day whose noon (before the dhuhr adjustment) falls on `date` of
// the zone's clock.
inline std::optional<std::array<qint64, 6>> dayOfLocalDate(double lat, double lng, const QDate& date,
                                                           const QTimeZone& zone, const Parameters& p) {
    for (int shift = -1; shift <= 1; ++shift) {
        const QDate utcDate = date.addDays(shift);
        const std::array<double, 6> raw = compute(lat, lng, utcDate.year(), utcDate.month(), utcDate.day(), p);
        if (std::isnan(raw[2])) continue;
        const qint64 noon = static_cast<qint64>(std::floor(raw[2] - p.adjustments[2] * 60.0));
        if (QDateTime::fromSecsSinceEpoch(noon, zone).date() == date) return utcDay(lat, lng, utcDate, p);
    }
    return std::nullopt;
}

// The five prayers (slot index 0, 2, 3, 4, 5 of the six) of the solar days
// around a UTC date, as (slot, instant), in increasing order.
inline std::vector<std::pair<int, qint64>> prayersAround(double lat, double lng, const QDate& utcDate,
                                                         const Parameters& p, int days = 3) {
    std::vector<std::pair<int, qint64>> out;
    for (int shift = -days; shift <= days; ++shift) {
        const auto day = utcDay(lat, lng, utcDate.addDays(shift), p);
        if (!day) continue;
        for (int slot : {0, 2, 3, 4, 5}) out.emplace_back(slot, (*day)[slot]);
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

}  // namespace reference_prayer_times
