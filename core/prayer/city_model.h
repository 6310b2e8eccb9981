#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// One city of the prayer database.
struct CityModel {
    qint64 id = 0;        // row id in `cities`; 0 only for the built-in default
    QString countryCode;  // ISO two letters, upper case
    QString cityCode;     // "<country code>.<name>", as stored
    QString nameAr;
    std::optional<double> lat;
    std::optional<double> lng;

    // From a `cities` row; a mistyped column throws StateError.
    static CityModel fromMap(const QVariantMap& row);
    // Tripoli, used when the database cannot supply it.
    static CityModel builtInDefault();

    bool hasCoordinates() const { return lat.has_value() && lng.has_value(); }
    QString toString() const;  // "CityModel(<cityCode>, <nameAr>)"
    bool operator==(const CityModel&) const = default;
};
