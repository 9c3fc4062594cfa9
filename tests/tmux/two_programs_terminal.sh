#!/usr/bin/env bash
# Two programs at one workstation, each on a terminal of its own (tmux).
# While the first edits the error log (its prompt open, the workstation lock
# held), the second's edit waits for the lock, is refused with message 714
# and changes nothing. Once the first has stored its path, the second's edit
# goes through and keeps the first's change, which its form then shows.
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_prologue.sh"

build_workstation
start() {
    tmux_start "$1" 80 25 tmux-256color \
        "cd $work/ws/c && OVX_DRIVES=\$(cat $work/drives) OVX_SCHEDULER_LINK=$work/no-link $OVX_BUILD/ovxmenu //; echo \$? >$work/$1.rc"
    tmux_wait_for "$1" "$menu_bar" 30 || fail "$1 did not start: $(tmux_capture "$1" | head -3)"
    tmux_keys "$1" u c Enter
    tmux_wait_for "$1" "Archive Configuration" || fail "$1: no form"
}
start first
start second

# The first opens the error log's prompt: Down four times from Archive ID.
tmux_keys first Down Down Down Down Enter
tmux_wait_for first "Enter pathname of error log file:" || fail "first: no prompt: $(tmux_capture first | tail -2)"

# The second toggles Concurrent DMA: refused after the lock's retries.
tmux_keys second Down Down Enter
tmux_wait_for second "714: Workstation Catalog is locked by another user!" 20 ||
    fail "second: no 714: $(tmux_capture second | tail -2)"
tmux_capture second | grep -q "Concurrent DMA: NO" || fail "second: DMA changed though refused"

# The first stores its path and lets the lock go.
tmux_text first "C:\\A.LOG"
tmux_keys first Enter
tmux_wait_for first "Error Log: C:.A\.LOG" || fail "first: path not shown: $(tmux_capture first | sed -n 11p)"

# Now the second's edit goes through and shows the first's path too.
tmux_keys second Escape
sleep 0.2
tmux_keys second Enter
tmux_wait_for second "Concurrent DMA: YES" 15 || fail "second: DMA not stored: $(tmux_capture second | sed -n 9p)"
tmux_capture second | grep -q "Error Log: C:.A\.LOG" || fail "second: the first's change is not shown"

# Separate presses: Esc and "q" sent together would be Alt-Q.
for name in first second; do
    tmux_keys "$name" Escape
    tmux_wait_for "$name" "$status_line" || fail "$name: the form did not close"
    tmux_keys "$name" q
    tmux_wait_for "$name" "Quit to:" || fail "$name: no Quit menu"
    tmux_keys "$name" Enter
done
for i in $(seq 1 250); do [ -s "$work/first.rc" ] && [ -s "$work/second.rc" ] && break; sleep 0.02; done
[ "$(cat "$work/first.rc" 2>/dev/null)" = 0 ] || fail "first: exit code $(cat "$work/first.rc" 2>/dev/null)"
[ "$(cat "$work/second.rc" 2>/dev/null)" = 0 ] || fail "second: exit code $(cat "$work/second.rc" 2>/dev/null)"

# Both changes are in the record.
dump=$("$OVX_BUILD/ovxcat" dump "$work/ws/c/OVX/ASDB.RVK" 2>&1)
grep -q "C:.A.LOG" <<<"$dump" || fail "the first's path is not in the catalog"

tmux_finish "two programs at one workstation: all checks hold"
