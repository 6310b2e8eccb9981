#!/usr/bin/env bash
# The check table of day results: about two million city-days (four
# methods, latitudes from -67.5 to 67.5, seven longitudes across the date
# line; a year through the cache of recent days, a year from a shared solar
# table, and days scattered from 1900 to 2100 that no cache holds), each as
# its six instants, written to a file. A change to the calculator that must
# leave every time as it was is checked by writing the table before and
# after it and comparing the two files byte for byte (cmp).
#
#   bench/prayer_day_table.sh [build-folder] [output-file]
# The library is read as the build left it: build sabelune_platform (or
# anything that links it) first.
set -euo pipefail
BUILD=$(realpath -m "${1:-build}")
OUT=$(realpath -m "${2:-$BUILD/prayer_day_table.bin}")
cd "$(dirname "$0")/.."
LIB=$BUILD/libsabelune_platform.a
[[ -f $LIB ]] || { echo "no $LIB: build sabelune_platform first" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# The calculator as the build made it: its unit taken out of the library.
UNIT=$(ar t "$LIB" | grep -m1 'prayer_calc') || { echo "no prayer_calc unit in $LIB" >&2; exit 1; }
(cd "$WORK" && ar x "$LIB" "$UNIT")
cat >"$WORK/table.cpp" <<'CPP'
#include "platform/prayer_calc/prayer_calculator.h"
#include "platform/prayer_calc/solar_coordinates.h"

#include <QDate>

#include <cstdint>
#include <cstdio>
#include <vector>

int main(int, char** argv) {
    FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    std::vector<CalculationParameters> methods(4);
    methods[0].fajrAngle = 18;
    methods[0].ishaAngle = 17;
    methods[1].fajrAngle = 15;
    methods[1].ishaAngle = 15;
    methods[1].madhab = Madhab::hanafi;
    methods[2].fajrAngle = 18.5;
    methods[2].ishaInterval = 90;
    methods[2].methodAdjustments.dhuhr = 1;
    methods[3].fajrAngle = 19.5;
    methods[3].ishaAngle = 17.5;
    methods[3].adjustments.fajr = -3;
    const double longitudes[] = {-179.9, -73.9, 0.0, 13.18, 39.8262, 106.8, 179.95};
    std::uint64_t hash = 1469598103934665603ull;
    long days = 0, empty = 0;
    auto put = [&](const std::optional<PrayerInstants>& r) {
        qint64 v[PrayerInstants::slotCount];
        for (int i = 0; i < PrayerInstants::slotCount; ++i) v[i] = r ? r->seconds[i] : INT64_MIN;
        empty += !r;
        std::fwrite(v, sizeof v, 1, f);
        for (qint64 x : v) hash = (hash ^ std::uint64_t(x)) * 1099511628211ull;
        ++days;
    };
    for (const auto& p : methods)
        for (double lat = -67.5; lat <= 67.3; lat += 1.0)
            for (double lon : longitudes)
                for (QDate d(2025, 1, 1); d.year() == 2025; d = d.addDays(1))
                    put(PrayerCalculator::compute({lat, lon}, d.year(), d.month(), d.day(), p));
    const SolarEphemeris year(2026, 1, 1, 365);
    for (const auto& p : methods)
        for (double lat = -66.5; lat <= 66.6; lat += 3.5)
            for (double lon : longitudes)
                for (int i = 0; i < 365; ++i) put(PrayerCalculator::compute({lat, lon}, year, i, p));
    for (const auto& p : methods)
        for (int i = 0; i < 36500; i += 7) {
            const QDate d = QDate(1900, 1, 1).addDays(i * 2 + i % 5);
            for (double lat = -64.0; lat <= 64.1; lat += 8.0)
                put(PrayerCalculator::compute({lat, longitudes[i % 7]}, d.year(), d.month(), d.day(), p));
        }
    std::fclose(f);
    std::printf("%ld day results, %ld without times, hash %016llx\n", days, empty, (unsigned long long)hash);
}
CPP
QT=(-isystem /usr/include/x86_64-linux-gnu/qt6/QtCore -isystem /usr/include/x86_64-linux-gnu/qt6
    -isystem /usr/lib/x86_64-linux-gnu/qt6/mkspecs/linux-g++)
c++ -O2 -std=c++20 -fPIC -I. "${QT[@]}" "$WORK/table.cpp" "$WORK/$UNIT" -lQt6Core -o "$WORK/table"
"$WORK/table" "$OUT"
