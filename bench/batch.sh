#!/usr/bin/env bash
# A class's networks from the command line. Whole processes, wall-clock
# medians, every figure against a baseline from the same run:
#  - 200 generated networks solved in one `voltaro --solve --format json`
#    call, against `ngspice -b` once per network on the program's own
#    netlists (written by `voltaro --netlist -O`, not timed);
#  - one network: one --solve call against one ngspice -b run;
#  - what a call spends before it reads its first file: --solve of a file
#    that does not exist (start, parse, one failed stat, exit), against the
#    one-file call and against a process that does nothing (/bin/true).
# Usage: bench/batch.sh BUILD_DIR [RUNS [OUT]]   OUT receives JSON for
# bench/summarise.py.
set -euo pipefail
build=${1:?build directory}
runs=${2:-5}
out=${3:-}
voltaro=$build/app/voltaro
files=200
single_repeats=20  # one-file calls per timed sample
if ! command -v ngspice >/dev/null; then
  echo "ngspice is not installed: the batch comparison is skipped"
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/vlt" "$tmp/cir"
"$build/bench/batch_networks" "$tmp/vlt" "$files"
"$voltaro" --netlist -O "$tmp/cir" "$tmp"/vlt/*.vlt
export QT_QPA_PLATFORM=offscreen

batch() { "$voltaro" --solve --format json "$tmp"/vlt/*.vlt >/dev/null || true; }
ngspice_each() { for f in "$tmp"/cir/*.cir; do ngspice -b "$f" >/dev/null 2>&1 || true; done; }
repeat() { for _ in $(seq "$single_repeats"); do "$@" >/dev/null 2>&1 || true; done; }
single() { repeat "$voltaro" --solve --format json "$tmp/vlt/net000.vlt"; }
ngspice_single() { repeat ngspice -b "$tmp/cir/net000.cir"; }
before_first_file() { repeat "$voltaro" --solve --format json "$tmp/missing.vlt"; }
nothing() { repeat /bin/true; }

# time FUNCTION -> nanoseconds, median of $runs
time_of() {
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s%N)
    "$1"
    t1=$(date +%s%N)
    echo $((t1 - t0))
  done | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'
}

# The JSON Lines must be complete before anything is timed.
lines=$("$voltaro" --solve --format json "$tmp"/vlt/*.vlt | wc -l)
[ "$lines" = "$files" ] || { echo "batch: $lines JSON lines for $files files"; exit 1; }

b=$(time_of batch)
e=$(time_of ngspice_each)
s=$(time_of single)
n=$(time_of ngspice_single)
f=$(time_of before_first_file)
t=$(time_of nothing)
awk -v files="$files" -v b="$b" -v e="$e" -v s="$s" -v n="$n" -v f="$f" -v t="$t" -v k="$single_repeats" 'BEGIN {
  printf "%d networks: one --solve call %.1f ms, ngspice -b per network %.1f ms, ratio %.4f (%.0fx faster)\n",
         files, b / 1e6, e / 1e6, b / e, e / b
  printf "one network: --solve %.2f ms, ngspice -b %.2f ms, ratio %.2f\n", s / k / 1e6, n / k / 1e6, s / n
  printf "before the first file: %.2f ms (%.0f %% of the one-file call); /bin/true %.2f ms\n",
         f / k / 1e6, 100 * f / s, t / k / 1e6
}'
if [ -n "$out" ]; then
  printf '{"files": %d, "batch_ns": %s, "ngspice_each_ns": %s, "single_ns": %s, "ngspice_single_ns": %s, "before_first_file_ns": %s, "true_ns": %s}\n' \
    "$files" "$b" "$e" "$((s / single_repeats))" "$((n / single_repeats))" "$((f / single_repeats))" \
    "$((t / single_repeats))" >"$out"
fi
