/*
 * Finds a night's middle and the start of its last third, either forward from a date's maghrib or
 * backward from a date's fajr. Both directions measure elapsed time between two model instants and
 * add a share of it to the maghrib. These points are absent when the night fails the length check,
 * while fajrEndingNight and nightDuration return their results unchecked.
 */
#include "core/prayer/islamic_night_times.h"

using std::chrono::microseconds;

namespace {

constexpr microseconds kMinimumNight = std::chrono::minutes(30);
constexpr microseconds kLongestNight = std::chrono::hours(24);

// Elapsed time, negative when the second instant is the earlier one.
microseconds between(const QDateTime& from, const QDateTime& to) { return std::chrono::milliseconds(from.msecsTo(to)); }

// QDateTime counts milliseconds, so any remaining microseconds are cut here.
QDateTime plus(const QDateTime& t, microseconds d) { return t.addMSecs(d.count() / 1000); }

}  // namespace

QDateTime IslamicNightTimes::fajrEndingNight(const PrayerTimeModel& model, const QDate& date) {
    const QDateTime maghrib = model.timeForPrayer(PrayerName::maghrib, date);
    const QDateTime fajr = model.timeForPrayer(PrayerName::fajr, date);
    // The same row's fajr on the next calendar day: a wall-clock day, so a
    // daylight-saving change that night does not move it by an hour.
    if (fajr < maghrib) return model.timeForPrayer(PrayerName::fajr, date.addDays(1));
    return fajr;
}

microseconds IslamicNightTimes::nightDuration(const PrayerTimeModel& model, const QDate& date) {
    return between(model.timeForPrayer(PrayerName::maghrib, date), fajrEndingNight(model, date));
}

bool IslamicNightTimes::hasSchedulableNight(const PrayerTimeModel& model, const QDate& date) {
    // Cutting to whole minutes leaves the limit intact: 29 min 59 s becomes 29 and fails.
    return std::chrono::duration_cast<std::chrono::minutes>(nightDuration(model, date)) >= kMinimumNight;
}

std::optional<QDateTime> IslamicNightTimes::islamicMidnight(const PrayerTimeModel& model, const QDate& date) {
    if (!hasSchedulableNight(model, date)) return std::nullopt;
    return plus(model.timeForPrayer(PrayerName::maghrib, date), nightDuration(model, date) / 2);
}

std::optional<QDateTime> IslamicNightTimes::lastThirdStart(const PrayerTimeModel& model, const QDate& date) {
    if (!hasSchedulableNight(model, date)) return std::nullopt;
    // Multiplying before dividing keeps precision: 11 h 10 min is 40200 s, two thirds is 26800 s,
    // and 18:10 plus 7 h 26 min 40 s gives 01:36:40.
    return plus(model.timeForPrayer(PrayerName::maghrib, date), nightDuration(model, date) * 2 / 3);
}

std::optional<IslamicNightTimes::Night> IslamicNightTimes::nightEndingOn(const PrayerTimeModel& model,
                                                                         const QDate& date) {
    const QDateTime end = model.timeForPrayer(PrayerName::fajr, date);
    const QDateTime start = model.timeForPrayer(PrayerName::maghrib, date.addDays(-1));
    const microseconds length = between(start, end);
    // A negative length fails the lower limit. The upper one compares the uncut length, so exactly
    // 24 hours passes and anything longer is refused.
    if (std::chrono::duration_cast<std::chrono::minutes>(length) < kMinimumNight || length > kLongestNight)
        return std::nullopt;
    return Night{length, start};
}

std::optional<QDateTime> IslamicNightTimes::midnightOfNightEndingOn(const PrayerTimeModel& model, const QDate& date) {
    const auto night = nightEndingOn(model, date);
    if (!night) return std::nullopt;
    return plus(night->start, night->length / 2);
}

std::optional<QDateTime> IslamicNightTimes::lastThirdStartOfNightEndingOn(const PrayerTimeModel& model,
                                                                          const QDate& date) {
    const auto night = nightEndingOn(model, date);
    if (!night) return std::nullopt;
    return plus(night->start, night->length * 2 / 3);
}
