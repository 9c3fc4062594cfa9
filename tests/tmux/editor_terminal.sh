#!/usr/bin/env bash
# The DOS command on a real terminal (tmux): F5, "ls" and Enter give the
# terminal back to the shell, where the listing and "[ Strike any key to
# continue! ]" show; Alt-Q (Esc and "q") brings the program's screen back
# without its "q" reaching the program (it would open the Quit menu); Quit
# to DOS then leaves the terminal modes as they were.
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_prologue.sh"

build_workstation
# A file only the host listing shows by this name, made in the start directory.
touch "$work/ws/c/ACCOUNTS/hostonly.txt"

tmux_start dos 80 25 tmux-256color \
    "stty -g >$work/before; cd $work/ws/c/ACCOUNTS && OVX_DRIVES=\$(cat $work/drives) $OVX_BUILD/ovxmenu //; echo \$? >$work/rc; stty -g >$work/after"
tmux_wait_for dos "$menu_bar" 30 || fail "the program did not start: $(tmux_capture dos | head -3)"

tmux_keys dos F5
tmux_wait_for dos "^COMMAND>" || fail "F5 did not show COMMAND>"
tmux_text dos "ls"
tmux_keys dos Enter
tmux_wait_for dos "Strike any key to continue!" || fail "no 'Strike any key' after ls: $(tmux_capture dos)"
screen=$(tmux_capture dos)
grep -q "hostonly.txt" <<<"$screen" || fail "the output of ls is not on the terminal"
grep -q "^ls$" <<<"$screen" || fail "the command is not echoed before its output"
grep -q "$menu_bar" <<<"$screen" && fail "the program's screen stayed while the command ran"

tmux_keys dos M-q
tmux_wait_for dos "$status_line" || fail "the program's screen did not come back: $(tmux_capture dos)"
screen=$(tmux_capture dos)
grep -q "The ORVANEX" <<<"$screen" || fail "no title after the command"
grep -q "$menu_bar" <<<"$screen" || fail "no menu bar after the command"
grep -q "hostonly.txt" <<<"$screen" && fail "the output of ls stayed on the program's screen"
sleep 0.3
tmux_capture dos | grep -q "Quit to:" && fail "the rest of the key's sequence reached the program"

# The program still answers keys, and ends cleanly.
tmux_keys dos q
tmux_wait_for dos "Quit to:" || fail "q did not open the Quit menu after the command"
tmux_keys dos Enter
for i in $(seq 1 250); do [ -s "$work/rc" ] && break; sleep 0.02; done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "exit code $(cat "$work/rc" 2>/dev/null)"
cmp -s "$work/before" "$work/after" || fail "terminal modes changed"

tmux_finish "the DOS command on the terminal: all checks hold"
