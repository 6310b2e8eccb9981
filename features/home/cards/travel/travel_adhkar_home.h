#pragma once

#include "core/prayer/city_model.h"
#include "platform/base/observable.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The city the user counts as home, remembered to tell when they travel.
struct TravelHomeCity {
    qint64 id = 0;
    QString name;
    double lat = 0;
    double lng = 0;

    // None without a city or without both coordinates.
    static std::optional<TravelHomeCity> of(const std::optional<CityModel>& city);
    // None for an empty text or anything but an object with an integer "id",
    // a string "name" and numeric "lat" and "lng"; never throws.
    static std::optional<TravelHomeCity> fromJson(const std::optional<QString>& text);
    // {"id", "name", "lat", "lng"} in that order, compact.
    QString toJson() const;

    bool operator==(const TravelHomeCity&) const = default;
};

// The home city for the whole process, read once from the preferences
// ("adhkar_travel_home_city") and written on every change.
class TravelAdhkarHome {
public:
    static inline const QString kPreferenceKey = QStringLiteral("adhkar_travel_home_city");

    static Observable<std::optional<TravelHomeCity>>& home();
    // Reads the stored city on the first call only; a failing store counts as none.
    static void load();
    // Takes the city (when it has coordinates) as home, then stores it; a
    // failed write keeps the new home in memory.
    static void setHome(const std::optional<CityModel>& city);
    // Takes the city as home only when there is none yet.
    static void learnFrom(const std::optional<CityModel>& city);
    // Forgets the loaded state and the home (tests).
    static void resetForTest();
};

// Great-circle kilometres from home to the city; none when either is unknown.
std::optional<double> travelDistanceKm(const std::optional<TravelHomeCity>& home, const std::optional<CityModel>& city);

// Whether the travel prompt shows: enabled, between 06:00 and 21:59, and 80 km
// or more from home.
bool travelPromptDue(const std::optional<CityModel>& city, bool enabled, const std::optional<TravelHomeCity>& home,
                     const QDateTime& now);

inline constexpr double kTravelPromptMinKm = 80;

// The whole kilometres the prompt shows (tens from 100 km on; halves away
// from zero), with the chosen digits.
QString travelDistanceLabel(double km);
