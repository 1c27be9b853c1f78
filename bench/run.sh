#!/bin/bash
# The benchmark: builds what it needs, measures Destolo side by side with its
# baselines (same toolchain, same static linking, same Wine): the smallest
# tray clock (bench/tray_clock.cpp), the smallest Win32 program that shows a
# window (bench/baseline.cpp), and at start-up Destolo's own window made bare
# (bench/same_window.cpp), the floor for that window. Prints one markdown
# table.
#   bench/run.sh           full run, about 6 minutes
#   bench/run.sh --quick   short run (under two minutes) that shows it all works
#   bench/run.sh --only=GROUP   the rows of one group only (firing, display,
#                          start-up or idle), with the tick and the sizes
# The start-up and size rows say whether their target is met; it fails only
# if a measurement breaks.
# DESTOLO_BUILD_DIR (default "build") holds the three builds.
set -euo pipefail
cd "$(dirname "$0")/.."
quick= only=
for arg in "$@"; do
    case $arg in
        --quick) quick=--quick ;;
        --only=firing|--only=display|--only=start-up|--only=idle) only=$arg ;;
        *) echo "usage: bench/run.sh [--quick] [--only=firing|display|start-up|idle]" >&2; exit 2 ;;
    esac
done
scripts/install-deps.sh
builds=${DESTOLO_BUILD_DIR:-build}

build() {  # build DIR TARGETS [cmake options...]
    local dir=$builds/$1 targets=$2
    shift 2
    cmake -S . -B "$dir" "$@" >/dev/null
    # shellcheck disable=SC2086
    cmake --build "$dir" -j"$(nproc)" --target $targets >/dev/null
}
echo "bench: building" >&2
build host tick_benchmark
build win32 "Destolo tray_clock baseline same_window" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake
build win64 bench_driver -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake
win64=$(cd "$builds/win64" && pwd)
win32=$(cd "$builds/win32" && pwd)
[ -x "$builds/host/bench/tick_benchmark" ] || { echo "bench: Google Benchmark is missing" >&2; exit 1; }

out=$(mktemp -d)
. scripts/wine-session.sh
wine_session_start "$builds/wine"  # reuses the display and prefix of scripts/test.sh
trap 'wine_session_stop; rm -rf "$out"' EXIT

echo "bench: one tick on the host build" >&2
min_time=
[ -n "$quick" ] && min_time=--benchmark_min_time=0.05
"$builds/host/bench/tick_benchmark" --benchmark_format=csv $min_time >"$out/tick.csv" 2>/dev/null
tick_ns=$(awk -F, '$1 == "\"Tick\"" { printf "%.0f", $4 }' "$out/tick.csv")
[ -n "$tick_ns" ] || { echo "bench: the tick benchmark printed no result" >&2; exit 1; }

# Output to a file, not a pipe (see scripts/wine-session.sh).
scripts/wine-run "$win64/bench/bench_driver.exe" $quick $only \
    --destolo="$win64/Destolo.exe" --traced="$win64/Destolo_traced.exe" \
    --tray-clock="$win64/bench/tray_clock.exe" --bare="$win64/bench/baseline.exe" \
    --same-window="$win64/bench/same_window.exe" \
    --destolo32="$win32/Destolo.exe" --tray-clock32="$win32/bench/tray_clock.exe" \
    --bare32="$win32/bench/baseline.exe" --same-window32="$win32/bench/same_window.exe" \
    --helper="$win64/tests/e2e/alarm_helper.exe" \
    --clock-ticks="$(getconf CLK_TCK)" >"$out/wine.md"

kb() { echo $(( ($(stat -c %s "$1") + 512) / 1024 )); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }
size_row() {  # size_row LABEL DIR [LIMIT]: Destolo's exe under LIMIT bytes, its target
    local ours tray bare same target=- bytes
    if [ -n "${3:-}" ]; then
        bytes=$(stat -c %s "$builds/$2/Destolo.exe")
        target="Destolo < $(( $3 / 1024 )) KB ($3 bytes): $([ "$bytes" -lt "$3" ] && echo met || echo missed), $bytes bytes"
    fi
    ours=$(kb "$builds/$2/Destolo.exe")
    tray=$(kb "$builds/$2/bench/tray_clock.exe")
    bare=$(kb "$builds/$2/bench/baseline.exe")
    same=$(kb "$builds/$2/bench/same_window.exe")
    echo "| exe size, $1 | $ours KB | $tray KB | $(ratio "$ours" "$tray") | $bare KB |" \
        "$(ratio "$ours" "$bare") | $same KB | $(ratio "$ours" "$same") | $target |"
}

mode=full
[ -n "$quick" ] && mode=quick
[ -n "$only" ] && mode="$mode, ${only#--only=} only"
commit=$(git rev-parse --short HEAD)
git diff --quiet HEAD -- app alarm lang platform || commit="$commit + uncommitted changes"
echo
echo "Destolo benchmark ($mode run), $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit"
echo "$(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, $(/usr/lib/wine/wine64 --version)"
echo
echo "| measure | Destolo | tray clock | Destolo / tray clock | bare window | Destolo / bare window" \
    "| same window made bare | Destolo / same window | target |"
echo "|---|---|---|---|---|---|---|---|---|"
tr -d '\r' <"$out/wine.md"
size_row "32-bit" win32 409600
size_row "64-bit" win64
echo "| one tick that does not fire, host build (Google Benchmark, CPU time) | $tick_ns ns | - | - | - | - | - | - | - |"
