#pragma once

#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Preferences;
class PrayerTimesRepository;

// What the prayer-times controller reads and writes about days and cities:
// the repository's operations, behind an interface so that the controller's
// timing can be tested with days of our own.
class PrayerTimesSource {
public:
    virtual ~PrayerTimesSource() = default;

    virtual QCoro::Task<std::optional<PrayerTimeModel>> dayFor(qint64 cityId, QDate date) = 0;
    virtual QCoro::Task<QList<PrayerTimeModel>> monthFor(qint64 cityId, int month, int year) = 0;

    virtual QCoro::Task<std::optional<CityModel>> savedCity() = 0;
    virtual QCoro::Task<void> saveSelectedCity(CityModel city) = 0;
    virtual QCoro::Task<CityModel> defaultCity() = 0;
    virtual QCoro::Task<bool> locationAuto() = 0;
    virtual QCoro::Task<void> saveLocationAuto(bool value) = 0;
    virtual QCoro::Task<QString> calculationMethod() = 0;
    virtual QCoro::Task<void> saveCalculationMethod(QString id) = 0;

    virtual QCoro::Task<std::optional<CityModel>> findNearestCity(std::optional<QString> countryCode,
                                                                  bool requirePrayerRows, double latitude,
                                                                  double longitude,
                                                                  std::optional<QString> excludeCountryCode) = 0;
    virtual QCoro::Task<CityModel> normalizeLibyanSelection(CityModel city) = 0;
};

// The source over the shared repository.
class RepositoryPrayerTimesSource : public PrayerTimesSource {
public:
    // Without a repository, the one registered in the Registry (looked up on
    // first use, so it may be registered lazily). The saved city is read
    // from `preferences` (default: the process-wide store).
    explicit RepositoryPrayerTimesSource(std::shared_ptr<PrayerTimesRepository> repository = nullptr,
                                         Preferences* preferences = nullptr);

    QCoro::Task<std::optional<PrayerTimeModel>> dayFor(qint64 cityId, QDate date) override;
    QCoro::Task<QList<PrayerTimeModel>> monthFor(qint64 cityId, int month, int year) override;
    QCoro::Task<std::optional<CityModel>> savedCity() override;
    QCoro::Task<void> saveSelectedCity(CityModel city) override;
    QCoro::Task<CityModel> defaultCity() override;
    QCoro::Task<bool> locationAuto() override;
    QCoro::Task<void> saveLocationAuto(bool value) override;
    QCoro::Task<QString> calculationMethod() override;
    QCoro::Task<void> saveCalculationMethod(QString id) override;
    QCoro::Task<std::optional<CityModel>> findNearestCity(std::optional<QString> countryCode, bool requirePrayerRows,
                                                          double latitude, double longitude,
                                                          std::optional<QString> excludeCountryCode) override;
    QCoro::Task<CityModel> normalizeLibyanSelection(CityModel city) override;

private:
    PrayerTimesRepository& repository();

    std::shared_ptr<PrayerTimesRepository> m_repository;
    Preferences* m_preferences;
};
