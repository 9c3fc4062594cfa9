#!/usr/bin/env bash
# The ISAM kit beside SQLite, unsafe and safe: each engine and mode of
# isam_bench in a process of its own (so that peak memory is its own), one
# after the other, RUNS times over (default 1); prints each run's lines, then
# the median time of every benchmark over the runs.
#   bench/isam_compare.sh [BUILD_DIR]      RUNS=3 bench/isam_compare.sh
set -eu
build=${1:-$(dirname "$0")/../build}
bench=$build/bench/isam_bench
runs=${RUNS:-1}
[ -x "$bench" ] || { echo "isam_compare.sh: $bench not built (scripts/deps bench, then scripts/test)" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
for run in $(seq "$runs"); do
    for filter in 'isam_.*/safe:0' 'isam_.*/safe:1' 'sqlite_.*/safe:0' 'sqlite_.*/safe:1'; do
        "$bench" --benchmark_filter="$filter" 2>/dev/null | grep -E '^(isam|sqlite)_' | tee -a "$out"
    done
done
echo
echo "median over $runs run(s), ms:"
awk '{ t[$1] = t[$1] " " $2 } END { for (b in t) print b, t[b] }' "$out" | sort | while read -r name times; do
    median=$(printf '%s\n' $times | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
    printf '%-48s %8s\n' "$name" "$median"
done
