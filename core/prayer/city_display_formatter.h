#pragma once

#include "core/prayer/city_model.h"

#include <QString>
#include <Qt>

#include <optional>

// The name under which a city is shown everywhere (home, settings, picker,
// onboarding, alert texts), the Arabic name of its country, and the writing
// direction of a name. Stored Arabic names may be missing, Latin or a
// placeholder; the rules below pick the best of the stored name, a fixed
// name map, the shipped supplement and the Latin name inside the city code.
// Pure functions of their input and of the loaded supplement.
class CityDisplayFormatter {
public:
    static QString primaryLabel(const CityModel& city);
    // The Arabic country name, or the code upper-cased when the table has none
    // (the United Kingdom is keyed "UK"; "GB" stays "GB").
    static QString countryLabel(const CityModel& city);
    // Right to left as soon as the text holds an Arabic letter.
    static Qt::LayoutDirection directionFor(const QString& text);

    // The built-in name of an upper-cased city code, if it has one.
    static std::optional<QString> builtInArabicName(const QString& cityCode);
    // The Latin name inside a city code: "DZ.EL_BAYADH" gives "El Bayadh".
    static QString cityFromCode(const QString& cityCode);
    // A Latin placeholder cleaned and title-cased: "NEW_YORK_" gives "New York".
    static QString prettifyLatinPlaceholder(const QString& text);
    static bool isArabRegionCountry(const QString& countryCode);
};
