#include "features/prayer_times/prayer_times_source.h"

#include "core/services/registry.h"
#include "data/prayer/prayer_times_repository.h"

#include <utility>

RepositoryPrayerTimesSource::RepositoryPrayerTimesSource(std::shared_ptr<PrayerTimesRepository> repository)
    : m_repository(std::move(repository)) {}

PrayerTimesRepository& RepositoryPrayerTimesSource::repository() {
    if (!m_repository) m_repository = Registry::instance().findShared<PrayerTimesRepository>();
    return *m_repository;
}

QCoro::Task<std::optional<PrayerTimeModel>> RepositoryPrayerTimesSource::dayFor(qint64 cityId, QDate date) {
    return repository().getPrayerTimesForDate(cityId, date.day(), date.month(), date.year());
}

QCoro::Task<QList<PrayerTimeModel>> RepositoryPrayerTimesSource::monthFor(qint64 cityId, int month, int year) {
    return repository().getPrayerTimesForMonth(cityId, month, year);
}

QCoro::Task<std::optional<CityModel>> RepositoryPrayerTimesSource::savedCity() { return repository().getSavedCity(); }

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

QCoro::Task<std::optional<CityModel>> RepositoryPrayerTimesSource::findNearestCity(
    std::optional<QString> countryCode, bool requirePrayerRows, double latitude, double longitude,
    std::optional<QString> excludeCountryCode) {
    return repository().findNearestCity(std::move(countryCode), requirePrayerRows, latitude, longitude,
                                        std::move(excludeCountryCode));
}

QCoro::Task<CityModel> RepositoryPrayerTimesSource::normalizeMushafSelection(CityModel city) {
    return repository().normalizeMushafSelection(std::move(city));
}
