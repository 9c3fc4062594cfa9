#!/usr/bin/env bash
# kitdemo on a real terminal (tmux): the screen as capture-pane shows it, every
# key of the program decoded from tmux-256color, xterm-256color and Linux
# console sequences, a lone Esc in time, NO_COLOR, the notice of a small
# terminal and the terminal modes put back after exit and after fatal signals.
set -u
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tmux_helper.sh"
tmux_require || { echo "tmux is not installed: skipped"; exit 77; }
trap tmux_stop_all EXIT

demo="${OVX_BUILD:?OVX_BUILD names the build directory}/kitdemo"

status_of() { printf '%-12s code %5d  burst 1  keys %d' "$1" "$2" "$3"; }

# Sends one key (with SEND, a function of the session and the key) and waits
# for the status line to show it as key number COUNT.
count=0
expect_key() {
    local session=$1 send=$2 key=$3 name=$4 code=$5
    count=$((count + 1))
    $send "$session" $key
    local want
    want=$(status_of "$name" "$code" "$count")
    if ! tmux_wait_for "$session" "$(printf '%s' "$want" | sed 's/[]*+.^$[]/\\&/g')" 3; then
        fail "$session: $key should be $name ($code); status line: $(tmux_capture "$session" | sed -n 25p)"
        count=$(tmux_capture "$session" | sed -n 's/.*keys \([0-9]*\).*/\1/p' | tail -1)
    fi
}

# --- tmux-256color: the screen, then every key by its tmux name ------------
tmux_start main 80 25 tmux-256color "$demo"
tmux_wait_for main "Last: " || fail "kitdemo did not draw"
screen=$(tmux_capture main)
for text in "╔═══════════ Box drawing ════════════╗" "┌ Arrows ──" "┌──┬──┐  ╔══╦══╗" "├──┼──┤  ╠══╬══╣" \
            "└──┴──┘  ╚══╩══╝" "↑ 24  ↓ 25  → 26  ← 27" "► 16  ◄ 17  ◄─┘ Enter" \
            "│ 179 └ 192 ├ 195 ─ 196 ┘ 217" "↑↓←→ to scroll. ◄─┘ for history." "─ Colours ┘" " Keys ╗"; do
    grep -qF -- "$text" <<<"$screen" || fail "capture-pane lacks \"$text\""
done

while read -r key name code; do
    expect_key main tmux_keys "$key" "$name" "$code"
done <<'KEYS'
F1 F1 -59
F2 F2 -60
F3 F3 -61
F4 F4 -62
F5 F5 -63
F6 F6 -64
F7 F7 -65
F8 F8 -66
F9 F9 -67
F10 F10 -68
Up Up -72
Down Down -80
Left Left -75
Right Right -77
Home Home -71
End End -79
PPage PgUp -73
NPage PgDn -81
IC Ins -82
DC Del -83
Tab Tab 9
BTab Shift-Tab -15
Enter Enter 13
BSpace Backspace 8
M-a Alt-A -30
M-q Alt-Q -16
M-z Alt-Z -44
M-1 Alt-1 -120
M-0 Alt-0 -129
KP+ Grey+ -78
KP- Grey- -74
KP* * 42
s s 115
KP* * 42
KEYS
expect_key main tmux_raw "1b 4f 32 6b" Shift-Grey+ -206
expect_key main tmux_raw "1b 4f 32 6d" Shift-Grey- -202

# A lone Esc is the Esc key once the escape wait (50 ms) has passed. The time
# from send-keys to the screen includes tmux and the polling of capture-pane:
# the best of three tries is taken.
best_ms=100000
for try in 1 2 3; do
    start=$(date +%s%N)
    expect_key main tmux_keys Escape Esc 27
    elapsed_ms=$((($(date +%s%N) - start) / 1000000))
    [ "$elapsed_ms" -lt "$best_ms" ] && best_ms=$elapsed_ms
    expect_key main tmux_keys "$try" "$try" $((48 + try))
done
echo "lone Esc shown after ${best_ms} ms (escape wait 50 ms, plus tmux and polling)"
[ "$best_ms" -lt 200 ] || fail "lone Esc took ${best_ms} ms"

# Ctrl-C and Ctrl-\ set the break flag and are no keys.
tmux_keys main C-c
expect_key main tmux_keys x x 120
tmux_capture main | grep -q "break -1" || fail "Ctrl-C did not set the break flag to -1"
tmux_keys main 'C-\'
expect_key main tmux_keys y y 121
tmux_capture main | grep -q "break -2" || fail "Ctrl-\\ did not set the break flag to -2"
tmux_keys main C-x
tmux_stop main

# --- xterm-256color and the Linux console: raw sequences -----------------
count=0
tmux_start xterm 80 25 xterm-256color "$demo"
tmux_wait_for xterm "Last: " || fail "kitdemo did not draw under xterm-256color"
while read -r hex name code; do
    expect_key xterm tmux_raw "$(sed 's/../& /g' <<<"$hex")" "$name" "$code"
done <<'KEYS'
1b4f50 F1 -59
1b4f51 F2 -60
1b4f52 F3 -61
1b4f53 F4 -62
1b5b31357e F5 -63
1b5b31377e F6 -64
1b5b31387e F7 -65
1b5b31397e F8 -66
1b5b32307e F9 -67
1b5b32317e F10 -68
1b5b41 Up -72
1b4f42 Down -80
1b5b44 Left -75
1b4f43 Right -77
1b5b48 Home -71
1b4f46 End -79
1b5b357e PgUp -73
1b5b367e PgDn -81
1b5b327e Ins -82
1b5b337e Del -83
09 Tab 9
1b5b5a Shift-Tab -15
0d Enter 13
7f Backspace 8
1b66 Alt-F -33
e1 Alt-A -30
1b39 Alt-9 -128
1b4f6b Grey+ -78
1b4f6d Grey- -74
1b4f326b Shift-Grey+ -206
1b4f326d Shift-Grey- -202
1b4f6a * 42
1b5b313b3550 Ctrl-F1 -94
KEYS
# Key repeat: three Downs arriving together wait side by side and are read as one burst.
tmux_raw xterm 1b 5b 42 1b 5b 42 1b 5b 42
count=$((count + 3))
tmux_wait_for xterm "Down +code +-80  burst 3  keys $count " 3 ||
    fail "three Downs at once are no burst: $(tmux_capture xterm | sed -n 25p)"
tmux_keys xterm C-x
tmux_stop xterm

count=0
tmux_start linux 80 25 linux "$demo"
tmux_wait_for linux "Last: " || fail "kitdemo did not draw under TERM=linux"
while read -r hex name code; do
    expect_key linux tmux_raw "$(sed 's/../& /g' <<<"$hex")" "$name" "$code"
done <<'KEYS'
1b5b5b41 F1 -59
1b5b5b42 F2 -60
1b5b5b43 F3 -61
1b5b5b44 F4 -62
1b5b5b45 F5 -63
1b5b31377e F6 -64
1b5b317e Home -71
1b5b347e End -79
1b4f6c Grey+ -78
1b4f53 Grey- -74
1b4f52 * 42
KEYS
linux_sgr=$(tmux_capture_escapes linux)
grep -Eq $'\e\\[([0-9;]*;)?(9[0-7]|10[0-7]|38|48)[;m]' <<<"$linux_sgr" && fail "8 colours: bright colours sent"
grep -q $'\e\\[1m' <<<"$linux_sgr" || fail "8 colours: bright foregrounds are not bold"
tmux_keys linux C-x
tmux_stop linux

# --- NO_COLOR, or a terminal without colours: the monochrome column --------
for case in "NO_COLOR=1 tmux-256color" "LANG=C.UTF-8 vt100"; do
    read -r env term <<<"$case"
    TMUX_ENV="$env" tmux_start mono 80 25 "$term" "$demo"
    tmux_wait_for mono "Last: " || fail "$case: kitdemo did not draw"
    mono_sgr=$(tmux_capture_escapes mono)
    used=$(grep -o $'\e\\[[0-9;]*m' <<<"$mono_sgr" | sort -u | cat -v | tr '\n' ' ')
    grep -Eq $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7]|38|48)[;m]' <<<"$mono_sgr" &&
        fail "$case: colours sent: $used"
    grep -q $'\e\\[[0-9;]*7m' <<<"$mono_sgr" || fail "$case: no reverse video: $used"
    tmux_keys mono C-x
    tmux_stop mono
done
tmux_start colour 80 25 tmux-256color "$demo"
tmux_wait_for colour "Last: "
grep -Eq $'\e\\[([0-9;]*;)?(4[0-7])[;m]' <<<"$(tmux_capture_escapes colour)" || fail "no colours without NO_COLOR"
grep -Eq $'\e\\[([0-9;]*;)?9[0-7][;m]' <<<"$(tmux_capture_escapes colour)" || fail "16 colours: no bright colours"
tmux_keys colour C-x
tmux_stop colour

# --- a small terminal: a notice until it is resized ------------------------
tmux_start small 70 20 tmux-256color "$demo"
tmux_wait_for small "Screen too small: 80x25 needed, 70x20 here" || fail "no notice on a 70x20 terminal"
tmux_resize small 80 25
tmux_wait_for small "Box drawing" || fail "no redraw after the resize: $(tmux_capture small | head -3)"
tmux_keys small C-x
tmux_stop small

# --- a shell in the middle (as around a DOS command), then the screen back --
work=$TMUX_WORK
tmux_start shell 80 25 tmux-256color "stty -g >$work/shell-before; $demo"
tmux_wait_for shell "Last: " || fail "kitdemo did not draw before the shell"
tmux_keys shell C-o
tmux_wait_for shell '^[$#] ?$' || fail "no shell prompt after Ctrl-O: $(tmux_capture shell | head -3)"
tmux_text shell "stty -g >$work/shell-inside; exit"
tmux_keys shell Enter
tmux_wait_for shell "Box drawing" || fail "the screen did not come back after the shell"
cmp -s "$work/shell-before" "$work/shell-inside" || fail "the shell ran with the program's terminal modes"
count=0
expect_key shell tmux_keys F3 F3 -61
tmux_keys shell C-x
tmux_stop shell

# --- without a UTF-8 locale: line drawing from the alternate character set --
# (capture-pane -e shows alternate-set cells as their letters between SO and SI)
TMUX_ENV="LANG=C LC_ALL=C" tmux_start ascii 80 25 tmux-256color "$demo"
tmux_wait_for ascii "Last: " || fail "kitdemo did not draw in the C locale"
screen=$(tmux_capture_escapes ascii)
so=$'\016' si=$'\017'
for text in "${so}lqqwqqk${si}" "${so}tqqnqqu${si}" "${so}mqqvqqj${si}" \
            "${so}-${si} 24  ${so}.${si} 25  ${so}+${si} 26  ${so},${si} 27" \
            "${so}+${si} 16  ${so},${si} 17  ${so},qj${si} Enter"; do
    grep -qF -- "$text" <<<"$screen" || fail "C locale: no alternate-set \"$(cat -v <<<"$text")\""
done
tmux_keys ascii C-x
tmux_stop ascii

# --- the terminal modes before == after: normal exit and fatal signals -----
for how in exit INT QUIT TERM HUP SEGV ABRT; do
    rm -f "$work/before" "$work/after" "$work/pid" "$work/rc"
    tmux_start "stty-$how" 80 25 tmux-256color \
        "stty -g >$work/before; sh -c 'echo \$\$ >$work/pid; exec $demo'; echo \$? >$work/rc; stty -g >$work/after"
    tmux_wait_for "stty-$how" "Last: " || fail "$how: kitdemo did not draw"
    if [ "$how" = exit ]; then
        tmux_keys "stty-$how" C-x
    elif [ "$how" = INT ] || [ "$how" = QUIT ]; then   # the break signals only set the flag
        kill -s "$how" "$(cat "$work/pid")"
        tmux_keys "stty-$how" z
        want=$([ "$how" = INT ] && echo -1 || echo -2)
        tmux_wait_for "stty-$how" "break $want" || fail "SIG$how did not set the break flag to $want"
        tmux_keys "stty-$how" C-x
    else
        kill -s "$how" "$(cat "$work/pid")"
    fi
    for _ in $(seq 100); do [ -s "$work/after" ] && break; sleep 0.05; done
    if [ ! -s "$work/after" ]; then
        fail "$how: the program did not end"
    elif ! cmp -s "$work/before" "$work/after"; then
        fail "$how: terminal modes changed: $(cat "$work/before") -> $(cat "$work/after")"
    fi
    echo "$how: exit status $(cat "$work/rc" 2>/dev/null)"
    tmux_stop "stty-$how"
done

tmux_finish "all real-terminal checks hold"
