#!/usr/bin/env bash
# The file contents view of a file of 100 MB held to sed -n: the rows that
# Home, End, PgUp and PgDn show are the lines of the file with those numbers
# (its lines are short, so each is one display line).
set -u
menu="${OVX_BUILD:?OVX_BUILD names the build directory}/ovxmenu"
source "$(dirname "$0")/../shell_test.sh"

"$OVX_BUILD/ovxcat" build "$OVX_SOURCE/tests/scenarios/reports/text.fixture" "$work/ws" >"$work/drives" ||
    fail "ovxcat build failed"
lines=2700000
big="$work/ws/c/TEXT/BIG.TXT"
awk -v n=$lines 'BEGIN {
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    for (i = 1; i <= n; i++) printf "%d: %s\n", i, substr(letters, 1, i % 60)
}' >"$big"
[ "$(wc -c <"$big")" -ge 100000000 ] || fail "the big file is smaller than 100 MB"

# The check points and the file line each shows on the list's first row.
checks="home:1 end:$((lines - 15)) up:$((lines - 31)) up2:$((lines - 47)) down:$((lines - 31)) home2:1 down2:17 down3:33"
printf '%s' 'df<Enter><check home><End><check end><PgUp><check up><PgUp><check up2><PgDn><check down>' \
    '<Home><check home2><PgDn><check down2><PgDn><check down3><Esc>q<Enter>' >"$work/keys"
(cd "$work/ws/c/TEXT" && OVX_DRIVES=$(cat "$work/drives") OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen" \
    "$menu" // >"$work/out" 2>"$work/err") || fail "ovxmenu: $(cat "$work/err")"

export LC_ALL=C
for check in $checks; do
    name=${check%%:*}
    first=${check#*:}
    # Rows 6 to 21 of the check point, from column 3 (the cursor mark made a blank).
    awk -v at="@ $name" '$0 == at { on = 1; next } on && /^\.$/ { exit } on && /^(0[6-9]|1[0-9]|2[01])\|/' \
        "$work/screen" | sed 's/\xe2\x96\xba/ /; s/^...//; s/|$//' | cut -c4- | sed 's/ *$//' >"$work/shown"
    sed -n "${first},$((first + 15))p" "$big" | sed "s/ *$//" >"$work/expected"
    cmp -s "$work/shown" "$work/expected" ||
        fail "$name: the rows are not lines $first to $((first + 15)): $(diff "$work/expected" "$work/shown" | head -5)"
done

finish "a file of 100 MB shows its lines at Home, End, PgUp and PgDn"
