#pragma once

#include "tools/prayer_db/world_city_names.h"

#include <QByteArray>
#include <QString>

#include <functional>

// Arabic names of the cities that give the world's time zones their names
// ("Asia/Jakarta", "America/Cayenne"): the time-zone table of the system's
// zone database gives each zone's country and principal city position, and
// ICU's locale data its exemplar city in English and in Arabic. A city of
// our list takes such a name on the same terms as a location-list name:
// same country, same English name, within 25 km.
struct ExemplarCity {
    QString english;
    QString arabic;
};
using ExemplarLookup = std::function<ExemplarCity(const QString& zoneId)>;

// ICU's exemplar cities in English and Arabic.
ExemplarCity icuExemplarCity(const QString& zoneId);

// Throws std::runtime_error when the table cannot be read.
WorldCityNames readZoneCityNames(const QString& zoneTab);
// Rows of "CC<TAB>±DDMM±DDDMM<TAB>Zone/Id[<TAB>comment]", '#' comments.
WorldCityNames parseZoneCityNames(const QByteArray& zoneTab, const ExemplarLookup& lookup);

// "+0455-05220" → (4.9167, -52.3333); seconds ("+045500-0522000") too.
// Returns false on a malformed field.
bool parseZoneCoordinates(const QString& field, double& lat, double& lng);
