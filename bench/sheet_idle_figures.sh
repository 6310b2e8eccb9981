#!/usr/bin/env bash
# Idle figures with a sheet open, offscreen, pinned to one core: home alone,
# home's tour, and home with each common sheet open and settled, from
# BM_IdleWithSheet (bench/sheet_idle_bench.cpp). For each: the interface
# thread's wake-ups a second (the event dispatcher's awake signal, and the
# thread's voluntary and all context switches as the kernel counts them),
# the process's share of a core and the paint events a second. The load
# is printed before and after.
#
#   bench/sheet_idle_figures.sh [build-folder]
# Environment: CORE (2), IDLE_S (5, seconds measured per case), FILTER
# (a regular expression over the case names, all by default).
set -euo pipefail
cd "$(dirname "$0")/.."
BENCH=${1:-build}/sabelune_bench
[[ -x $BENCH ]] || { echo "no benchmark program at $BENCH: build it first" >&2; exit 1; }

OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
echo "load before: $(uptime)"
QT_QPA_PLATFORM=offscreen SABELUNE_AUDIO_OUTPUT=null SABELUNE_IDLE_S=${IDLE_S:-5} \
    taskset -c "${CORE:-2}" "$BENCH" "--benchmark_filter=BM_IdleWithSheet/(${FILTER:-.})" \
    --benchmark_out="$OUT" --benchmark_out_format=json >/dev/null 2>&1
echo "load after: $(uptime)"
python3 - "$OUT" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
for r in runs:
    name = r["name"].split("/")[1]
    if "error_message" in r:
        print(f"{name:26} skipped: {r['error_message']}")
        continue
    print(f"{name:26} {r['wakeups_per_s']:6.1f} wake-ups/s ({r['voluntary_per_s']:7.1f} voluntary,"
          f" {r['switches_per_s']:8.1f} all switches/s), {r['core_pct']:6.2f} % of a core,"
          f" {r['paints_per_s']:7.1f} paints/s")
PY
