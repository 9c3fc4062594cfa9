#!/usr/bin/env bash
# ovxcat init sets up the drives of OVX_DRIVES as the installer does: the
# catalog directory C:\OVX with the Workstation Catalog and the help file, an
# Archive History, a drive record and a protection number for each drive. Run
# again (also after the program ran) it changes nothing and says so; a drive
# added later is set up alone; a "\OVX" that holds other files, a catalog
# there in part, or no drive C, are refused with nothing written.
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../../shell_test.sh"

init() {
    "$build/ovxcat" init >"$work/out" 2>"$work/err"
    code=$?
}
expect_line() { grep -qxF "ovxcat init: $1" "$work/out" || fail "$2: no line \"$1\" in: $(cat "$work/out")"; }
# Every file under the drives with its contents and time, to see that nothing changed.
snapshot() { find "$@" -type f -exec md5sum {} + | sort; find "$@" -exec stat -c '%n %s %Y' {} + | sort; }
dump() { "$build/ovxcat" dump "$1" | grep '^  = '; }

mkdir -p "$work/home/DOCS" "$work/data"
echo hello >"$work/home/README.TXT"
echo one >"$work/home/DOCS/NOTE.TXT"
export OVX_DRIVES="C=$work/home;D=$work/data,label=DATA"

init
[ "$code" -eq 0 ] || fail "first run: exit code $code: $(cat "$work/err")"
[ ! -s "$work/err" ] || fail "first run: standard error: $(cat "$work/err")"
expect_line "made the catalog directory C:\\OVX ($work/home/OVX)" "first run"
expect_line "made the Workstation Catalog in C:\\OVX, archive ID ARCH1" "first run"
for d in C D; do expect_line "made the Archive History of drive $d in $d:\\OVX" "first run"; done
expect_line "made drive record 1 for drive C, root name ARCH1:" "first run"
expect_line "made drive record 2 for drive D, root name ARCH1:DATA" "first run"
expect_line "protected drive C as number 1" "first run"
expect_line "protected drive D as number 2" "first run"
cmp -s "$work/home/OVX/OVX.HLP" "$build/OVX.HLP" || fail "the help file is not in C:\\OVX"
# ovxcat check finds them sound, and leaves them as they were.
before=$(snapshot "$work/home" "$work/data")
"$build/ovxcat" check "$work"/home/OVX/*.RVK "$work"/data/OVX/*.RVK >"$work/check" 2>&1 ||
    fail "ovxcat check: $(cat "$work/check")"
[ "$(snapshot "$work/home" "$work/data")" = "$before" ] || fail "ovxcat check changed the files it checked"
dump "$work/home/OVX/ASDB.RVK" >"$work/ws"
grep -q 'configuration: status BAD0, archive ID "ARCH1"' "$work/ws" || fail "configuration: $(cat "$work/ws")"
grep -q 'drive 1: kind 2, letter C, protection 1, archive ID "ARCH1", label ""' "$work/ws" || fail "drive C: $(cat "$work/ws")"
grep -q 'drive 2: kind 2, letter D, protection 2, archive ID "ARCH1", label "DATA"' "$work/ws" || fail "drive D: $(cat "$work/ws")"
for pair in 'home ARCH1:' 'data ARCH1:DATA'; do
    set -- $pair
    dump "$work/$1/OVX/AVPA.RVK" | grep -qxF "  = directory \"$2\", flags 00" || fail "$1: root name $2 not registered"
done

# A second run, and one after the program has run on the drives.
before=$(snapshot "$work/home" "$work/data")
init
[ "$code" -eq 0 ] || fail "second run: exit code $code: $(cat "$work/err")"
[ "$(snapshot "$work/home" "$work/data")" = "$before" ] ||
    fail "second run changed files: $(diff <(echo "$before") <(snapshot "$work/home" "$work/data"))"
grep -q "^ovxcat init: nothing to change: drives C, D are set up" "$work/out" || fail "second run said: $(cat "$work/out")"
[ "$(wc -l <"$work/out")" -eq 1 ] || fail "second run said more: $(cat "$work/out")"

printf 'q<Enter>' >"$work/keys"
(cd "$work/home" && OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen" "$build/ovxmenu" // >/dev/null 2>&1) ||
    fail "the program did not start and quit on the new catalogs"
before=$(snapshot "$work/home" "$work/data")
init
[ "$(snapshot "$work/home" "$work/data")" = "$before" ] || fail "run after the program changed files"
grep -q "^ovxcat init: nothing to change" "$work/out" || fail "run after the program said: $(cat "$work/out")"

# A help file that differs from the program's is brought up to date.
echo stale >"$work/home/OVX/OVX.HLP"
init
expect_line "put the help file in C:\\OVX\\OVX.HLP (from $build/OVX.HLP)" "stale help file"
cmp -s "$work/home/OVX/OVX.HLP" "$build/OVX.HLP" || fail "the stale help file was kept"

# A drive added later: it alone is set up, after the others.
mkdir -p "$work/more"
OVX_DRIVES="$OVX_DRIVES;E=$work/more" init
[ "$code" -eq 0 ] || fail "drive added: exit code $code: $(cat "$work/err")"
[ "$(wc -l <"$work/out")" -eq 4 ] || fail "drive added: $(cat "$work/out")"
expect_line "protected drive E as number 3" "drive added"
dump "$work/home/OVX/ASDB.RVK" | grep -q 'drive 3: kind 2, letter E, protection 3' || fail "drive E has no record"

# Without OVX_DRIVES, drive C is the home directory.
mkdir -p "$work/home2"
(unset OVX_DRIVES; HOME="$work/home2" "$build/ovxcat" init >"$work/out" 2>&1) || fail "with HOME: $(cat "$work/out")"
[ -f "$work/home2/OVX/ASDB.RVK" ] && [ -f "$work/home2/OVX/AVPA.RVK" ] || fail "with HOME: no catalogs in \$HOME/OVX"

# Refused, nothing written: drives R (the catalog drive C) and S for each case.
while IFS='|' read -r name prepare drives message; do
    rm -rf "$work/r" "$work/s"
    mkdir -p "$work/r" "$work/s"
    (cd "$work" && eval "$prepare")
    before=$(snapshot "$work/r" "$work/s")
    OVX_DRIVES=${drives//\$work/$work} init
    [ "$code" -eq 1 ] || fail "$name: exit code $code, expected 1"
    grep -qF "${message//\$work/$work}" "$work/err" || fail "$name: standard error: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$name: said: $(cat "$work/out")"
    [ "$(snapshot "$work/r" "$work/s")" = "$before" ] || fail "$name: files were written"
done <<'CASES'
other files in C:\OVX|mkdir r/OVX && echo mine >r/OVX/notes.txt|C=$work/r;D=$work/s|C:\OVX ($work/r/OVX) holds files that are not the suite's: notes.txt.
a directory in C:\OVX|mkdir -p r/OVX/old|C=$work/r;D=$work/s|holds files that are not the suite's: old.
other files in D:\OVX|mkdir s/OVX && echo mine >s/OVX/LIST.TXT|C=$work/r;D=$work/s|D:\OVX ($work/s/OVX) holds files that are not the suite's: LIST.TXT.
a Workstation Catalog in part|mkdir r/OVX && echo x >r/OVX/ASDB.RVK|C=$work/r;D=$work/s|holds a catalog in part, without ASNX.RVK.
an Archive History in part|mkdir s/OVX && echo x >s/OVX/AVPA.RVK && echo x >s/OVX/AVFC.RVK|C=$work/r;D=$work/s|without AVFH.RVK, AVFS.RVK, AVFT.RVK, AVNX.RVK.
a file named OVX|echo x >r/OVX|C=$work/r;D=$work/s|C:\OVX ($work/r/OVX) is a file
no drive C|true|D=$work/s|OVX_DRIVES maps no drive C
CASES

finish "ovxcat init holds"
