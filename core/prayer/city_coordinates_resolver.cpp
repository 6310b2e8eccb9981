/*
 * Finds a city's coordinates from sources asked in a fixed order, stopping at the first that
 * answers. resolve() goes through coordinatesForCity() first, then its cache, then
 * fromPreference(); the last two use the upper-cased code as key.
 */
#include "core/prayer/city_coordinates_resolver.h"
#include "platform/base/copy_of.h"

#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <cmath>

namespace {

std::optional<GeoCoordinates> correction(const QString& upperCode) {
    if (upperCode == QLatin1String("TR.ADAPAZARI")) return GeoCoordinates{40.7769, 30.4036};
    return std::nullopt;
}

}  // namespace

std::optional<GeoCoordinates> coordinatesForCity(const CityModel& city) {
    if (city.hasCoordinates()) return GeoCoordinates{*city.lat, *city.lng};
    return correction(city.cityCode.toUpper());
}

CityCoordinatesResolver::CityCoordinatesResolver(Preferences* preferences) : m_preferences(preferences) {}

// The city is taken by value so that the coroutine's frame owns it.
QCoro::Task<std::optional<GeoCoordinates>> CityCoordinatesResolver::resolve(CityModel city) {
    if (auto own = coordinatesForCity(city)) co_return own;
    const QString code = city.cityCode.toUpper();
    if (auto cached = m_cache.find(code); cached != m_cache.end()) co_return copyOf(*cached);
    auto stored = fromPreference(code);
    // A miss is not cached, so a preference stored later is still found by the next call.
    if (stored) m_cache.insert(code, *stored);
    co_return stored;
}

std::optional<GeoCoordinates> CityCoordinatesResolver::fromPreference(const QString& code) {
    Preferences& prefs = m_preferences ? *m_preferences : Preferences::instance();
    const QString key = QStringLiteral("city_coords_v1_") + code;
    // A value of another type is as unusable as a malformed string.
    if (prefs.typeOf(key) != Preferences::Type::string) return std::nullopt;
    const QStringList parts = prefs::readString(prefs, key).value_or(QString()).split(QLatin1Char(','));
    // "40.77,30.40" gives two parts; decimal commas, as in "40,77,30,40", give four and are
    // refused.
    if (parts.size() != 2) return std::nullopt;
    bool latOk = false;
    bool lngOk = false;
    const double lat = parts[0].trimmed().toDouble(&latOk);
    const double lng = parts[1].trimmed().toDouble(&lngOk);
    if (!latOk || !lngOk || !std::isfinite(lat) || !std::isfinite(lng)) return std::nullopt;
    return GeoCoordinates{lat, lng};
}
