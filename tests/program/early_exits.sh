#!/usr/bin/env bash
# ovxmenu ends before its loop: exit code 5 for any first argument but "//"
# (nothing drawn, one line on standard error naming ovxshell), exit code 1
# with "OVX.HLP file corrupted!" on standard output for a help file that
# holds no whole page 1.
set -u
menu="${OVX_BUILD:?OVX_BUILD names the build directory}/ovxmenu"
source "$(dirname "$0")/../shell_test.sh"

mkdir -p "$work/c"
export OVX_DRIVES="C=$work/c" OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen"
: >"$work/keys"
cd "$work/c"

for args in "" "/" "///" "-h" "//x"; do
    rm -f "$work/screen"
    # shellcheck disable=SC2086
    "$menu" $args >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 5 ] || fail "arguments '$args': exit code $code, expected 5"
    [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q ovxshell "$work/err" ||
        fail "arguments '$args': standard error should be one line naming ovxshell: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "arguments '$args': wrote to standard output"
    [ ! -e "$work/screen" ] || fail "arguments '$args': the screen was started"
done

"$OVX_BUILD/ovxcat" build "$OVX_SOURCE/tests/fixtures/workstation.fixture" "$work/ws" >"$work/drives" ||
    fail "ovxcat build failed"
export OVX_DRIVES
OVX_DRIVES=$(cat "$work/drives")
for size in 0 4000 7999; do
    head -c "$size" "$OVX_BUILD/OVX.HLP" >"$work/ws/c/OVX/OVX.HLP"
    (cd "$work/ws/c" && OVX_PATH='C:\OVX' "$menu" // >"$work/out" 2>"$work/err")
    code=$?
    [ "$code" -eq 1 ] || fail "help file of $size bytes: exit code $code, expected 1"
    grep -qx "OVX.HLP file corrupted!" "$work/out" || fail "help file of $size bytes: standard output: $(cat "$work/out")"
done
# A whole page 1 is enough to start.
head -c 8000 "$OVX_BUILD/OVX.HLP" >"$work/ws/c/OVX/OVX.HLP"
printf 'q<Enter>' >"$work/keys"
(cd "$work/ws/c" && OVX_PATH='C:\OVX' "$menu" // >"$work/out" 2>"$work/err")
code=$?
[ "$code" -eq 0 ] || fail "help file of 8000 bytes: exit code $code, expected 0: $(cat "$work/err")"

finish "ovxmenu's early exits hold"
