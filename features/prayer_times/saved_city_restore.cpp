/*
 * Traces a stored city choice to a city the repository still has. StoredCityChoice::read gathers
 * the clues from the settings, and restoreSavedCity tries them from strongest to weakest, awaiting
 * the repository at each step and returning at the first match. A match is logged with the clue
 * that led to it. Nothing is written back here, so storing the new code is left to the caller.
 */
#include "features/prayer_times/saved_city_restore.h"

#include "core/qibla/haversine.h"
#include "data/prayer/prayer_times_repository.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/tolerant_read.h"

#include <QDebug>

std::optional<StoredCityChoice> StoredCityChoice::read(Preferences& store) {
    const auto code = prefs::readString(store, QStringLiteral("selected_city_code"));
    if (!code || code->isEmpty()) return std::nullopt;
    StoredCityChoice choice;
    choice.code = *code;
    choice.id = prefs::readInt(store, QStringLiteral("selected_city_id"));
    choice.nameAr = prefs::readString(store, QStringLiteral("selected_city_name_ar")).value_or(QString());
    // If this stays empty, the code's prefix is used, but only with a dot at index 2: DE.MUNICH
    // yields DE.
    choice.countryCode = prefs::readString(store, QStringLiteral("selected_country_code")).value_or(QString());
    // An older profile has no country of its own; the code starts with it.
    if (choice.countryCode.isEmpty() && code->indexOf(QLatin1Char('.')) == 2) choice.countryCode = code->left(2);
    const auto lat = prefs::readDouble(store, QStringLiteral("selected_city_lat"));
    const auto lng = prefs::readDouble(store, QStringLiteral("selected_city_lng"));
    // The coordinates are taken as a pair or not at all.
    if (lat && lng && isUsablePosition(*lat, *lng)) {
        choice.lat = lat;
        choice.lng = lng;
    }
    return choice;
}

namespace {

// An empty stored country rules no city out.
bool sameCountry(const CityModel& city, const StoredCityChoice& choice) {
    return choice.countryCode.isEmpty() || city.countryCode.compare(choice.countryCode, Qt::CaseInsensitive) == 0;
}

void logFound(const StoredCityChoice& choice, const CityModel& city, const char* how) {
    qDebug().noquote() << QStringLiteral("[PrayerTimes] saved city %1 is no longer listed; found as %2 by %3")
                              .arg(choice.code, city.cityCode, QLatin1String(how));
}

}  // namespace

// The choice is taken by value so it survives the awaits; the repository is a reference and must
// outlive the task.
QCoro::Task<std::optional<CityModel>> restoreSavedCity(PrayerTimesRepository& repository, StoredCityChoice choice) {
    if (choice.id && *choice.id > 0) {
        const std::optional<CityModel> city = co_await repository.getCityById(*choice.id);
        if (city && sameCountry(*city, choice)) {
            logFound(choice, *city, "its id");
            co_return city;
        }
    }
    // A name alone is not enough: the same name in another country is a different city.
    if (!choice.nameAr.isEmpty() && !choice.countryCode.isEmpty()) {
        const bool libyan = choice.countryCode.compare(QStringLiteral("LY"), Qt::CaseInsensitive) == 0;
        // Libyan cities are listed apart from the search.
        QList<CityModel> candidates;
        if (libyan)
            candidates = co_await repository.getLibyanCities();
        else
            candidates = co_await repository.searchCities(choice.nameAr);
        for (const CityModel& city : candidates) {
            if (city.nameAr == choice.nameAr && sameCountry(city, choice)) {
                logFound(choice, city, "its name and country");
                co_return city;
            }
        }
    }
    if (choice.lat && choice.lng) {
        const std::optional<QString> country =
            choice.countryCode.isEmpty() ? std::nullopt : std::optional<QString>(choice.countryCode);
        const auto nearest =
            co_await repository.findNearestCity(country, false, *choice.lat, *choice.lng, std::nullopt);
        // The country is not compared again here; the distance decides. A city 11 km off passes
        // the 25 km limit, one 150 km off does not.
        if (nearest && nearest->hasCoordinates() &&
            haversineDistance(*choice.lat, *nearest->lat, *choice.lng, *nearest->lng) <= kSameCityKilometres) {
            logFound(choice, *nearest, "its coordinates");
            co_return nearest;
        }
    }
    qDebug().noquote() << QStringLiteral(
                              "[PrayerTimes] saved city %1 (%2) is not in the city list; it is kept as chosen")
                              .arg(choice.code, choice.label());
    co_return std::nullopt;
}
