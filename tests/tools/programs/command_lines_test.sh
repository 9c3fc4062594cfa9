#!/usr/bin/env bash
# Every program answers --help with its usage on standard output and
# --version with its name and the project's version, both with exit code 0
# and nothing on standard error; a wrong command line gets one plain line on
# standard error and the program's exit code for it (ovxmenu: 5, as the
# system defines; the tools: 2), and nothing is started.
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
version="${OVX_VERSION:?OVX_VERSION is the project version}"
source "$(dirname "$0")/../../shell_test.sh"

# The menu program must not start a screen here, whatever it is given.
export OVX_DRIVES="C=$work" OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen"
: >"$work/keys"
cd "$work"

for program in ovxmenu ovxcat ovxshell ovxhelp ovxsched; do
    "$build/$program" --help >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 0 ] || fail "$program --help: exit code $code"
    head -n 1 "$work/out" | grep -q "^usage: $program " || fail "$program --help: $(head -n 1 "$work/out")"
    grep -q "$program(1)" "$work/out" || fail "$program --help does not name its manual page"
    [ ! -s "$work/err" ] || fail "$program --help: standard error: $(cat "$work/err")"
    "$build/$program" --version >"$work/out" 2>"$work/err"
    code=$?
    [ "$code" -eq 0 ] || fail "$program --version: exit code $code"
    [ "$(cat "$work/out")" = "$program $version" ] || fail "$program --version: $(cat "$work/out")"
    [ ! -s "$work/err" ] || fail "$program --version: standard error: $(cat "$work/err")"
done
"$build/ovxcat" init --help >"$work/out" 2>&1 && head -n 1 "$work/out" | grep -q "^usage: ovxcat init " ||
    fail "ovxcat init --help: $(cat "$work/out")"

# program|arguments|exit code|standard error
while IFS='|' read -r program args want message; do
    # shellcheck disable=SC2086
    "$build/$program" $args >"$work/out" 2>"$work/err" </dev/null
    code=$?
    [ "$code" -eq "$want" ] || fail "$program $args: exit code $code, expected $want"
    grep -qF "$message" "$work/err" || fail "$program $args: standard error: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$program $args: wrote to standard output: $(cat "$work/out")"
done <<'CASES'
ovxmenu|-h|5|run ovxshell
ovxmenu|--help --version|5|run ovxshell
ovxmenu|--versions|5|run ovxshell
ovxcat||2|usage: ovxcat VERB
ovxcat|--bogus|2|ovxcat: unknown option "--bogus" (try ovxcat --help)
ovxcat|frob|2|ovxcat: unknown verb "frob" (try ovxcat --help)
ovxcat|init -x|2|usage: ovxcat init [DIR [ARCHIVE-ID]]
ovxcat|init a b c|2|usage: ovxcat init [DIR [ARCHIVE-ID]]
ovxshell|--bogus|2|ovxshell: unknown option "--bogus" (try ovxshell --help)
ovxshell|a b|2|usage: ovxshell [PROGRAM]
ovxhelp||2|(try ovxhelp --help)
ovxhelp|-x|2|usage: ovxhelp -o OUTPUT SOURCE_DIR
ovxsched|--bogus|2|ovxsched: unknown option "--bogus" (try ovxsched --help)
ovxsched|--log|2|ovxsched: --log needs a value (try ovxsched --help)
ovxsched|now|2|usage: ovxsched [--once | --show]
CASES
[ ! -e "$work/screen" ] || fail "a wrong command line started the screen"
[ ! -e "$work/OVX" ] || fail "a wrong command line wrote catalogs"

finish "the programs' command lines hold"
