#include "core/prayer/city_clock.h"

#include <QLocale>
#include <QTimeZone>

#include <cmath>

namespace {

constexpr double kSolarMarginHours = 2.5;

// Hours from a zone's offset to the city's solar time, folded into -12..12.
double hoursFromSolar(int offsetSeconds, double longitude) {
    double d = offsetSeconds / 3600.0 - longitude / 15.0;
    d -= 24.0 * std::round(d / 24.0);
    return std::fabs(d);
}

QList<QByteArray> countryZones(const QString& countryCode) {
    // The program's "UK" is ISO's "GB".
    const QString iso = countryCode == QLatin1String("UK") ? QStringLiteral("GB") : countryCode;
    const QLocale::Territory territory = QLocale::codeToTerritory(iso);
    if (iso.size() != 2 || territory == QLocale::AnyTerritory) return {};
    return QTimeZone::availableTimeZoneIds(territory);
}

}  // namespace

namespace CityClock {

bool differsFromComputer(const CityModel& city, const QDateTime& instant) {
    const QDateTime local = instant.toLocalTime();
    const int here = local.offsetFromUtc();
    // The computer's standard time, summer time being an hour ahead of it.
    const int standard = here - (local.isDaylightTime() ? 3600 : 0);
    const bool nearSolar = !city.lng || hoursFromSolar(standard, *city.lng) <= kSolarMarginHours;
    const QList<QByteArray> zones = countryZones(city.countryCode.toUpper());
    if (zones.isEmpty()) return !nearSolar;
    bool oneOffset = true;
    bool keptThere = false;
    std::optional<int> first;
    for (const QByteArray& id : zones) {
        const QTimeZone zone(id);
        if (!zone.isValid()) continue;
        const int offset = zone.offsetFromUtc(instant);
        if (!first) first = offset;
        oneOffset = oneOffset && offset == *first;
        keptThere = keptThere || offset == here;
    }
    // A country whose every zone keeps one clock: the city keeps it too.
    if (first && oneOffset) return *first != here;
    return !(keptThere && nearSolar);
}

}  // namespace CityClock
