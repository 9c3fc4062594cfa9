#!/usr/bin/env bash
# ovxsched on a fixture workstation with a stand-in engine that notes its
# arguments: the daemon publishes the link block and fills it from the
# configuration; the menu program's change of Automatic Start (to this very
# minute) reaches it and it runs the automatic run then; --once runs the
# next run now; a second run while one is going is left out; SIGTERM ends
# the daemon and takes its link block away.
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../../shell_test.sh"

"$build/ovxcat" build "${OVX_SOURCE:?}/tests/scenarios/rules/rules.fixture" "$work/ws" >"$work/drives" ||
    { echo "ovxcat build failed"; exit 1; }
export OVX_DRIVES OVX_SCHEDULER_LINK="$work/link" OVX_ARGV="$work/argv"
OVX_DRIVES=$(cat "$work/drives")
mkdir "$work/engines"
cat >"$work/engines/ovx2tape" <<'ENGINE'
#!/bin/sh
# The stand-in engine: its arguments, one a line; slow while $OVX_ARGV.slow is there.
while [ -e "$OVX_ARGV.slow" ]; do sleep 0.2; done
printf '%s\n' "$@" >>"$OVX_ARGV"
echo run >>"$OVX_ARGV.runs"
exit 3
ENGINE
chmod +x "$work/engines/ovx2tape"
sched=("$build/ovxsched" --log "$work/log" --engine-dir "$work/engines")
cd "$work/ws/c/WORK" || exit 1

wait_for() {   # wait_for SECONDS COMMAND...: true once the command succeeds
    local limit=$(($1 * 10)); shift
    for ((i = 0; i < limit; ++i)); do "$@" && return 0; sleep 0.1; done
    return 1
}

"${sched[@]}" >"$work/daemon.out" 2>&1 &
daemon=$!
wait_for 10 test -s "$work/link" || fail "no link block published"
wait_for 10 grep -q "schedule from 9:00p to 11:00p, every 60 minutes, 2 run(s), command \"OVXAUTO.BAT\"" "$work/log" ||
    fail "the configuration's schedule did not reach the link block: $(cat "$work/log")"
"${sched[@]}" --show >"$work/show" 2>&1 || fail "--show: $(cat "$work/show")"
grep -q "^schedule from 9:00p to 11:00p" "$work/show" || fail "--show: $(cat "$work/show")"

# The menu program changes Automatic Start to this minute (not in its last
# 25 seconds, so that the daemon sees it within the minute).
while [ "$(date +%S)" -ge 35 ]; do sleep 1; done
now=$(date +%H:%M)
printf 'uc<Enter><Up><Up><Up><Up><Enter>%s<Enter><Esc>q<Enter>' "$now" >"$work/keys"
OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen" "$build/ovxmenu" // >"$work/menu.out" 2>&1 ||
    fail "ovxmenu: $(cat "$work/menu.out")"
hour=${now%%:*}; minute=${now##*:}; hour=$((10#$hour)); suffix=a
[ "$hour" -ge 12 ] && suffix=p; [ "$hour" -gt 12 ] && hour=$((hour - 12)); [ "$hour" -eq 0 ] && hour=12
shown="$hour:$minute$suffix"
wait_for 20 grep -q "schedule from $shown to 11:00p" "$work/log" ||
    fail "the change did not reach the running scheduler: $(cat "$work/log")"
wait_for 30 test -s "$work/argv" || fail "no run at $shown: $(cat "$work/log")"
[ "$(cat "$work/argv" 2>/dev/null)" = "$(printf '//\n/a')" ] || fail "the engine's arguments: $(cat "$work/argv")"
wait_for 10 grep -q "ended with exit code 3" "$work/log" || fail "the run's end is not logged: $(cat "$work/log")"
grep -q "names no engine: the automatic run" "$work/log" || fail "OVXAUTO.BAT is not said to give the automatic run"

# --once: the next run now, the engine's exit code as its own.
: >"$work/argv"
"${sched[@]}" --once >"$work/once.out" 2>&1
code=$?
[ "$code" -eq 3 ] || fail "--once: exit code $code: $(cat "$work/once.out")"
[ "$(cat "$work/argv")" = "$(printf '//\n/a')" ] || fail "--once: the engine's arguments: $(cat "$work/argv")"
grep -q "run --once: OVX2TAPE.EXE // /a" "$work/log" || fail "--once is not logged"

# Never two at once: a second --once while the first still runs is left out.
: >"$work/argv.slow"
"${sched[@]}" --once >"$work/first.out" 2>&1 &
first=$!
wait_for 10 grep -q "run --once: OVX2TAPE.EXE" "$work/first.out" || fail "the first --once did not start"
"${sched[@]}" --once >"$work/second.out" 2>&1
code=$?
rm -f "$work/argv.slow"
wait "$first"
[ "$code" -eq 1 ] || fail "the second --once: exit code $code"
grep -q "skipped: another automatic run is in progress" "$work/second.out" ||
    fail "the second --once: $(cat "$work/second.out")"
[ "$(wc -l <"$work/argv.runs")" -eq 3 ] || fail "runs: $(wc -l <"$work/argv.runs"), expected 3"

kill -TERM "$daemon"
wait "$daemon"
[ ! -e "$work/link" ] || fail "the link block stays after the daemon ended"
grep -q "stopped" "$work/log" || fail "the end is not logged"

finish "ovxsched holds"
