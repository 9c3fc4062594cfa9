#!/usr/bin/env bash
# The whole round through the menu program, as a user goes it: ovxshell starts
# ovxmenu (headless, a key script per start), runs the engine line that the
# program hands back through command.bat and starts the program again, which
# shows what the engine did. On round.fixture, one step after the other:
#
#   save        three files tagged, Archive > Save, y: the program comes back
#               without their "m", the history window shows the copy, the
#               journals the file set on the new volume ROUND-001; tar lists
#               exactly those files and the volume label, and gives them back
#   migrate     one file: the file list shows "Phantom"
#   second      a new version of A.TXT saved, from the root: the program
#               comes back in \WORK; two copies in its history
#   restore     the three files deleted show as archive-only rows; tagged and
#               restored with F3 they are back byte for byte, with their dates
#               and attributes
#   prompted    Overwrite File PROMPT, two restores in one ovxshell session
#               answered n, then y, on one standard input
#   retrieve    the older version of A.TXT tagged in the history window and
#               retrieved into C:\OLD
#   whats_next  F2 prints the prediction, F4 then writes exactly the files
#               predicted
#
# ovxcat check passes on the catalogs after each step. A failing check prints
# the screen it looked at.
set -u
# Started as root, the round is gone as an ordinary user (nobody): a user
# meets what root never does, such as a read-only file that refuses its
# owner's attribute writes.
if [ "$(id -u)" = 0 ] && [ -z "${OVX_ROUND_AS_USER:-}" ] && command -v setpriv >/dev/null 2>&1; then
    exec setpriv --reuid=65534 --regid=65534 --clear-groups \
        env OVX_ROUND_AS_USER=1 HOME="${TMPDIR:-/tmp}" bash "$0" "$@"
fi
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../shell_test.sh"

"$build/ovxcat" build "${OVX_SOURCE:?}/tests/round/round.fixture" "$work/ws" >"$work/drives" ||
    { echo "ovxcat build failed"; exit 1; }
export OVX_DRIVES OVX_TAPES="$work/tapes" OVX_SCHEDULER_LINK="$work/scheduler.link"
OVX_DRIVES=$(cat "$work/drives")
unset NO_COLOR OVX_PATH OVX_TAPE
mkdir -p "$OVX_TAPES"
c="$work/ws/c"
# The round's files: \WORK of drive C on the host, and as members of the volume.
files="$c/WORK"
members=C/WORK

# The program as ovxshell starts it: the Nth start reads keys.N and dumps its
# screens into screen.N; a start without a key script ends the round.
cat >"$work/menu" <<MENU
#!/bin/sh
n=\$((\$(cat "$work/starts") + 1))
echo \$n >"$work/starts"
[ -f "$work/keys.\$n" ] || exit 97
OVX_KEYS="$work/keys.\$n" OVX_SCREEN="$work/screen.\$n" exec "$build/ovxmenu" "\$@" </dev/null
MENU
chmod +x "$work/menu"

# round NAME KEYS...: ovxshell in C:\WORK (C:$from when from is set, "." for
# the root); the program's Nth start types the Nth KEYS, each but the last
# handing an engine line back, the last quitting. Standard input is $answers
# (printf %b), else one Enter for each engine run. The dumps become NAME.1,
# NAME.2 ..., what ovxshell and the engines printed NAME.out.
round() {
    local name=$1 n=0 input
    shift
    rm -f "$work"/keys.* "$work"/screen.*
    echo 0 >"$work/starts"
    for keys in "$@"; do
        n=$((n + 1))
        printf '%s' "$keys" >"$work/keys.$n"
    done
    input=${answers:-$(printf '\\n%.0s' $(seq 2 "$n"))}
    (cd "$c/${from:-WORK}" && printf '%b' "$input" | "$build/ovxshell" "$work/menu" >"$work/$name.out" 2>&1)
    local code=$?
    for i in $(seq 1 "$n"); do cp "$work/screen.$i" "$work/$name.$i" 2>/dev/null || : >"$work/$name.$i"; done
    [ "$code" -eq 0 ] || fail "$name: ovxshell ended with exit code $code: $(cat "$work/$name.out")"
    [ "$(cat "$work/starts")" -eq "$n" ] || fail "$name: the program was started $(cat "$work/starts") times, not $n"
}

# The rows of text of check point POINT in a dump, trailing blanks cut.
screen_text() {
    awk -v point="@ $2" '$0 == point { on = 1; next } on && $0 == "." { exit }
        on && /^[0-9][0-9]\|/ { sub(/ +$/, ""); print }' "$1"
}
screen_row() { screen_text "$1" "$2" | awk -v row="$(printf '%02d|' "$3")" 'index($0, row) == 1 { print substr($0, 4) }'; }

# expect DUMP POINT ROW row|find TEXT: row ROW reads TEXT, or contains it.
expect() {
    local got
    got=$(screen_row "$1" "$2" "$3")
    case $4 in
    row) [ "$got" = "$5" ] && return 0 ;;
    find) [[ "$got" == *"$5"* ]] && return 0 ;;
    esac
    fail "$(basename "$1") at $2: row $3 is \"$got\", expected ($4) \"$5\"; the screen:
$(screen_text "$1" "$2")"
}

# The output of ovxshell and the engine holds TEXT.
said() { grep -qF -- "$2" "$work/$1.out" || fail "$1: no \"$2\" in: $(cat "$work/$1.out")"; }

catalogs_check() {
    local out
    out=$("$build/ovxcat" check "$c"/OVX/*.RVK 2>&1) || fail "$1: ovxcat check: $out"
}

# The host modification time and permissions of a file.
stamp() { stat -c '%Y %A %s' "$1"; }

# --- save ------------------------------------------------------------------
# The list is sorted by extension: M.DAT, A.TXT, B.TXT, C.TXT from row 4.
round save '<Down><Space><Down><Space><Down><Space><check tagged>a<Alt-S><check question>y' \
    '<check back><Down><Enter><check history><Esc>dj<Enter><check journals><Enter><check detail><Esc><Esc>q<Enter>'
expect "$work/save.1" tagged 3 row "      3 file(s),       45 bytes"
expect "$work/save.1" tagged 7 row "                                  +►C       .TXT     m       8 12-24-94 11:58p"
expect "$work/save.1" question 23 row "    Save 3 files totalling 45 bytes? [y/n]"
said save 'ovxshell: running OVX2TAPE.EXE // /ss C: /cC:\OVX\COMMANDS'
said save 'ovx2tape: Save: 3 files, 45 bytes in'
said save 'onto ROUND-001'
# Saved, the files are no longer "modified since they were last archived".
expect "$work/save.2" back 4 row "   └─WORK                          ►M       .DAT     m      18  6-15-93  8:15a"
expect "$work/save.2" back 5 row "                                    A       .TXT            25  3-01-95 10:00a"
expect "$work/save.2" back 6 row "                                    B       .TXT    r       12  3-02-95 11:30a"
expect "$work/save.2" back 7 row "                                    C       .TXT             8 12-24-94 11:58p"
expect "$work/save.2" history 7 find "│    A.TXT             Archive History   │"
expect "$work/save.2" history 9 row "                                     │►  ( 1)   0 Save     25  3-01-95 10:00a │"
expect "$work/save.2" history 10 row "                                     │                                        │"
expect "$work/save.2" journals 7 find "►SAVE0001   S.Save    C:    ROUND-001       3           45"
expect "$work/save.2" journals 8 row ""
expect "$work/save.2" detail 7 find " SAVE0001   S.Save    C:    ROUND-001       3           45"
expect "$work/save.2" detail 9 find "C:ROUNDDISK"
expect "$work/save.2" detail 11 row "  ►\\WORK                      A.TXT                      25   3-01-95 10:00a"
expect "$work/save.2" detail 12 row "   \\WORK                      B.TXT           r          12   3-02-95 11:30a"
expect "$work/save.2" detail 13 row "   \\WORK                      C.TXT                       8  12-24-94 11:58p"
expect "$work/save.2" detail 14 row ""
[ "$(cat "$OVX_TAPES/MOUNTED" 2>/dev/null)" = ROUND-001 ] || fail "save: the mounted volume is not ROUND-001"
volume="$OVX_TAPES/ROUND-001.tar"
listed=$(tar -tf "$volume" 2>&1 | sort | tr '\n' ' ')
[ "$listed" = "$members/A.TXT $members/B.TXT $members/C.TXT VOLUME.LBL " ] || fail "save: tar -tf lists $listed"
tar -tvf "$volume" | grep -q " 25 1995-03-01 10:00 $members/A.TXT$" || fail "save: tar -tvf: $(tar -tvf "$volume")"
mkdir "$work/untar"
tar -xf "$volume" -C "$work/untar" C/WORK || fail "save: tar -xf failed"
for f in A B C; do
    cmp -s "$work/untar/$members/$f.TXT" "$files/$f.TXT" || fail "save: tar -xf gave another $f.TXT"
done
catalogs_check save

# --- migrate ---------------------------------------------------------------
round migrate '<Space><check tagged>a<Alt-M><check question>y' '<check back><Enter><check history><Esc>q<Enter>'
expect "$work/migrate.1" question 23 row "    Migrate 1 files totalling 18 bytes? [y/n]"
said migrate 'ovxshell: running OVX2TAPE.EXE // /sm C: /cC:\OVX\COMMANDS'
said migrate 'ovx2tape: Migrate: 1 files, 18 bytes in'
expect "$work/migrate.2" back 4 row "   └─WORK                          ►M       .DAT       Phantom  6-15-93  8:15a"
# The phantom's time is not the copy's: the copy is one version back.
expect "$work/migrate.2" history 6 find "│    M.DAT             Archive History   │"
expect "$work/migrate.2" history 8 row "                                     │►  ( 1)  -1 Save     18  6-15-93  8:15a │"
[ "$(stat -c %s "$files/M.DAT")" = 0 ] || fail "migrate: M.DAT is not a phantom on the disk"
tar -tf "$volume" | grep -qx "$members/M.DAT" || fail "migrate: M.DAT is not on the volume"
catalogs_check migrate

# --- a second version of A.TXT -----------------------------------------------
printf 'alpha, the second version, longer\n' >"$files/A.TXT"
touch -d '1996-07-04 14:20' "$files/A.TXT"
# Started at the root, the user goes to \WORK: the program comes back there,
# where DOS kept the current directory between the programs of the session.
from=. round second '<Down><Down><wait 60><Right><Down><check changed><Space>a<Alt-S>y' \
    '<check back><Down><Enter><check history><Esc>q<Enter>'
expect "$work/second.1" changed 5 find "►A       .TXT     m      34  7-04-96  2:20p"
expect "$work/second.2" back 2 row "    Directory Tree for Drive C:     Files in: \\WORK"
said second 'ovx2tape: Save: 1 files, 34 bytes in'
expect "$work/second.2" history 9 row "                                     │►  ( 1)   0 Save     34  7-04-96  2:20p │"
expect "$work/second.2" history 10 row "                                     │   ( 1)  -1 Save     25  3-01-95 10:00a │"
catalogs_check second

# --- restore ---------------------------------------------------------------
mkdir "$work/kept"
cp -p "$files"/?.TXT "$work/kept/"
for f in A B C; do echo "$f $(stamp "$files/$f.TXT")"; done >"$work/stamps"
rm -f "$files"/?.TXT
round restore '<check gone><Down><Space><Down><Space><Down><Space><check tagged><F3><check question>y' \
    '<check back>q<Enter>'
expect "$work/restore.1" gone 5 row "                                   <A       .TXT  S         34  7-04-96  2:20p>"
expect "$work/restore.1" gone 6 row "                                   <B       .TXT  S         12  3-02-95 11:30a>"
expect "$work/restore.1" gone 7 row "                                   <C       .TXT  S          8 12-24-94 11:58p>"
expect "$work/restore.1" tagged 3 row "      3 file(s),       54 bytes"
expect "$work/restore.1" question 20 find "ROUND-001           3 file(s)             54 bytes"
expect "$work/restore.1" question 23 row "    Restore 3 files totalling 54 bytes? [y/n]"
said restore 'ovxshell: running OVX2DISK.EXE // /ro C: /cC:\OVX\COMMANDS'
said restore 'ovx2disk: Restore: 3 files, 54 bytes'
expect "$work/restore.2" back 5 find "A       .TXT     m      34  7-04-96  2:20p"
expect "$work/restore.2" back 6 find "B       .TXT    rm      12  3-02-95 11:30a"
expect "$work/restore.2" back 7 find "C       .TXT     m       8 12-24-94 11:58p"
for f in A B C; do
    cmp -s "$work/kept/$f.TXT" "$files/$f.TXT" || fail "restore: $f.TXT is not back byte for byte"
done
for f in A B C; do echo "$f $(stamp "$files/$f.TXT" 2>&1)"; done >"$work/stamps.after"
cmp -s "$work/stamps" "$work/stamps.after" ||
    fail "restore: times, permissions, sizes $(cat "$work/stamps.after"), expected $(cat "$work/stamps")"
catalogs_check restore

# --- Overwrite File: PROMPT, the answers of two runs on one standard input --
# Each engine takes its own line and leaves the rest to ovxshell and the next.
answers='n\n\ny\n\n' round prompted '<Down><Space><F3>y' '<Down><Space><F3>y' '<check back>q<Enter>'
[ "$(grep -c 'C:\\WORK\\A.TXT is on the disk .*; replace it with the copy of' "$work/prompted.out")" -eq 2 ] ||
    fail "prompted: not two questions for A.TXT: $(cat "$work/prompted.out")"
[ "$(grep -c 'ovx2disk: Restore: 1 files, 34 bytes' "$work/prompted.out")" -eq 1 ] ||
    fail "prompted: the second answer (y) did not restore A.TXT: $(cat "$work/prompted.out")"
cmp -s "$work/kept/A.TXT" "$files/A.TXT" || fail "prompted: A.TXT changed"
catalogs_check prompted

# --- retrieve the older version --------------------------------------------
round retrieve '<Down><Enter><Down><Space><check version><Esc>ar<Enter><check prompt>C:\OLD<check typed><Enter>' \
    '<check back><Left><Home><check tree>q<Enter>'
expect "$work/retrieve.1" version 10 row "                                     │►  ( 1)  -1 Save     25  3-01-95 10:00a │"
expect "$work/retrieve.1" version 3 row "      1 file(s),       25 bytes"
expect "$work/retrieve.1" prompt 23 row "    Retrieve 1 files totalling 25 bytes to C:\\WORK"
expect "$work/retrieve.1" typed 23 row "    Retrieve 1 files totalling 25 bytes to C:\\OLD"
said retrieve 'ovxshell: running OVX2DISK.EXE // /rf=C:\OLD C: /cC:\OVX\COMMANDS'
said retrieve 'ovx2disk: Retrieve: 1 files, 25 bytes'
expect "$work/retrieve.2" tree 5 row "   ├─OLD"
printf 'alpha, the first version\n' | cmp -s - "$c/OLD/A.TXT" || fail "retrieve: C:\\OLD\\A.TXT is not the first version"
[ "$(date -d @"$(stat -c %Y "$c/OLD/A.TXT" 2>/dev/null || echo 0)" '+%F %R')" = "1995-03-01 10:00" ] ||
    fail "retrieve: C:\\OLD\\A.TXT has the time $(stat -c %y "$c/OLD/A.TXT" 2>&1)"
cmp -s "$work/kept/A.TXT" "$files/A.TXT" || fail "retrieve: C:\\WORK\\A.TXT changed"
catalogs_check retrieve

# --- What's Next, then the automatic run it predicts ------------------------
round whats_next '<F2>' '<check back>q<Enter>'
said whats_next 'ovxshell: running DEDIDID.EXE //'
said whats_next "What's Next: the next automatic run starts"
said whats_next 'Drive C: ROUNDDISK'
# The retrieved file is new to the archive; what was saved is not due.
grep -A 2 '^  Save ' "$work/whats_next.out" | grep -q 'C:\\OLD\\A.TXT' ||
    fail "whats_next: C:\\OLD\\A.TXT not among the files to save: $(cat "$work/whats_next.out")"
grep -q 'C:\\WORK\\' "$work/whats_next.out" && fail "whats_next: a file of \\WORK is predicted: $(cat "$work/whats_next.out")"
expect "$work/whats_next.2" back 5 find "A       .TXT     m      34  7-04-96  2:20p"
round automatic '<F4>' '<check back>q<Enter>'
said automatic 'ovxshell: running OVX2TAPE.EXE // /a'
predicted=$(grep -o '^    [A-Z]:\\[^ ]*' "$work/whats_next.out" | sort | tr -d ' ' | tr '\n' ' ')
written=$(grep -o '^ovx2tape: [A-Z]:\\[^ ]*' "$work/automatic.out" | sed 's/^ovx2tape: //' | sort | tr '\n' ' ')
[ -n "$predicted" ] && [ "$predicted" = "$written" ] ||
    fail "automatic: What's Next predicted $predicted, the run wrote $written"
catalogs_check automatic

finish "the round through the menu program: all checks hold"
