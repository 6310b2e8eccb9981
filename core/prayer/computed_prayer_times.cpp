#include "core/prayer/computed_prayer_times.h"

#include "core/prayer/calculation_methods.h"
#include "core/prayer/city_coordinates_resolver.h"

QString fmtHm(const QDateTime& instant) {
    const QTime t = instant.toLocalTime().time();
    return QStringLiteral("%1:%2").arg(t.hour(), 2, 10, QLatin1Char('0')).arg(t.minute(), 2, 10, QLatin1Char('0'));
}

std::optional<PrayerTimeModel> computePrayerTimesWithDuviz(const QString& methodId, const CityModel& city,
                                                           std::optional<GeoCoordinates> coordinates, int day,
                                                           int month, const PrayerOffsets& offsets, int year) {
    if (!coordinates) coordinates = coordinatesForCity(city);
    if (!coordinates || !QDate(year, month, day).isValid()) return std::nullopt;
    const CalculationParameters parameters =
        parametersForCoordinates(methodId, city.countryCode, coordinates->latitude);
    const auto instants = PrayerCalculator::compute(*coordinates, year, month, day, parameters);
    if (!instants) return std::nullopt;

    PrayerTimeModel m;
    m.month = month;
    m.day = day;
    m.fajr = fmtHm(instants->localTime(PrayerInstants::fajr));
    m.shurouq = fmtHm(instants->localTime(PrayerInstants::sunrise));
    m.dhuhr = fmtHm(instants->localTime(PrayerInstants::dhuhr));
    m.asr = fmtHm(instants->localTime(PrayerInstants::asr));
    m.maghrib = fmtHm(instants->localTime(PrayerInstants::maghrib));
    m.isha = fmtHm(instants->localTime(PrayerInstants::isha));
    m.offsetFajr = offsets.value(offsetKey(PrayerName::fajr), 0);
    m.offsetShurouq = offsets.value(offsetKey(PrayerName::shurouq), 0);
    m.offsetDhuhr = offsets.value(offsetKey(PrayerName::dhuhr), 0);
    m.offsetAsr = offsets.value(offsetKey(PrayerName::asr), 0);
    m.offsetMaghrib = offsets.value(offsetKey(PrayerName::maghrib), 0);
    m.offsetIsha = offsets.value(offsetKey(PrayerName::isha), 0);
    return m;
}
