#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class MoCatalog;

// Arabic names of the world's cities from a desktop location list (an XML
// tree of regions, countries, states and cities, each city with an English
// name, an optional translation context and its position) and the Arabic
// catalogue of its translations. A city of our list takes a name only from a
// listed city of the same country and the same name (accents and case
// aside) that lies within 25 km of it.
class WorldCityNames {
public:
    static constexpr double kMatchKm = 25.0;

    // Throws std::runtime_error on unreadable input.
    static WorldCityNames read(const QString& locationsXml, const QString& arabicMo);
    static WorldCityNames parse(const QByteArray& locationsXml, const MoCatalog& arabic);

    // The Arabic name of the city `englishName` at (lat, lng) in one of
    // `countries` (ISO codes), or an empty string.
    QString arabicName(const QStringList& countries, const QString& englishName, double lat, double lng) const;
    int size() const { return m_count; }

    // Adds one city; a name without Arabic letters is no translation and is
    // skipped, as is a city without a country or an English name.
    void add(const QString& country, const QString& englishName, double lat, double lng, const QString& arabic);

private:
    struct City {
        double lat;
        double lng;
        QString arabic;
    };
    // By country code and folded English name.
    QHash<QString, std::vector<City>> m_cities;
    int m_count = 0;
};

// Lower case letters and digits only, accents and parenthesised remarks
// dropped: how English place names of two lists are compared.
QString foldedPlaceName(const QString& name);

// The great-circle distance in kilometres.
double kmBetween(double lat1, double lng1, double lat2, double lng2);
