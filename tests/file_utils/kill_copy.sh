#!/usr/bin/env bash
# A copy killed part-way leaves no partial file: the file it was to replace
# stays byte for byte as it was, and a new file never appears. The source is
# a FIFO that the test writes into, so the copy is surely under way (its new
# file open, a block of it written) when the program is killed.
set -u
menu="${OVX_BUILD:?OVX_BUILD names the build directory}/ovxmenu"
source "$(dirname "$0")/../shell_test.sh"

"$OVX_BUILD/ovxcat" build "$OVX_SOURCE/tests/scenarios/file_ops/file_ops.fixture" "$work/ws" >"$work/drives" ||
    fail "ovxcat build failed"
export OVX_DRIVES OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen"
OVX_DRIVES=$(cat "$work/drives")
mkdir "$work/ws/c/SRC"
head -c 3000000 /dev/urandom >"$work/data"

# The open handle of the program's new file in host directory $1: the path
# of its /proc entry, once a block of it is written.
copy_handle() {
    local fd target
    for fd in /proc/"$pid"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        case $target in
        "$1"/*) [ "$(stat -L -c %s "$fd" 2>/dev/null || echo 0)" -ge 1048576 ] && echo "$fd" && return 0 ;;
        esac
    done
    return 1
}

# copy_killed DIR: copies C:\SRC\PIPE.DAT to C:\DIR and kills the program
# while it copies; the entries of DIR are then those it had before.
copy_killed() {
    local dir=$1 host="$work/ws/c/$1" before after
    rm -f "$work/ws/c/SRC/PIPE.DAT"
    mkfifo "$work/ws/c/SRC/PIPE.DAT"
    before=$(ls -A "$host" | sort)
    printf 's<Alt-N>C:\\SRC<Enter><Right>f<Alt-C>C:\\%s<Enter>q<Enter>' "$dir" >"$work/keys"
    (cd "$work/ws/c" && exec "$menu" // >"$work/out" 2>"$work/err") &
    pid=$!
    # Opening the FIFO for writing lets the program's open of it go on.
    exec 3>"$work/ws/c/SRC/PIPE.DAT"
    head -c 2000000 "$work/data" >&3
    local waited=0
    until copy_handle "$host" >/dev/null; do
        sleep 0.05
        waited=$((waited + 1))
        if [ "$waited" -gt 200 ]; then
            fail "copy to $dir: no new file under way after 10 s"
            break
        fi
    done
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null
    exec 3>&-
    after=$(ls -A "$host" | sort)
    [ "$before" = "$after" ] || fail "copy to $dir killed: entries were [$before], are [$after]"
}

printf 'the old one\n' >"$work/ws/c/OUT/PIPE.DAT"
cp "$work/ws/c/OUT/PIPE.DAT" "$work/old"
copy_killed OUT
cmp -s "$work/ws/c/OUT/PIPE.DAT" "$work/old" || fail "the file the killed copy was to replace has changed"
copy_killed EMPTY

finish "a killed copy leaves what it was to replace, and nothing else"
