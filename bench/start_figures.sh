#!/usr/bin/env bash
# Whole-program figures of a returning user's start, offscreen:
#   - when the first frame is up and when home shows its sections, in ms
#     after launch (the program writes both instants when
#     SABELUNE_START_MARKS is set);
#   - whether the audio library was mapped by then, and how many shared
#     libraries were;
#   - the processor time the program took until home showed, in ms;
#   - resident memory on home;
#   - on home left alone: wake-ups a second of the interface thread (the
#     times it went to sleep and was woken), context switches a second of
#     every thread together (the painting helpers Qt wakes for large fills
#     among them), and the share of a core, over IDLE_S seconds after
#     SETTLE_S seconds.
# Medians of RUNS starts, each on a copy of one profile that has already
# been started once (so no first-start work is timed), pinned to CORE. The
# same counters are then taken, in the same way, of a bare Qt window of the
# same size with one label (sabelune_minimal_window, built beside the
# program), and the program's figures are printed as multiples of its.
#
#   bench/start_figures.sh [build-folder]
# Home counts as left alone from SETTLE_S seconds after it shows: for about
# its first 40 s Qt's font cache ages the fonts the start used, one pass
# every 10 s (each a wake-up), before it falls back to its 5-minute pass.
# Environment: RUNS (5), CORE (2), SETTLE_S (45), IDLE_S (10); TOUR=1 leaves
# home's tour unseen, so that every timed start shows it and the idle
# figures are those with the tour open.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
PROGRAM=$BUILD/Sabelune
MINIMAL=$BUILD/sabelune_minimal_window
RUNS=${RUNS:-5}
CORE=${CORE:-2}
SETTLE_S=${SETTLE_S:-45}
IDLE_S=${IDLE_S:-10}
TOUR=${TOUR:-0}
[[ -x $PROGRAM ]] || { echo "no program at $PROGRAM: build it first" >&2; exit 1; }
[[ -x $MINIMAL ]] || { echo "no minimal window at $MINIMAL: build it first" >&2; exit 1; }

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
HZ=$(getconf CLK_TCK)

# A returning user: onboarding done, home's tour seen.
make_profile() {
    local root=$1
    mkdir -p "$root/config/Sabelune" "$root/data" "$root/cache" "$root/run" "$root/home"
    chmod 700 "$root/run"
    cat >"$root/config/Sabelune/preferences.json" <<'JSON'
{"format": 1, "values": {
  "onboarding_complete": {"type": "bool", "value": true},
  "guide_seen.home": {"type": "int", "value": "1"}
}}
JSON
}

# Starts program $2 (the program by default) on profile $1 and leaves its
# pid in PID and its error stream in $1/err.
launch() {
    local root=$1 program=${2:-$PROGRAM}
    LAUNCHED_MS=$(date +%s%3N)
    env -i PATH="$PATH" HOME="$root/home" XDG_CONFIG_HOME="$root/config" XDG_DATA_HOME="$root/data" \
        XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/run" QT_QPA_PLATFORM=offscreen \
        SABELUNE_START_MARKS=1 SABELUNE_AUDIO_OUTPUT=null LANG=C.UTF-8 \
        taskset -c "$CORE" "$program" >"$root/out" 2>"$root/err" &
    PID=$!
}

mark_of() { sed -n "s/^\[start-mark\] $2 //p" "$1/err" | head -1; }

wait_for_mark() {
    local root=$1 name=$2 limit=$((SECONDS + 30))
    while [[ -z $(mark_of "$root" "$name") ]]; do
        kill -0 "$PID" 2>/dev/null || { echo "the program ended before $name" >&2; cat "$root/err" >&2; return 1; }
        ((SECONDS < limit)) || { echo "no $name mark in 30 s" >&2; return 1; }
        sleep 0.02
    done
}

stop_program() {
    kill -TERM "$PID" 2>/dev/null || true
    wait "$PID" 2>/dev/null || true
}

switches() {
    local total=0 n
    for f in /proc/"$PID"/task/*/status; do
        n=$(awk '/^(voluntary|nonvoluntary)_ctxt_switches/ {s += $2} END {print s + 0}' "$f" 2>/dev/null || echo 0)
        total=$((total + n))
    done
    echo "$total"
}

main_wakeups() { awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$PID"/task/"$PID"/status; }

cpu_ticks() { awk '{print $14 + $15}' /proc/"$PID"/stat; }

median() { sort -n | awk '{a[NR] = $1} END {if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

make_profile "$WORK/base"
launch "$WORK/base"
wait_for_mark "$WORK/base" home
sleep 1
stop_program
if [[ $TOUR == 1 ]]; then
    python3 - "$WORK/base/config/Sabelune/preferences.json" <<'PY'
import json, sys
path = sys.argv[1]
with open(path) as f:
    prefs = json.load(f)
prefs["values"].pop("guide_seen.home", None)
with open(path, "w") as f:
    json.dump(prefs, f)
PY
fi

# Times RUNS starts of program $2 and leaves each figure's median in
# $WORK/$1.median.<figure>.
measure() {
    local label=$1 program=$2 i frame home after start mpv libs rss s0 w0 c0 s1 w1 c1 wake switch cpu f
    for f in frame home after start rss wake switch cpu; do : >"$WORK/$label.$f"; done
    for ((i = 1; i <= RUNS; i++)); do
        rm -rf "$WORK/run"
        cp -a "$WORK/base" "$WORK/run"
        rm -f "$WORK/run/err" "$WORK/run/run/"* 2>/dev/null || true
        launch "$WORK/run" "$program"
        wait_for_mark "$WORK/run" home
        frame=$(($(mark_of "$WORK/run" first-frame) - LAUNCHED_MS))
        home=$(($(mark_of "$WORK/run" home) - LAUNCHED_MS))
        # The splash stays up for its minimum from when it first shows: home
        # is due at most 150 ms after that ends.
        after=$(($(mark_of "$WORK/run" home) - $(mark_of "$WORK/run" "splash minimum")))
        start=$(($(cpu_ticks) * 1000 / HZ))
        mpv=$(grep -c libmpv /proc/"$PID"/maps || true)
        libs=$(awk '$6 ~ /\.so/ {print $6}' /proc/"$PID"/maps | sort -u | wc -l)
        sleep "$SETTLE_S"
        rss=$(awk '/^VmRSS/ {print int($2 / 1024)}' /proc/"$PID"/status)
        s0=$(switches)
        w0=$(main_wakeups)
        c0=$(cpu_ticks)
        sleep "$IDLE_S"
        s1=$(switches)
        w1=$(main_wakeups)
        c1=$(cpu_ticks)
        stop_program
        wake=$(awk -v d=$((w1 - w0)) -v t="$IDLE_S" 'BEGIN {printf "%.2f", d / t}')
        switch=$(awk -v d=$((s1 - s0)) -v t="$IDLE_S" 'BEGIN {printf "%.1f", d / t}')
        cpu=$(awk -v d=$((c1 - c0)) -v t="$IDLE_S" -v hz="$HZ" 'BEGIN {printf "%.2f", 100 * d / hz / t}')
        echo "$label run $i: first frame ${frame} ms, home ${home} ms (${after} ms after the splash's minimum)," \
            "${start} ms of processor time until home," \
            "libmpv mappings ${mpv}, shared libraries ${libs}, home ${rss} MiB, idle ${wake} wake-ups/s" \
            "(${switch} switches/s of all threads), ${cpu} % of a core"
        for f in frame home after start rss wake switch cpu; do echo "${!f}" >>"$WORK/$label.$f"; done
    done
    for f in frame home after start rss wake switch cpu; do median <"$WORK/$label.$f" >"$WORK/$label.median.$f"; done
}

med() { cat "$WORK/$1.median.$2"; }

# The program's figure as a multiple of the minimal window's ("-" where the
# window's is zero).
ratio() {
    awk -v a="$(med program "$1")" -v b="$(med minimal "$1")" 'BEGIN {if (b > 0) printf "%.1fx", a / b; else print "-"}'
}

echo "load before: $(uptime)"
measure program "$PROGRAM"
measure minimal "$MINIMAL"
echo "load after: $(uptime)"
echo "median: first frame $(med program frame) ms (goal <= 300), home $(med program home) ms," \
    "$(med program after) ms after the splash's minimum (goal <= 150), $(med program start) ms of processor time" \
    "until home, home $(med program rss) MiB (goal <= 110)," \
    "idle $(med program wake) wake-ups/s (goal <= 2) ($(med program switch) switches/s of all threads, with the" \
    "tour open goal <= 40), $(med program cpu) % of a core (goal <= 0.2, with the tour open <= 0.5)"
echo "minimal window: first frame $(med minimal frame) ms, $(med minimal rss) MiB," \
    "idle $(med minimal wake) wake-ups/s ($(med minimal switch) switches/s of all threads), $(med minimal cpu) % of a core"
printf '%-22s %10s %10s %8s\n' figure program minimal ratio
for f in frame start rss wake switch cpu; do
    case $f in
    frame) name="first frame (ms)" ;;
    start) name="cpu to home (ms)" ;;
    rss) name="resident (MiB)" ;;
    wake) name="wake-ups/s" ;;
    switch) name="switches/s" ;;
    cpu) name="% of a core" ;;
    esac
    printf '%-22s %10s %10s %8s\n' "$name" "$(med program $f)" "$(med minimal $f)" "$(ratio $f)"
done
