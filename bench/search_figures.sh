#!/usr/bin/env bash
# Every query of the search bench against the FTS5 trigram reference over
# the same folded text, in one run on one core: each query's time, the
# reference's, their ratio (goal <= 1.5) and the worst; then the first
# search of a run, unprepared and after the idle-time preparation (goal
# <= 50 ms).
#
#   bench/search_figures.sh [build-folder]
# Environment: CORE (2), REPS (5).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
CORE=${CORE:-2}
REPS=${REPS:-5}
[[ -x $BUILD/sabelune_bench ]] || { echo "no $BUILD/sabelune_bench: build it first" >&2; exit 1; }
OUT=$(mktemp)
trap 'rm -f "$OUT"' EXIT
echo "load before: $(uptime)"
# Two runs: the reporter wants the same counters in every row of one.
# A query takes microseconds, and one timing of it on a shared core can be
# a third off: each query and its reference are timed REPS times, in a
# shuffled order, and their medians compared.
taskset -c "$CORE" "$BUILD/sabelune_bench" --benchmark_filter='BM_FirstSearch' --benchmark_format=csv 2>/dev/null |
    tr -d '"' >>"$OUT"
# The CSV reporter refuses a row with a counter its header lacks, and the
# shuffled order can put a reference row (fewer counters) first: the
# repetitions are written as JSON and their medians taken from that.
JSON=$(mktemp)
taskset -c "$CORE" "$BUILD/sabelune_bench" --benchmark_filter='BM_Search(ShippedText|Fts5TrigramReference)/' \
    --benchmark_repetitions="$REPS" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_out="$JSON" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$JSON" >>"$OUT" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    runs = json.load(f)["benchmarks"]
for r in runs:
    if r.get("aggregate_name") == "median":
        print(f"{r['run_name']},{r['iterations']},{r['real_time']},{r['cpu_time']},{r['time_unit']}")
PY
rm -f "$JSON"
echo "load after: $(uptime)"
# name, iterations, real_time, cpu_time, time_unit, ...
awk -F, '
    $1 ~ /^BM_SearchShippedText\// {split($1, a, "/"); ours[a[2]] = $3}
    $1 ~ /^BM_SearchFts5TrigramReference\// {split($1, a, "/"); ref[a[2]] = $3}
    $1 ~ /^BM_FirstSearch\// {split($1, a, "/"); first[a[2]] = $3 " " $5}
    END {
        worst = 0
        for (k = 0; k in ours; ++k) {
            r = ours[k] / ref[k]
            if (r > worst) {worst = r; at = k}
            printf "query %2d: %8.1f us, reference %8.1f us, %.2fx\n", k, ours[k], ref[k], r
        }
        printf "worst: query %d at %.2fx the reference (goal <= 1.5)\n", at, worst
        printf "first search: %s unprepared (a phrase: %s), %s after the idle preparation (goal <= 50 ms)\n", first[0], first[2], first[1]
    }' "$OUT"
