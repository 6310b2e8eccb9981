#pragma once

#include "core/prayer/city_coordinates_resolver.h"
#include "core/prayer/city_model.h"
#include "core/prayer/prayer_time_model.h"
#include "data/database/bundled_database.h"

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Preferences;

// Yields the opened prayer-table database.
using PrayerDatabaseProvider = std::function<QCoro::Task<DatabasePtr>()>;

// The only reader of the prayer tables. Libyan cities take their days from
// stored rows; every other city is computed from its coordinates with the
// user's method. Offsets and the method are read from the preferences on
// every query, so a change takes effect on the next one. Database and
// preference failures reach the caller.
class PrayerTimesRepository {
public:
    static constexpr int kSearchLimit = 80;

    // `database` defaults to DatabaseHelper's; `preferences` to the
    // process-wide store. `replaceDamaged` yields a fresh copy of the
    // database after a query found the file damaged (DatabaseHelper's own
    // with the default database); without it such a failure reaches the
    // caller.
    explicit PrayerTimesRepository(PrayerDatabaseProvider database = {}, Preferences* preferences = nullptr,
                                   PrayerDatabaseProvider replaceDamaged = {});

    QCoro::Task<std::optional<PrayerTimeModel>> getPrayerTimesForDate(qint64 cityId, int day, int month, int year);
    QCoro::Task<QList<PrayerTimeModel>> getPrayerTimesForMonth(qint64 cityId, int month, int year);

    QCoro::Task<std::optional<CityModel>> getCityById(qint64 id);
    QCoro::Task<std::optional<CityModel>> getCityByCode(QString code);
    QCoro::Task<CityModel> getDefaultCity();
    QCoro::Task<std::optional<CityModel>> getSavedCity();
    QCoro::Task<void> saveSelectedCity(CityModel city);

    QCoro::Task<bool> getLocationAuto();
    QCoro::Task<void> saveLocationAuto(bool value);
    // "Tehran" and "Jafari" are retired to "auto"; a stored "MWL" becomes
    // "auto" once, the first time this runs.
    QCoro::Task<QString> getCalculationMethod();
    QCoro::Task<void> saveCalculationMethod(QString id);

    // Up to 80 cities outside Libya ranked for the text.
    QCoro::Task<QList<CityModel>> searchCities(QString text);
    // Libyan cities with stored rows, by Arabic name; when the database holds
    // no stored tables at all, every Libyan city with coordinates.
    QCoro::Task<QList<CityModel>> getLibyanCities();
    QCoro::Task<std::optional<CityModel>> findNearestCity(std::optional<QString> countryCode, bool requirePrayerRows,
                                                          double latitude, double longitude,
                                                          std::optional<QString> excludeCountryCode = std::nullopt);
    QCoro::Task<bool> hasPrayerRowsForCity(qint64 cityId);
    // Whether the database holds any stored day at all. Without stored
    // tables Libyan cities are computed from their coordinates like any
    // other city, and nothing asks for stored rows.
    QCoro::Task<bool> hasStoredTables();
    // The city itself, or a Libyan city with stored rows in its place.
    QCoro::Task<CityModel> normalizeLibyanSelection(CityModel city);
    QCoro::Task<std::optional<GeoCoordinates>> resolveCoordinates(CityModel city);

    // Whether a two-character query names a country rather than a city.
    static bool isTwoLetterIsoCountryCodeQuery(const QString& text);

private:
    QCoro::Task<DatabasePtr> database();
    // Runs a query; a damaged file is replaced once and the query retried.
    QCoro::Task<SqlRows> query(QString sql, QVariantList args = {});
    Preferences& preferences();
    PrayerOffsets loadOffsets();

    PrayerDatabaseProvider m_database;
    PrayerDatabaseProvider m_replaceDamaged;
    Preferences* m_preferences;
    CityCoordinatesResolver m_resolver;
};
