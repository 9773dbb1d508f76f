#!/usr/bin/env bash
# Start-up time (launch until the main window is mapped on the display; the
# first paint follows it at once) and peak memory, Voltaro against two
# minimal Qt programs with a window of the same size: an empty one, and one
# that shows a line of text (and so loads fonts, as every real program does).
# Whole processes under Xvfb, several runs each, the three interleaved,
# medians. The mapped window is seen by wait_mapped as the server maps it.
# Usage: bench/startup.sh BUILD_DIR [RUNS [OUT]]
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

# Microseconds since the epoch, without starting a process.
now() { echo "${EPOCHREALTIME/[.,]/}"; }

# measure NAME EXECUTABLE TITLE -> appends "seconds kib" to $tmp/NAME
# wait_mapped watches the screen over one connection and says when the
# window is mapped.
measure() {
  local name=$1 exe=$2 title=$3 t0 t1 ready
  rm -f "$tmp/watch" && mkfifo "$tmp/watch"
  "$build/bench/wait_mapped" "$title" 20 >"$tmp/watch" &
  local watcher=$!
  exec 4<"$tmp/watch"
  read -r ready <&4
  [ "$ready" = listening ] || { echo "wait_mapped did not start" >&2; exit 1; }
  t0=$(now)
  /usr/bin/time -f '%M' -o "$tmp/rss" "$exe" >/dev/null 2>&1 &
  local pid=$!
  read -r t1 <&4 || true
  exec 4<&-
  wait "$watcher" || { echo "$title did not show" >&2; exit 1; }
  sleep 0.5   # let it settle after the first paint before reading its peak
  pkill -TERM -P "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$(awk -v us=$((t1 - t0)) 'BEGIN {printf "%.4f", us / 1e6}') $(tail -n 1 "$tmp/rss")" >> "$tmp/$name"
}
median() { sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# Interleaved, so that a change in the machine's load touches all three.
for _ in $(seq "$runs"); do
  measure baseline "$build/bench/startup_baseline" Baseline
  measure text "$build/bench/startup_baseline_text" "Baseline text"
  measure voltaro "$build/app/voltaro" Voltaro
done

bt=$(cut -d' ' -f1 "$tmp/baseline" | median); tt=$(cut -d' ' -f1 "$tmp/text" | median)
vt=$(cut -d' ' -f1 "$tmp/voltaro" | median)
bm=$(cut -d' ' -f2 "$tmp/baseline" | median); tm=$(cut -d' ' -f2 "$tmp/text" | median)
vm=$(cut -d' ' -f2 "$tmp/voltaro" | median)
awk -v r="$runs" -v bt="$bt" -v tt="$tt" -v vt="$vt" -v bm="$bm" -v tm="$tm" -v vm="$vm" 'BEGIN {
  printf "start-up to the mapped main window (median of %d): empty window %.3f s, window with text %.3f s, Voltaro %.3f s\n", r, bt, tt, vt
  printf "  ratio against the empty window %.2f, against the window with text %.2f\n", vt / bt, vt / tt
  printf "peak memory (median): empty window %.1f MiB, window with text %.1f MiB, Voltaro %.1f MiB, difference to the window with text %+.1f MiB\n", bm / 1024, tm / 1024, vm / 1024, (vm - tm) / 1024
}'
if [ -n "$out" ]; then
  printf '{"runs": %d, "baseline_seconds": %s, "text_baseline_seconds": %s, "voltaro_seconds": %s, "baseline_kib": %s, "text_baseline_kib": %s, "voltaro_kib": %s}\n' \
    "$runs" "$bt" "$tt" "$vt" "$bm" "$tm" "$vm" > "$out"
fi
