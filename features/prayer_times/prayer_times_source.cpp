/*
 * Implements the controller's source by handing calls on to the shared repository, mostly
 * returning the repository's task as it is. The exception is savedCity(), which can recover a city
 * from the stored preferences and write it back.
 */
#include "features/prayer_times/prayer_times_source.h"

#include "core/services/registry.h"
#include "data/prayer/prayer_times_repository.h"
#include "features/prayer_times/saved_city_restore.h"
#include "platform/prefs/preferences.h"

#include <QDebug>

#include <utility>

// Both arguments may be null; their defaults are resolved at use. The preferences are not owned,
// so an object passed in must outlive this source.
RepositoryPrayerTimesSource::RepositoryPrayerTimesSource(std::shared_ptr<PrayerTimesRepository> repository,
                                                         Preferences* preferences)
    : m_repository(std::move(repository)), m_preferences(preferences) {}

PrayerTimesRepository& RepositoryPrayerTimesSource::repository() {
    // Looked up once and then kept, so a repository registered later in its place is not noticed
    // here.
    if (!m_repository) m_repository = Registry::instance().findShared<PrayerTimesRepository>();
    return *m_repository;
}

QCoro::Task<std::optional<PrayerTimeModel>> RepositoryPrayerTimesSource::dayFor(qint64 cityId, QDate date) {
    return repository().getPrayerTimesForDate(cityId, date.day(), date.month(), date.year());
}

QCoro::Task<QList<PrayerTimeModel>> RepositoryPrayerTimesSource::monthFor(qint64 cityId, int month, int year) {
    return repository().getPrayerTimesForMonth(cityId, month, year);
}

// Asks the repository first, then tries to match the choice kept in the preferences to a city. An
// empty result means neither gave one; the default city is left to the caller.
QCoro::Task<std::optional<CityModel>> RepositoryPrayerTimesSource::savedCity() {
    std::optional<CityModel> city = co_await repository().getSavedCity();
    if (city) co_return city;
    // Reached when the repository has no saved city, so a city it does have takes precedence over
    // the preferences.
    const auto choice = StoredCityChoice::read(m_preferences ? *m_preferences : Preferences::instance());
    if (!choice) co_return std::nullopt;
    std::optional<CityModel> found = co_await restoreSavedCity(repository(), *choice);
    if (!found) co_return std::nullopt;
    // Storing is a convenience: if it fails, the city found is still returned for this run, and
    // with nothing saved the next call searches again.
    try {
        // The same place under the list's current code from now on.
        co_await repository().saveSelectedCity(*found);
    } catch (const std::exception& e) {
        qDebug().noquote() << "[PrayerTimes] cannot store the found city:" << e.what();
    }
    co_return found;
}

QCoro::Task<void> RepositoryPrayerTimesSource::saveSelectedCity(CityModel city) {
    return repository().saveSelectedCity(std::move(city));
}

QCoro::Task<CityModel> RepositoryPrayerTimesSource::defaultCity() { return repository().getDefaultCity(); }

QCoro::Task<bool> RepositoryPrayerTimesSource::locationAuto() { return repository().getLocationAuto(); }

QCoro::Task<void> RepositoryPrayerTimesSource::saveLocationAuto(bool value) {
    return repository().saveLocationAuto(value);
}

QCoro::Task<QString> RepositoryPrayerTimesSource::calculationMethod() { return repository().getCalculationMethod(); }

QCoro::Task<void> RepositoryPrayerTimesSource::saveCalculationMethod(QString id) {
    return repository().saveCalculationMethod(std::move(id));
}

QCoro::Task<std::optional<CityModel>>
RepositoryPrayerTimesSource::findNearestCity(std::optional<QString> countryCode, bool requirePrayerRows,
                                             double latitude, double longitude,
                                             std::optional<QString> excludeCountryCode) {
    // Arguments keep their order and meaning; the optional codes are moved because they are not
    // needed here again.
    return repository().findNearestCity(std::move(countryCode), requirePrayerRows, latitude, longitude,
                                        std::move(excludeCountryCode));
}

QCoro::Task<CityModel> RepositoryPrayerTimesSource::normalizeLibyanSelection(CityModel city) {
    return repository().normalizeLibyanSelection(std::move(city));
}
