#!/usr/bin/env bash
# ovxshell runs its program with "//", runs the engine command waiting in
# command.bat of the catalog directory after exit code 255 and starts the
# program again; it ends with the program's exit code 0 or 1. A stand-in menu
# program plays the part: it exits with the codes listed in $work/codes, one
# per run, writing the batch line of $work/line (or a Save line) before each
# 255. Stand-in engines note their arguments. ovxshell runs as a copy in a
# directory of its own, so that no engine beside the real one is found.
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../../shell_test.sh"

"$build/ovxcat" build "${OVX_SOURCE:?}/tests/fixtures/workstation.fixture" "$work/ws" >"$work/drives" ||
    { echo "ovxcat build failed"; exit 1; }
export OVX_DRIVES
OVX_DRIVES=$(cat "$work/drives")

cat >"$work/menu" <<'MENU'
#!/bin/sh
# The stand-in: one exit code per run from codes; the arguments are noted.
work=$(dirname "$0")
echo "$*" >>"$work/args"
code=$(head -n 1 "$work/codes")
sed -i 1d "$work/codes"
if [ "$code" = 255 ]; then
    if [ -f "$work/line" ]; then
        cp "$work/line" "$work/ws/c/OVX/command.bat"
    else
        echo "OVX2TAPE.EXE // /ss C /c C:\\OVX\\COMMANDS run $(wc -l <"$work/args")" >"$work/ws/c/OVX/command.bat"
    fi
fi
exit "$code"
MENU
chmod +x "$work/menu"
mkdir -p "$work/shell" "$work/engines" "$work/beside"
cp "$build/ovxshell" "$work/shell/ovxshell"
shell="$work/shell/ovxshell"
# A stand-in engine: its name and each argument on a line of its own.
engine() {
    printf '#!/bin/sh\necho "$(basename "$0")" >"%s/argv"\nfor a in "$@"; do printf "%%s\\n" "$a" >>"%s/argv"; done\nexit %s\n' \
        "$work" "$work" "${2:-0}" >"$1"
    chmod +x "$1"
}

# codes, expected exit code, expected runs
while read -r codes want runs; do
    tr , '\n' <<<"$codes" >"$work/codes"
    rm -f "$work/args"
    out=$(cd "$work/ws/c" && "$shell" "$work/menu" </dev/null 2>&1)
    code=$?
    [ "$code" -eq "$want" ] || fail "codes $codes: exit code $code, expected $want"
    [ "$(wc -l <"$work/args")" -eq "$runs" ] || fail "codes $codes: $(wc -l <"$work/args") runs, expected $runs"
    grep -qvx "//" "$work/args" && fail "codes $codes: the program was not started with //: $(sort -u "$work/args")"
    shown=$(grep -c "OVX2TAPE.EXE // /ss C /c C:.OVX.COMMANDS run" <<<"$out")
    [ "$shown" -eq $((runs - 1)) ] || fail "codes $codes: the engine command was shown $shown times: $out"
done <<'CASES'
0 0 1
1 1 1
255,0 0 2
255,255,1 1 3
CASES

# After 255 the command shown is the one the program wrote last.
printf '255\n255\n0\n' >"$work/codes"
rm -f "$work/args"
out=$(cd "$work/ws/c" && "$shell" "$work/menu" </dev/null 2>&1)
grep -q "run 1" <<<"$out" && grep -q "run 2" <<<"$out" || fail "the batch file of each run was not shown: $out"

# A program that cannot be started.
(cd "$work/ws/c" && "$shell" "$work/missing" </dev/null >/dev/null 2>"$work/err")
code=$?
[ "$code" -ne 0 ] || fail "a missing program gave exit code 0"
grep -q "cannot start" "$work/err" || fail "no message for a missing program: $(cat "$work/err")"

# The engine line runs as argv, never through a shell. A batch line (written
# in text mode, CR LF), the engine found (on PATH, or beside ovxshell first),
# the arguments expected one per line with | for the line ends.
for name in ovx2tape ovx2disk viduzed dedidid; do engine "$work/engines/$name"; done
engine "$work/beside/ovx2tape" 3
while IFS='~' read -r line where want; do
    printf '%s\r\n' "$line" >"$work/line"
    printf '255\n0\n' >"$work/codes"
    rm -f "$work/args" "$work/argv" "$work/touched"
    run_shell="$shell"
    [ "$where" = beside ] && { cp "$build/ovxshell" "$work/beside/ovxshell"; run_shell="$work/beside/ovxshell"; }
    out=$(cd "$work/ws/c" && PATH="$work/engines:$PATH" "$run_shell" "$work/menu" </dev/null 2>&1)
    code=$?
    got=$(tr '\n' '|' <"$work/argv" 2>/dev/null)
    [ "$got" = "$want" ] || fail "$line: the engine got \"$got\", expected \"$want\""
    [ "$code" -eq 0 ] && [ "$(wc -l <"$work/args")" -eq 2 ] || fail "$line: the menu program was not started again: $out"
    [ -e "$work/touched" ] || [ -e "$work/ws/c/touched" ] && fail "$line: a shell interpreted the line"
done <<CASES
OVX2TAPE.EXE // /ss C: /cC:\OVX\COMMANDS~path~ovx2tape|//|/ss|C:|/cC:\OVX\COMMANDS|
OVX2TAPE.EXE // /fs C: ~path~ovx2tape|//|/fs|C:|
ovx2disk.exe // /rf=D:\OUT C: /cC:\OVX\COMMANDS~path~ovx2disk|//|/rf=D:\OUT|C:|/cC:\OVX\COMMANDS|
VIDUZED.EXE // /e~path~viduzed|//|/e|
DEDIDID.EXE // ~path~dedidid|//|
VIDUZED.EXE // /j \$(touch $work/touched);touch\${IFS}touched *~path~viduzed|//|/j|\$(touch|$work/touched);touch\${IFS}touched|*|
OVX2TAPE.EXE // /a~beside~ovx2tape|//|/a|
CASES
grep -q "exit code 3" <<<"$out" || fail "the engine's exit code 3 was not shown: $out"

# An engine that is not installed gets one line naming it and its switches,
# and the menu program comes back; so does a program that is no engine.
while IFS='~' read -r line want; do
    printf '%s\r\n' "$line" >"$work/line"
    printf '255\n0\n' >"$work/codes"
    rm -f "$work/args"
    out=$(cd "$work/ws/c" && PATH=/usr/bin:/bin "$shell" "$work/menu" </dev/null 2>&1)
    code=$?
    [ "$code" -eq 0 ] && [ "$(wc -l <"$work/args")" -eq 2 ] || fail "$line: the menu program was not started again: $out"
    [ "$(grep -c "$want" <<<"$out")" -eq 1 ] || fail "$line: no line \"$want\": $out"
done <<CASES
VIDUZED.EXE // /v~viduzed (for VIDUZED.EXE, switches /v) is not installed
OVX2TAPE.EXE // /ss C: /cC:\OVX\COMMANDS~ovx2tape (for OVX2TAPE.EXE, switches /ss C: /cC:.OVX.COMMANDS) is not installed
OVX // ~OVX (no switches) is not an engine program of this system
CASES
rm -f "$work/line"

finish "ovxshell: all checks hold"
