#pragma once

#include "core/prayer/city_model.h"
#include "platform/prayer_calc/prayer_calculator.h"

#include <qcoro/qcorotask.h>

#include <QHash>

#include <optional>

class Preferences;

// Coordinates from the city itself or the built-in correction table,
// without looking anything up.
std::optional<GeoCoordinates> coordinatesForCity(const CityModel& city);

// Where a city's coordinates come from, first answer wins: the city's own,
// the correction table, this resolver's cache, then the stored preference
// "city_coords_v1_<CODE>" ("<lat>,<lng>", read and never written here),
// which fills the cache. There is no place-name geocoding on this platform.
class CityCoordinatesResolver {
public:
    // `preferences` defaults to the process-wide store.
    explicit CityCoordinatesResolver(Preferences* preferences = nullptr);

    QCoro::Task<std::optional<GeoCoordinates>> resolve(CityModel city);

private:
    std::optional<GeoCoordinates> fromPreference(const QString& code);

    Preferences* m_preferences;
    QHash<QString, GeoCoordinates> m_cache;  // upper-cased city code
};
