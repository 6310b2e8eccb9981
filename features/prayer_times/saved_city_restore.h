#pragma once

#include "core/prayer/city_model.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

class Preferences;
class PrayerTimesRepository;

// The city the user chose, as the settings keep it. Its code is the key;
// the id, name, country and coordinates are kept beside it so that a code
// a later city list renames or drops can still be traced to the same place.
struct StoredCityChoice {
    QString code;
    std::optional<qint64> id;
    QString nameAr;
    QString countryCode;
    std::optional<double> lat;
    std::optional<double> lng;

    // Nothing when no city was ever chosen.
    static std::optional<StoredCityChoice> read(Preferences& store);
    // What the user sees for the lost choice: its name, else its code.
    QString label() const { return nameAr.isEmpty() ? code : nameAr; }
};

// How far a city may lie from the stored coordinates to count as the same.
inline constexpr double kSameCityKilometres = 25.0;

// Finds the city a stored choice means when its code is not in the list:
// by the stored id (in the same country), then by name and country, then the
// nearest city to the stored coordinates within kSameCityKilometres.
// Nothing when none answers; the caller then never puts another city in
// its place without saying so.
QCoro::Task<std::optional<CityModel>> restoreSavedCity(PrayerTimesRepository& repository, StoredCityChoice choice);
