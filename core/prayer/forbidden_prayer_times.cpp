/*
 * Builds a day's three periods from instants that already carry the model's offsets, so correcting
 * a slot also moves every period edge taken from it, as dhuhr does for both ends of zenith.
 */
#include "core/prayer/forbidden_prayer_times.h"

QList<ForbiddenPeriod> ForbiddenPrayerTimes::of(const PrayerTimeModel& model, const QDate& date) {
    const QDateTime dhuhr = model.timeForPrayer(PrayerName::dhuhr, date);
    return {
        {ForbiddenPeriodKind::fromFajr, model.timeForPrayer(PrayerName::fajr, date),
         model.timeForPrayer(PrayerName::shurouq, date).addSecs(20 * 60)},
        {ForbiddenPeriodKind::zenith, dhuhr.addSecs(-10 * 60), dhuhr},
        {ForbiddenPeriodKind::fromAsr, model.timeForPrayer(PrayerName::asr, date),
         model.timeForPrayer(PrayerName::maghrib, date)},
    };
}
