#!/usr/bin/env bash
# ovxmenu on a real terminal (tmux), started as a user starts it: scripts/demo
# makes the demo workstation and runs the program through ovxshell. The
# screen comes up, F1 shows help and Esc takes it away, Quit to DOS ends
# with exit code 0 and leaves the terminal as it was; the workstation is
# kept for the next run and --fresh makes it anew.
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_prologue.sh"
demo_dir="$work/data/ovxmenu/demo"

# demo NAME ARGS: scripts/demo in a tmux session, the terminal modes noted
# before and after, its exit code in $work/NAME.rc.
demo() {
    local name=$1 args=${2:-}
    tmux_start "$name" 80 25 tmux-256color \
        "stty -g >$work/$name.before; cd $OVX_SOURCE && XDG_DATA_HOME=$work/data OVX_BUILD=$OVX_BUILD scripts/demo $args; echo \$? >$work/$name.rc; stty -g >$work/$name.after"
}

# Ends the program through the Quit menu and checks what it leaves behind.
quit_to_dos() {
    local name=$1
    tmux_keys "$name" q
    tmux_wait_for "$name" "Quit to:" || fail "$name: q did not open the Quit menu"
    tmux_keys "$name" Enter
    local i
    for i in $(seq 1 250); do [ -s "$work/$name.rc" ] && break; sleep 0.02; done
    [ "$(cat "$work/$name.rc" 2>/dev/null)" = 0 ] || fail "$name: exit code $(cat "$work/$name.rc" 2>/dev/null)"
    cmp -s "$work/$name.before" "$work/$name.after" || fail "$name: terminal modes changed"
    ! tmux_capture "$name" | grep -q "$menu_bar" || fail "$name: the program's screen stayed after the end"
}

demo first
tmux_wait_for first "$menu_bar" 120 || fail "the demo did not start: $(tmux_capture first | head -5)"
screen=$(tmux_capture first)
grep -q "The ORVANEX" <<<"$screen" || fail "no title"
grep -Eq "$status_line" <<<"$screen" || fail "no status line"
[ -s "$demo_dir/drives" ] || fail "no demo workstation in $demo_dir"

# The root of drive C holds no files, so the tree has the cursor: its help.
tmux_keys first F1
tmux_wait_for first "The directory tree  \(page 5\)" || fail "F1 did not show the tree's help"
tmux_keys first NPage
tmux_wait_for first "\(page 6\)" || fail "PgDn in help did not show page 6"
tmux_keys first Home
tmux_wait_for first "General help  \(page 2\)" || fail "Home in help did not show page 2"
tmux_keys first Escape
tmux_wait_for first "$status_line" || fail "Esc did not leave help"
tmux_capture first | grep -q "(page 2)" && fail "the help page stayed after Esc"

# The tree and the file list move: Down to ACCOUNTS lists its files, Right
# gives the cursor to the file list, Down moves it there.
tmux_keys first Down
tmux_wait_for first "Files in: .ACCOUNTS" || fail "Down in the tree did not list \\ACCOUNTS"
tmux_wait_for first "►├─ACCOUNTS" || fail "the tree's cursor is not on ACCOUNTS"
tmux_keys first Right
tmux_wait_for first "◄MAIN2   .BAK" || fail "Right did not give the cursor to the file list"
tmux_keys first Down
tmux_wait_for first "►INDEX90 .C" || fail "Down in the file list did not move its cursor"

# F5 runs ls with the screen given back; a key brings the program back.
tmux_keys first F5
tmux_wait_for first "COMMAND>" || fail "F5 did not open the command line"
tmux_text first "ls"
tmux_keys first Enter
tmux_wait_for first "INDEX90.C" || fail "ls did not show the directory: $(tmux_capture first | head -5)"
tmux_wait_for first "Strike any key to continue" || fail "no prompt after the command"
tmux_keys first x
tmux_wait_for first "$menu_bar" || fail "the program did not come back after the command"
tmux_wait_for first "$status_line" || fail "the status line did not come back after the command"

tmux_keys first d
tmux_wait_for first "Display:" || fail "d did not open the Display menu"
tmux_wait_for first "View space left on managed disk drives\." || fail "no help line in the Display menu"
tmux_keys first Escape
tmux_wait_for first "$status_line" || fail "Esc did not close the Display menu"
quit_to_dos first
tmux_stop first

# The workstation is kept between runs; --fresh makes it anew.
touch "$demo_dir/kept"
demo second
tmux_wait_for second "$menu_bar" 60 || fail "the second run did not start"
[ -e "$demo_dir/kept" ] || fail "the demo workstation was not kept"
quit_to_dos second
tmux_stop second

demo fresh --fresh
tmux_wait_for fresh "$menu_bar" 60 || fail "the run with --fresh did not start"
[ ! -e "$demo_dir/kept" ] || fail "--fresh kept the old workstation"
quit_to_dos fresh

tmux_finish "ovxmenu on the terminal: all checks hold"
