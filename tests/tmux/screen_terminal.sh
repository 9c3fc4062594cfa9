#!/usr/bin/env bash
# The program's screen on real terminals (tmux). On each common terminal type
# every cell has the text and the colours of the same screen dumped by the
# headless console (the blue of the file area and of the line ends included).
# Resizing: below 80x25 a one-line notice that follows the size, nothing else
# left on the terminal; grown again, the screen whole, nothing outside it.
set -u
source "$(cd "$(dirname "$0")" && pwd)/program_prologue.sh"

build_workstation
program="cd $work/ws/c && OVX_DRIVES=\$(cat $work/drives) $OVX_BUILD/ovxmenu //"

# The start screen as the headless console has it: its text and attributes.
printf '<check start>' >"$work/keys"
(cd "$work/ws/c" && OVX_KEYS=$work/keys OVX_SCREEN=$work/dump OVX_DRIVES=$(cat "$work/drives") \
    "$OVX_BUILD/ovxmenu" // >/dev/null 2>&1)
sed -n '/^@ start$/,/^\.$/p' "$work/dump" >"$work/start"
want_text=$(sed -n 's/^[0-9][0-9]|//p' "$work/start" | sed 's/ *$//')
want_attrs=$(grep '^[0-9][0-9]:' "$work/start")
[ "$(wc -l <<<"$want_attrs")" = 25 ] || { echo "FAIL: no headless start screen: $(head -3 "$work/dump")"; exit 1; }

# The top 80x25 of the pane, trailing blanks dropped.
screen_text() {
    local LC_ALL=C.UTF-8 line
    tmux_capture "$1" | head -n 25 | while IFS= read -r line; do
        line=${line:0:80}
        printf '%s\n' "${line%"${line##*[! ]}"}"
    done
}

# What the pane shows right of and below the top 80x25.
beyond_screen() {
    local LC_ALL=C.UTF-8 line row=0
    while IFS= read -r line; do
        row=$((row + 1))
        [ "$row" -gt 25 ] || line=${line:80}
        [ -n "${line// /}" ] && printf '%d: %s\n' "$row" "$line"
    done < <(tmux_capture "$1")
}

# The first row that differs, as wanted and as got.
first_difference() {
    local d
    d=$(diff <(echo "$1") <(echo "$2"))
    printf 'want %s, got %s' "$(grep -m1 '^<' <<<"$d" | cut -c3-)" "$(grep -m1 '^>' <<<"$d" | cut -c3-)"
}

# check_screen NAME WHAT: text and colours against the headless screen.
check_screen() {
    local name=$1 what=$2 got
    got=$(screen_text "$name")
    [ "$got" = "$want_text" ] || fail "$what: text differs: $(first_difference "$want_text" "$got")"
    got=$(tmux_attributes "$name")
    [ "$got" = "$want_attrs" ] || fail "$what: colours differ: $(first_difference "$want_attrs" "$got")"
}

for term in xterm xterm-256color screen screen-256color tmux-256color linux; do
    tmux_start "$term" 80 25 "$term" "$program"
    if tmux_wait_for "$term" "$menu_bar" 30; then
        check_screen "$term" "$term"
    else
        fail "$term: the program did not start: $(tmux_capture "$term" | head -3)"
    fi
    [ "$term" = xterm-256color ] || tmux_stop "$term"
done

# Resizing, on xterm-256color.
nothing_but_line_one() { tmux_capture "$1" | sed 1d | grep -q '[^ ]' && return 1; return 0; }
tmux_resize xterm-256color 60 20
tmux_wait_for xterm-256color "^Screen too small: 80x25 needed, 60x20 here$" ||
    fail "no notice at 60x20: $(tmux_capture xterm-256color | head -2)"
nothing_but_line_one xterm-256color || fail "60x20: more than the notice: $(tmux_capture xterm-256color | sed -n 2,4p)"
tmux_resize xterm-256color 120 22
tmux_wait_for xterm-256color "^Screen too small: 80x25 needed, 120x22 here$" ||
    fail "the notice kept the old size at 120x22: $(tmux_capture xterm-256color | head -1)"
nothing_but_line_one xterm-256color || fail "120x22: more than the notice"

tmux_resize xterm-256color 100 30
tmux_wait_for xterm-256color "$menu_bar" || fail "the screen did not come back at 100x30"
check_screen xterm-256color "grown to 100x30"
outside=$(beyond_screen xterm-256color)
[ -z "$outside" ] || fail "100x30: left outside the screen: $outside"

tmux_resize xterm-256color 79 25
tmux_wait_for xterm-256color "^Screen too small: 80x25 needed, 79x25 here$" || fail "no notice at 79x25"
tmux_resize xterm-256color 80 25
tmux_wait_for xterm-256color "$menu_bar" || fail "the screen did not come back at 80x25"
check_screen xterm-256color "back at 80x25"

tmux_finish "the screen on real terminals: all checks hold"
