#pragma once

#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"
#include "platform/prayer_calc/prayer_calculator.h"

#include <optional>

// "HH:mm" of the instant on the computer's clock, Western digits.
QString fmtHm(const QDateTime& instant);

// One computed day for a city outside the stored tables. The times are clock
// times of the computer's own zone whatever the city's zone; the offsets are
// carried in the record, not added to the strings. Empty without
// coordinates (given, or from coordinatesForCity), for a date that does not
// exist, or where the sun does not rise or set that day.
std::optional<PrayerTimeModel> computePrayerTimesWithAdhan(const QString& methodId, const CityModel& city,
                                                           std::optional<GeoCoordinates> coordinates, int day,
                                                           int month, const PrayerOffsets& offsets, int year);
