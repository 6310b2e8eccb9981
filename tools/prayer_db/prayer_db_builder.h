#pragma once

#include <QString>

// Writes the shipped prayer database ("tawkit.db": tables `cities` and
// `prayer_times`) and the Arabic city-name supplement from the public city
// list. The city list stores coordinates without their signs, so each
// city's hemisphere is recovered from a second, signed list of places of the
// same country: of the (at most four) sign choices, the one nearest to a
// known place of that country wins.
struct PrayerDbInputs {
    QString citiesDb;       // the public city list (SQLite)
    QString locationsXml;   // signed reference places, grouped by country
    QString extraNamesJson; // Arabic names we keep ourselves, by city code (optional)
    QString outputDb;       // the database to write
    QString supplementOut;  // the supplement JSON to write (optional)
};

struct PrayerDbResult {
    bool rebuilt = false;  // false: the output already matched its inputs
    int cities = 0;
    int arabicNames = 0;
};

// Throws std::runtime_error with a readable message on bad input. The output
// is written beside itself and renamed into place, so a failed run leaves
// the previous database intact.
PrayerDbResult buildPrayerDatabase(const PrayerDbInputs& inputs);

// "<CC>.<NAME>" from a country code and an English place name: parenthesised
// remarks dropped, accents folded, every other non-alphanumeric run made one
// underscore, upper case.
QString cityCodeFor(const QString& countryCode, const QString& englishName);
