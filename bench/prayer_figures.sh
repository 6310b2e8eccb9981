#!/usr/bin/env bash
# Prayer-times speed against the reference library, in one run: the C++
# calculator's city-day with a warm cache of recent days and with a cold one,
# and the reference's city-day over the same places and days (installed here
# with npm on first use). Runs alternate, ROUNDS times each, on one core.
# A shared machine runs a core at two speeds about a quarter apart, as its
# neighbours come and go, and either side of a round may meet either: the
# figures are medians over the rounds, and each round's own ratio is shown
# so that the spread can be seen.
#
#   bench/prayer_figures.sh [build-folder]
# Environment: ROUNDS (7), CORE (2).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
ROUNDS=${ROUNDS:-7}
CORE=${CORE:-2}
REF=bench/prayer_reference
[[ -x $BUILD/sabelune_bench ]] || { echo "no $BUILD/sabelune_bench: build it first" >&2; exit 1; }
if [[ ! -d $REF/node_modules/adhan ]]; then
    npm install --prefix "$REF" --no-audit --no-fund --silent >/dev/null
fi

echo "load before: $(uptime)"
: >"$BUILD/prayer_warm" >"$BUILD/prayer_cold" >"$BUILD/prayer_ref"
for ((r = 1; r <= ROUNDS; r++)); do
    taskset -c "$CORE" "$BUILD/sabelune_bench" \
        --benchmark_filter='BM_PrayerTimesCityDay(SingleCall|ColdCache)$' --benchmark_format=csv 2>/dev/null |
        awk -F, -v warm="$BUILD/prayer_warm" -v cold="$BUILD/prayer_cold" '
            # name, iterations, real_time, cpu_time, time_unit, bytes_per_second, items_per_second
            /SingleCall/ {print 1e9 / $7 >> warm}
            /ColdCache/ {print 1e9 / $7 >> cold}'
    ROUNDS=3 taskset -c "$CORE" node "$REF/city_days.mjs" | awk '{print $4}' >>"$BUILD/prayer_ref"
    awk -v w="$(tail -n1 "$BUILD/prayer_warm")" -v c="$(tail -n1 "$BUILD/prayer_cold")" \
        -v r="$(tail -n1 "$BUILD/prayer_ref")" -v n="$r" 'BEGIN {
        printf "round %d: warm %.1f ns (%.1fx), cold %.1f ns (%.1fx), reference %.1f ns\n", n, w, r / w, c, r / c, r }'
done
echo "load after: $(uptime)"
median() { sort -n "$1" | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }
warm=$(median "$BUILD/prayer_warm")
cold=$(median "$BUILD/prayer_cold")
ref=$(median "$BUILD/prayer_ref")
awk -v w="$warm" -v c="$cold" -v r="$ref" 'BEGIN {
    printf "warm %.1f ns, cold %.1f ns, reference %.1f ns a city-day\n", w, c, r
    printf "warm %.1fx the reference (goal >= 40), cold %.1fx (goal >= 15)\n", r / w, r / c }'
