#!/usr/bin/env bash
# ovxshell runs its program with "//", shows the engine command waiting in
# command.bat of the catalog directory after exit code 255 and starts the
# program again; it ends with the program's exit code 0 or 1. A stand-in menu
# program plays the part: it exits with the codes listed in $work/codes, one
# per run, writing a batch line before each 255.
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
    echo "OVX2TAPE.EXE // /ss C /c C:\\OVX\\COMMANDS run $(wc -l <"$work/args")" >"$work/ws/c/OVX/command.bat"
fi
exit "$code"
MENU
chmod +x "$work/menu"

# codes, expected exit code, expected runs
while read -r codes want runs; do
    tr , '\n' <<<"$codes" >"$work/codes"
    rm -f "$work/args"
    out=$(cd "$work/ws/c" && "$build/ovxshell" "$work/menu" </dev/null 2>&1)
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
out=$(cd "$work/ws/c" && "$build/ovxshell" "$work/menu" </dev/null 2>&1)
grep -q "run 1" <<<"$out" && grep -q "run 2" <<<"$out" || fail "the batch file of each run was not shown: $out"

# A program that cannot be started.
(cd "$work/ws/c" && "$build/ovxshell" "$work/missing" </dev/null >/dev/null 2>"$work/err")
code=$?
[ "$code" -ne 0 ] || fail "a missing program gave exit code 0"
grep -q "cannot start" "$work/err" || fail "no message for a missing program: $(cat "$work/err")"

finish "ovxshell: all checks hold"
