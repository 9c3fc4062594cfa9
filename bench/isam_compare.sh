#!/usr/bin/env bash
# The ISAM kit beside SQLite, unsafe and safe: each engine, mode and fixture
# (plain keys; Archive History) of isam_bench in a process of its own, so that
# its peak memory is its own, one after the other, RUNS times over (default 1).
# Prints each run's lines, then the median time of every benchmark, the median
# of the kit's time over SQLite's run by run, and the median peak memory of
# every process:
#   peak RSS   what the process had resident at most (VmHWM): its heap, and
#              the pages of the files it maps;
#   held       where a memory cgroup can be made (root, or a delegated
#              subtree): the most memory charged to the process's cgroup,
#              its heap and the page cache of every file it read or wrote,
#              mapped or not. SQLite reads its file with pread, so the pages
#              it reads are held in the page cache outside its RSS; the kit
#              maps its files, so the same pages count in its RSS.
# LIMIT_MIB=n runs each process with at most n MiB of memory in its cgroup
# (heap and page cache together), to see how each store copes with less
# memory than its files; FILTER=regex keeps only the processes whose name
# (isam_plain/safe:1, ...) it matches.
#   bench/isam_compare.sh [BUILD_DIR]      RUNS=3 bench/isam_compare.sh
#   LIMIT_MIB=48 FILTER=plain/safe:1 bench/isam_compare.sh
set -eu
build=${1:-$(dirname "$0")/../build}
bench=$build/bench/isam_bench
runs=${RUNS:-1}
[ -x "$bench" ] || { echo "isam_compare.sh: $bench not built (scripts/deps bench, then scripts/test)" >&2; exit 1; }
out=$(mktemp)
mem=$(mktemp)
cgroup=
trap 'rm -f "$out" "$mem"; [ -z "$cgroup" ] || rmdir "$cgroup" 2>/dev/null || true' EXIT

# A fresh memory cgroup for one process: its directory on stdout, nothing when
# none can be made here.
new_cgroup() {
    local name=ovx-isam-bench-$$-$1 own
    if [ -w /sys/fs/cgroup/memory ] && mkdir "/sys/fs/cgroup/memory/$name" 2>/dev/null; then
        echo "/sys/fs/cgroup/memory/$name"
    elif [ -f /sys/fs/cgroup/cgroup.controllers ] && own=$(sed -n 's/^0:://p' /proc/self/cgroup) &&
        [ -w "/sys/fs/cgroup${own%/*}" ] && grep -qw memory "/sys/fs/cgroup${own%/*}/cgroup.subtree_control" 2>/dev/null &&
        mkdir "/sys/fs/cgroup${own%/*}/$name" 2>/dev/null; then
        echo "/sys/fs/cgroup${own%/*}/$name"
    fi
}

# Caps the memory of the cgroup at $1 at LIMIT_MIB, when set.
limit_cgroup() {
    [ -n "${LIMIT_MIB:-}" ] || return 0
    local bytes=$((LIMIT_MIB * 1048576))
    if [ -w "$1/memory.limit_in_bytes" ]; then echo "$bytes" > "$1/memory.limit_in_bytes"; else echo "$bytes" > "$1/memory.max"; fi
}

cgroup_peak_mib() {
    local f
    for f in memory.max_usage_in_bytes memory.peak; do
        [ -r "$1/$f" ] && { awk '{ printf "%.1f", $1 / 1048576 }' "$1/$f"; return; }
    done
}

step=0
for run in $(seq "$runs"); do
    for mode in 0 1; do
        for fixture in plain history; do
            for engine in isam sqlite; do
                step=$((step + 1))
                [[ "${engine}_${fixture}/safe:$mode" =~ ${FILTER:-.} ]] || continue
                if [ "$fixture" = plain ]; then filter="^${engine}_(insert|lookup|scan)/safe:$mode"; else filter="^${engine}_history_.*/safe:$mode"; fi
                cgroup=$(new_cgroup "$step")
                if [ -n "${LIMIT_MIB:-}" ] && [ -z "$cgroup" ]; then echo "isam_compare.sh: LIMIT_MIB needs a memory cgroup, and none can be made here" >&2; exit 1; fi
                [ -z "$cgroup" ] || limit_cgroup "$cgroup"
                lines=$(if [ -n "$cgroup" ]; then
                    sh -c 'echo $$ > "$1/cgroup.procs" && shift && exec "$@"' sh "$cgroup" "$bench" --benchmark_filter="$filter"
                else
                    "$bench" --benchmark_filter="$filter"
                fi 2>/dev/null | grep -E '^(isam|sqlite)_')
                printf '%s\n' "$lines" | tee -a "$out"
                rss=$(printf '%s\n' "$lines" | tail -1 | sed -n 's/.*peak_rss_MiB=\([0-9.]*\).*/\1/p')
                held=
                if [ -n "$cgroup" ]; then
                    held=$(cgroup_peak_mib "$cgroup")
                    rmdir "$cgroup" 2>/dev/null || true
                    cgroup=
                fi
                echo "${engine}_${fixture}/safe:$mode ${rss:-?} ${held:--}" >> "$mem"
            done
        done
    done
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo
echo "median over $runs run(s), ms; the kit's time over SQLite's, run by run (each kit process runs just before its SQLite one), median:"
awk '{ t[$1] = t[$1] " " $2 } END { for (b in t) print b, t[b] }' "$out" | sort | while read -r name times; do
    ratio=
    case $name in
    isam_*)
        theirs=$(awk -v n="sqlite_${name#isam_}" '$1 == n { printf "%s ", $2 }' "$out")
        ratio=$(median $(printf '%s\n' $times | paste -d' ' - <(printf '%s\n' $theirs) | awk 'NF == 2 { printf "%.2f\n", $1 / $2 }'))
        ;;
    esac
    printf '%-48s %8s %6s\n' "$name" "$(median $times)" "$ratio"
done
echo
echo "median over $runs run(s), peak memory of each process, MiB:"
printf '%-32s %10s %10s\n' process "peak RSS" held
awk '{ r[$1] = r[$1] " " $2; h[$1] = h[$1] " " $3 } END { for (p in r) print p "|" r[p] "|" h[p] }' "$mem" | sort |
    while IFS='|' read -r name rss held; do
        h=$(median $held)
        printf '%-32s %10s %10s\n' "$name" "$(median $rss)" "$h"
    done
