#pragma once

#include <QString>
#include <QStringList>

// Writes the shipped prayer database ("tawkit.db": tables `cities` and
// `prayer_times`) and the Arabic city-name supplement from the public city
// list. The city list stores coordinates without their signs, so each
// city's position is checked against a dense, signed gazetteer of populated
// places: of the (at most four) sign choices, the one that lands within a few
// kilometres of a place of the same country wins, a place of the same name
// first, then any place. A city that no choice puts near a known place is
// reported; it takes the gazetteer's position when a place of its name is
// there, and is left out otherwise, so no city is ever shipped at a guessed
// position.
struct PrayerDbInputs {
    QString citiesDb;        // the public city list (SQLite)
    QString gazetteerJson;   // signed places: [{"name", "lat", "lng", "country"}, ...]
    QString extraNamesJson;  // Arabic names we keep ourselves, by city code (optional)
    QString fixedCodesJson;  // cities that take a fixed code, see libyan_city_codes.json (optional)
    QString outputDb;        // the database to write
    QString supplementOut;   // the supplement JSON to write (optional)
    // A desktop location list and its Arabic catalogue: Arabic names for
    // cities abroad that the city list gives only in Latin letters
    // (optional, both or neither).
    QString locationsXml;
    QString locationsMo;
    // The zone database's time-zone table ("zone.tab"): with ICU's exemplar
    // cities, Arabic names for the cities that name a time zone, where the
    // location list has none (optional).
    QString zoneTab;
};

struct PrayerDbResult {
    bool rebuilt = false;  // false: the output already matched its inputs
    int cities = 0;
    int arabicNames = 0;
    int worldNames = 0;         // of them, from the location list's catalogue
    int zoneNames = 0;          // of them, ICU's exemplar cities of the time zones
    int fromGazetteer = 0;      // flagged, placed at the gazetteer's place of the same name
    int leftOut = 0;            // flagged, no place of that name either
    int restoredSpellings = 0;  // Latin names given back the letters the list lost
    QStringList flagged;        // one readable line for each flagged city
};

// Throws std::runtime_error with a readable message on bad input. The output
// is written beside itself and renamed into place, so a failed run leaves
// the previous database intact.
PrayerDbResult buildPrayerDatabase(const PrayerDbInputs& inputs);

// "<CC>.<NAME>" from a country code and an English place name: parenthesised
// remarks dropped, accents folded, every other non-alphanumeric run made one
// underscore, upper case.
QString cityCodeFor(const QString& countryCode, const QString& englishName);

// The gazetteer's country codes for a country code of the database: the
// United Kingdom is "UK" here, a few retired codes of the city list stand
// for the countries that followed them, and a country whose overseas parts
// the list files under it takes their codes as well.
QStringList gazetteerCountriesFor(const QString& countryCode);
