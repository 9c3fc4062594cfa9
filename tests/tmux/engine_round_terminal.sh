#!/usr/bin/env bash
# The demo goes round on a real terminal (tmux): a file is tagged, Save is
# answered y, ovxshell runs the engine line that command.bat holds (or says
# in one line that the engine is not installed) and starts ovxmenu again,
# which comes up as a running program. Quit > Main Menu hands over to the
# suite's main menu, which ovxshell says is no engine, and the program comes
# back again. The save formatted and mounted the library's first volume,
# ARCH1-001, which the Forget tape menu offers first with the one save copy;
# forgetting it takes it out of the catalogs: the next Forget tape menu no
# longer lists it.
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_prologue.sh"

tmux_start round 80 25 tmux-256color \
    "cd $OVX_SOURCE && XDG_DATA_HOME=$work/data OVX_BUILD=$OVX_BUILD scripts/demo; echo \$? >$work/round.rc"
tmux_wait_for round "$menu_bar" 120 || fail "the demo did not start: $(tmux_capture round | head -5)"

# Back from ovxshell's line to a running program: Enter, then the screen.
back_again() {
    tmux_wait_for round "press Enter to start ovxmenu again" || fail "$1: ovxshell did not wait: $(tmux_capture round)"
    tmux_keys round Enter
    tmux_wait_for round "$menu_bar" 60 || fail "$1: the program did not come back: $(tmux_capture round | head -5)"
    tmux_wait_for round "$status_line" || fail "$1: no status line after coming back"
}

tmux_keys round Down
tmux_wait_for round "Files in: .ACCOUNTS" || fail "Down did not list \\ACCOUNTS"
tmux_keys round Right
tmux_wait_for round "◄MAIN2   .BAK" || fail "Right did not give the cursor to the file list"
tmux_keys round Down
tmux_wait_for round "►INDEX90 .C" || fail "Down did not move to INDEX90.C"
tmux_keys round Space
tmux_wait_for round "1 file\(s\)" || fail "Space did not tag a file"
tmux_keys round a
tmux_wait_for round "Archive:" || fail "a did not open the Archive menu"
tmux_keys round M-s
tmux_wait_for round "Save 1 files totalling [0-9]+ bytes\? \[y/n\]" || fail "no Save question: $(tmux_capture round | tail -3)"
tmux_keys round y
tmux_wait_for round 'running OVX2TAPE\.EXE // /ss C: /cC:.OVX.COMMANDS' 30 || fail "ovxshell did not run the Save line"
back_again save

tmux_keys round q
tmux_wait_for round "Quit to:" || fail "q did not open the Quit menu"
tmux_keys round m Enter
tmux_wait_for round "OVX \(no switches\) is not an engine program of this system" 30 ||
    fail "no line for the main menu: $(tmux_capture round)"
back_again main_menu

tmux_keys round u
tmux_wait_for round "Utility:" || fail "u did not open the Utility menu"
tmux_keys round M-f
tmux_wait_for round "Forget:" || fail "no Forget menu"
tmux_wait_for round "ARCH1-001" || fail "the new volume ARCH1-001 not offered: $(tmux_capture round)"
tmux_keys round Enter
tmux_wait_for round "ARCH1-001 has 1 save copies and 0 checkpoint copies\.  Forget\? \[y/n\]" ||
    fail "no confirmation: $(tmux_capture round | tail -3)"
tmux_keys round y
tmux_wait_for round "$status_line" 60 || fail "the status line did not come back after the forget"
tmux_keys round u
tmux_wait_for round "Utility:" || fail "u did not open the Utility menu again"
tmux_keys round M-f
tmux_wait_for round "Forget:" || fail "no Forget menu the second time"
tmux_wait_for round "SAVE01" || fail "SAVE01 not offered the second time"
tmux_capture round | grep -q "ARCH1-001" && fail "ARCH1-001 is still offered after the forget"
tmux_keys round Escape
tmux_wait_for round "$status_line" || fail "Esc did not close the Forget menu"

tmux_keys round q
tmux_wait_for round "Quit to:" || fail "q did not open the Quit menu at the end"
tmux_keys round Enter
for i in $(seq 1 250); do [ -s "$work/round.rc" ] && break; sleep 0.02; done
[ "$(cat "$work/round.rc" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/round.rc" 2>/dev/null)"

tmux_finish "the demo goes round: all checks hold"
