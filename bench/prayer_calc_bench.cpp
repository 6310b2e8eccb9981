#include "core/prayer/computed_prayer_times.h"
#include "platform/prayer_calc/prayer_calculator.h"
#include "platform/prayer_calc/solar_coordinates.h"
#include "testing/zone_scope.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// 1,000 places spread over latitudes -45..65 and all longitudes.
std::vector<GeoCoordinates> benchPlaces() {
    std::vector<GeoCoordinates> places;
    places.reserve(1000);
    for (int i = 0; i < 1000; ++i)
        places.push_back({-45.0 + 110.0 * ((i * 37) % 1000) / 1000.0, -180.0 + 360.0 * ((i * 611) % 1000) / 1000.0});
    return places;
}

CalculationParameters benchParameters() {
    CalculationParameters p;
    p.fajrAngle = 18;
    p.ishaAngle = 17;
    p.methodAdjustments.dhuhr = 1;
    return p;
}

// A year of days for 1,000 cities with the year's solar table shared by all
// of them, as a month or year view over many cities computes. One iteration
// is one city-day.
void BM_PrayerTimesCityDaySharedEphemeris(benchmark::State& state) {
    const auto places = benchPlaces();
    const CalculationParameters p = benchParameters();
    const SolarEphemeris year(2025, 1, 1, 365);
    for (auto _ : state) {
        for (const GeoCoordinates& place : places)
            for (int day = 0; day < 365; ++day)
                benchmark::DoNotOptimize(PrayerCalculator::compute(place, year, day, p));
    }
    state.SetItemsProcessed(state.iterations() * qint64(places.size()) * 365);
}
BENCHMARK(BM_PrayerTimesCityDaySharedEphemeris)->Unit(benchmark::kMillisecond);

// The same year computed one day at a time, as the repository asks for a
// day: each call takes the sun's position for the four days around it from
// the process's cache of recent days.
void BM_PrayerTimesCityDaySingleCall(benchmark::State& state) {
    const auto places = benchPlaces();
    const CalculationParameters p = benchParameters();
    // The caller hands over the date as numbers; splitting a QDate is not
    // part of the call.
    struct Ymd {
        int year, month, day;
    };
    std::vector<Ymd> days;
    for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1)) days.push_back({d.year(), d.month(), d.day()});
    for (auto _ : state) {
        for (const GeoCoordinates& place : places)
            for (const Ymd& d : days)
                benchmark::DoNotOptimize(PrayerCalculator::compute(place, d.year, d.month, d.day, p));
    }
    state.SetItemsProcessed(state.iterations() * qint64(places.size()) * 365);
}
BENCHMARK(BM_PrayerTimesCityDaySingleCall)->Unit(benchmark::kMillisecond);

// The first calculation of a day, as each new day or a jump to a date far
// away pays it: no day it reads is in the process's cache of recent days.
// Consecutive calls step four days on, over a span far wider than the
// cache, so none finds the sun's positions computed. One iteration is one
// city-day.
void BM_PrayerTimesCityDayColdCache(benchmark::State& state) {
    const auto places = benchPlaces();
    const CalculationParameters p = benchParameters();
    struct Ymd {
        int year, month, day;
    };
    std::vector<Ymd> days;
    const QDate first(1900, 1, 1);
    for (int i = 0; i < 36500; ++i) {
        const QDate d = first.addDays(4 * i);
        days.push_back({d.year(), d.month(), d.day()});
    }
    size_t n = 0;
    for (auto _ : state) {
        for (const GeoCoordinates& place : places) {
            const Ymd& d = days[n++ % days.size()];
            benchmark::DoNotOptimize(PrayerCalculator::compute(place, d.year, d.month, d.day, p));
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(places.size()));
}
BENCHMARK(BM_PrayerTimesCityDayColdCache)->Unit(benchmark::kMicrosecond);

// The repository's whole path for one day of a city outside the stored
// tables: method and parameters resolved, the day computed, six "HH:mm"
// texts made on the computer's clock. One iteration is one city-day. The
// clock is a zone with summer time, where asking the zone costs the most.
void BM_RepositoryDayPath(benchmark::State& state) {
    ZoneScope zone("Europe/Berlin");
    const auto places = benchPlaces();
    std::vector<CityModel> cities;
    for (size_t i = 0; i < places.size(); ++i)
        cities.push_back({qint64(i + 1), QStringLiteral("DE"), QStringLiteral("DE.BENCH"), QStringLiteral("x"),
                          places[i].latitude, places[i].longitude});
    const PrayerOffsets offsets{{QStringLiteral("offset_fajr"), 2}};
    const QString method = QStringLiteral("auto");
    qint64 n = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < cities.size(); ++i) {
            const int day = 1 + int(n % 28), month = 1 + int((n / 28) % 12);
            benchmark::DoNotOptimize(
                computePrayerTimesWithAdhan(method, cities[i], places[i], day, month, offsets, 2025));
            ++n;
        }
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_RepositoryDayPath)->Unit(benchmark::kMillisecond);

}  // namespace
