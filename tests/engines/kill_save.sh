#!/usr/bin/env bash
# A save or a migration killed at random points: after every kill the
# catalogs are sound, tar reads the volume, the catalog counts no copy that
# is not a complete member of the volume, and no file is a phantom that the
# catalog does not hold as migrated. The run after the last kill goes on
# from there and ends the work.
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../shell_test.sh"
kills=${OVX_KILLS:-50}

"$build/ovxcat" build "$OVX_SOURCE/tests/engines/engines.fixture" "$work/ws" >"$work/drives" ||
    fail "ovxcat build failed"
export OVX_DRIVES OVX_TAPES="$work/tapes"
OVX_DRIVES=$(head -1 "$work/drives")
c="$work/ws/c"
mkdir "$c/BIG"
: >"$work/list"
for i in $(seq 1 120); do
    name=$(printf 'F%04d.DAT' "$i")
    head -c $((100000 + RANDOM * 12)) /dev/urandom >"$c/BIG/$name"
    printf '\\BIG\\%s\r\n' "$name" >>"$work/list"
done
volume="$work/tapes/ARCH1-001.tar"

# The invariants after a run, killed or not; $1 says which, $2 is "torn"
# when the run was killed: tar then lists every complete member and may
# stop at the torn one after them (the next writer cuts it away), and a
# catalog write cut short is undone by the next program that opens the
# catalogs (What's Next here, which changes nothing else).
check() {
    local out members copies phantoms migrated
    if [ "${2:-}" = torn ]; then
        out=$(cd "$c" && "$build/dedidid" 2>&1 >/dev/null) || fail "$1: the catalogs do not open again: $out"
    fi
    out=$("$build/ovxcat" check "$c"/OVX/*.RVK 2>&1) || fail "$1: ovxcat check: $out"
    [ -e "$volume" ] || return 0
    members=$(tar -tf "$volume" 2>"$work/tar.err" | grep -vc '^VOLUME.LBL$')
    if [ "${2:-}" = torn ]; then
        grep -v -e 'Unexpected EOF in archive' -e 'rmtlseek not stopped at a record boundary' -e 'Error is not recoverable' "$work/tar.err" >"$work/tar.other"
        [ -s "$work/tar.other" ] && fail "$1: tar: $(cat "$work/tar.err")"
    else
        [ -s "$work/tar.err" ] && fail "$1: tar: $(cat "$work/tar.err")"
    fi
    copies=$("$build/ovxcat" dump "$c/OVX/AVFH.RVK" | grep -c '^record')
    [ "$copies" -le "$members" ] || fail "$1: $copies copies in the catalog, $members members on the volume"
    phantoms=$(find "$c/BIG" -type f -size 0 | wc -l)
    migrated=$("$build/ovxcat" dump "$c/OVX/AVFS.RVK" | grep -c '= file: state 4')
    [ "$phantoms" -le "$migrated" ] || fail "$1: $phantoms phantoms, $migrated files migrated in the catalog"
}

# run_killed SWITCHES: the engine killed after a random moment of up to
# $within ms (a whole save of the tree takes about 250).
within=250
run_killed() {
    (cd "$c" && exec "$build/ovx2tape" // "$@" --quiet >/dev/null 2>&1) &
    local pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % within)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

# The library starts empty: the first kill lands early, often while volume
# one is labelled and mounted.
for k in $(seq 1 "$kills"); do
    if [ "$k" -eq 1 ]; then within=40; else within=250; fi
    if [ $((k % 2)) -eq 0 ]; then
        # Half of the files asked to migrate: the other half stay whole.
        sed -n '1~2p' "$work/list" >"$c/OVX/COMMANDS"
        run_killed /sm C: '/cC:\OVX\COMMANDS'
    else
        # Twenty files changed since the last run, so that each save has work.
        for j in $(seq 1 20); do
            touch -d "@$((1700000000 + k * 100 + j * 2))" "$c/BIG/$(printf 'F%04d.DAT' $((RANDOM % 60 * 2 + 2)))"
        done
        run_killed /fs C:
    fi
    check "kill $k" torn
    [ "$failures" -gt 0 ] && break
done

(cd "$c" && "$build/ovx2tape" // /fs C: --quiet >"$work/out" 2>&1) || fail "the save after the kills: $(cat "$work/out")"
check "the save after the kills"
(cd "$c" && "$build/ovx2tape" // /fs C: >"$work/out" 2>&1)
grep -q 'Save: 0 files' "$work/out" || fail "a save after the work is done: $(cat "$work/out")"
for i in $(seq 2 2 120); do
    name=$(printf 'F%04d.DAT' "$i")
    tar -tf "$volume" | grep -qx "C/BIG/$name" || fail "$name is not on the volume"
done
finish "kill_save: $kills kills, the catalogs and the volume sound after each"
