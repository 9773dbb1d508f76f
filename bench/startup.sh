#!/usr/bin/env bash
# Start-up time (launch until the main window is mapped on the display; the
# first paint follows it at once) and peak memory, Voltaro against a minimal
# Qt program with one empty window of the same size. Whole processes under
# Xvfb, several runs, medians. Usage: bench/startup.sh BUILD_DIR [RUNS [OUT]]
# OUT receives the medians as JSON for bench/summarise.py.
set -euo pipefail
build=${1:?build directory}
runs=${2:-7}
out=${3:-}
tmp=$(mktemp -d)
xvfb_pid=
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$tmp"; }
trap cleanup EXIT

# Xvfb picks a free display itself (never one that a test run is using) and
# names it once it takes connections.
: >"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 150); do IFS= read -r display <"$tmp/display" && break; sleep 0.1; done
[ -n "${display:-}" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$display QT_QPA_PLATFORM=xcb

# measure NAME EXECUTABLE TITLE -> "seconds kib" lines in $tmp/NAME
measure() {
  local name=$1 exe=$2 title=$3
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N)
    /usr/bin/time -f '%M' -o "$tmp/rss" "$exe" >/dev/null 2>&1 &
    local pid=$!
    timeout 20 xdotool search --sync --onlyvisible --name "^${title}\$" >/dev/null
    t1=$(date +%s.%N)
    sleep 0.5   # let it settle after the first paint before reading its peak
    pkill -TERM -P "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN {print b - a}') $(tail -n 1 "$tmp/rss")" >> "$tmp/$name"
  done
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

measure baseline "$build/bench/startup_baseline" Baseline
measure voltaro "$build/app/voltaro" Voltaro

bt=$(cut -d' ' -f1 "$tmp/baseline" | median); vt=$(cut -d' ' -f1 "$tmp/voltaro" | median)
bm=$(cut -d' ' -f2 "$tmp/baseline" | median); vm=$(cut -d' ' -f2 "$tmp/voltaro" | median)
awk -v r="$runs" -v bt="$bt" -v vt="$vt" -v bm="$bm" -v vm="$vm" 'BEGIN {
  printf "start-up to the mapped main window (median of %d): baseline %.3f s, Voltaro %.3f s, ratio %.2f\n", r, bt, vt, vt / bt
  printf "peak memory (median): baseline %.1f MiB, Voltaro %.1f MiB, difference %+.1f MiB\n", bm / 1024, vm / 1024, (vm - bm) / 1024
}'
if [ -n "$out" ]; then
  printf '{"runs": %d, "baseline_seconds": %s, "voltaro_seconds": %s, "baseline_kib": %s, "voltaro_kib": %s}\n' \
    "$runs" "$bt" "$vt" "$bm" "$vm" > "$out"
fi
