# Real-terminal tests through tmux. Source this file from bash:
#
#   source "$OVX_SOURCE/tests/tmux/tmux_helper.sh"
#   tmux_require || exit 77                    # 77: skipped, tmux is not installed
#   tmux_start demo 80 25 tmux-256color "$OVX_BUILD/kitdemo"
#   tmux_wait_for demo "Ctrl-X quits" || fail "no screen"
#   tmux_keys demo F1 Down                     # tmux key names
#   tmux_raw demo 1b 4f 50                     # raw bytes, in hex
#   tmux_capture demo                          # the pane as text
#   tmux_stop demo
#
# Every session runs on a tmux server of its own (socket ovx-test-<pid>), with
# no configuration file and no escape delay, so keys reach the program as sent.
# The command runs under /bin/sh with TERM set as asked, LANG=C.UTF-8, and the
# words of TMUX_ENV ("NAME=VALUE ...") added to its environment. Call
# tmux_stop_all at the end (a trap on EXIT is best).

TMUX_SOCKET="ovx-test-$$"
TMUX_WORK=$(mktemp -d "${TMPDIR:-/tmp}/ovx-tmux-XXXXXX")

tmux_require() { command -v tmux >/dev/null 2>&1; }

tmux_cmd() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }

# The server ends when its last session does, and a session started at that
# moment can meet the dying server ("server exited unexpectedly"); a session
# that only sleeps keeps the server up until tmux_stop_all.
tmux_keep_server() {
    tmux_cmd has-session -t _keep 2>/dev/null ||
        tmux_cmd new-session -d -s _keep "sleep 86400" >/dev/null
}

# tmux_start NAME COLS ROWS TERM COMMAND: the pane stays when the command ends.
tmux_start() {
    local name=$1 cols=$2 rows=$3 term=$4
    tmux_keep_server
    printf '%s\n' "$5" >"$TMUX_WORK/$name.sh"
    tmux_cmd new-session -d -s "$name" -x "$cols" -y "$rows" \
        "env LANG=C.UTF-8 TERM=$term ${TMUX_ENV:-} /bin/sh $TMUX_WORK/$name.sh" \; \
        set-option -g escape-time 0 \; set-option -g remain-on-exit on >/dev/null
}

tmux_keys() { local name=$1; shift; tmux_cmd send-keys -t "$name" "$@"; }
tmux_text() { tmux_cmd send-keys -t "$1" -l "$2"; }
tmux_raw() { local name=$1; shift; tmux_cmd send-keys -t "$name" -H "$@"; }
tmux_capture() { tmux_cmd capture-pane -p -t "$1"; }
# With the renditions as escape sequences.
tmux_capture_escapes() { tmux_cmd capture-pane -p -e -t "$1"; }
tmux_resize() { tmux_cmd resize-window -t "$1" -x "$2" -y "$3"; }

# tmux_attributes NAME: the video attribute of every cell of the top 80x25,
# read back from the colours capture-pane -e shows, one line a row in the
# form of the screen dumps (RR:<two hex digits a cell>, platform/video/
# screen_dump.h). Bold makes a dark foreground bright (8-colour terminals);
# the terminal's default colours, and cells the pane does not hold (what an
# erase in the default colours leaves), count as grey on black.
tmux_attributes() {
    local LC_ALL=C.UTF-8
    local cga=(0 4 2 6 1 5 3 7)   # ANSI colour order to CGA
    local sgr=$'^\e\\[([0-9;]*)m' fg=39 bg=49 bold=0 blink=0 row=0 line cells n ch hex
    while IFS= read -r line && [ "$row" -lt 25 ]; do
        cells="" n=0
        while [ -n "$line" ] && [ "$n" -lt 80 ]; do
            if [[ $line =~ $sgr ]]; then
                line=${line:${#BASH_REMATCH[0]}}
                local params p i=0
                IFS=';' read -r -a params <<<"${BASH_REMATCH[1]:-0}"
                while [ "$i" -lt "${#params[@]}" ]; do
                    p=${params[i]:-0}
                    case $p in
                    0) fg=39 bg=49 bold=0 blink=0 ;;
                    1) bold=1 ;;
                    22) bold=0 ;;
                    5) blink=1 ;;
                    25) blink=0 ;;
                    3[0-7] | 39 | 9[0-7]) fg=$p ;;
                    4[0-7] | 49) bg=$p ;;
                    38 | 48) i=$((i + 2)) ;;   # 256 colours: never sent
                    esac
                    i=$((i + 1))
                done
                continue
            fi
            ch=${line:0:1}
            line=${line:1}
            [[ $ch == $'\016' || $ch == $'\017' ]] && continue
            local f=7 b=0
            case $fg in 3[0-7]) f=${cga[fg - 30]} ;; 9[0-7]) f=$((${cga[fg - 90]} + 8)) ;; esac
            [ "$bold" = 1 ] && f=$((f | 8))
            case $bg in 4[0-7]) b=${cga[bg - 40]} ;; esac
            printf -v hex '%02X' $((blink << 7 | b << 4 | f))
            cells+=$hex
            n=$((n + 1))
        done
        while [ "$n" -lt 80 ]; do cells+=07; n=$((n + 1)); done
        printf '%02d:%s\n' "$row" "$cells"
        row=$((row + 1))
    done < <(tmux_cmd capture-pane -p -e -N -t "$1")
}

# tmux_wait_for NAME TEXT [SECONDS]: until the pane shows TEXT (an extended
# regular expression); 1 when it does not within the time (default 5).
tmux_wait_for() {
    local name=$1 pattern=$2 limit=${3:-5}
    local deadline=$((SECONDS + limit))
    while [ "$SECONDS" -le "$deadline" ]; do
        tmux_capture "$name" | grep -Eq -- "$pattern" && return 0
        sleep 0.02
    done
    return 1
}

tmux_stop() { tmux_cmd kill-session -t "$1" 2>/dev/null || true; }
tmux_stop_all() {
    tmux_cmd kill-server 2>/dev/null || true
    rm -rf "$TMUX_WORK"
}

# Checks: fail notes a failed check and goes on; tmux_finish TEXT ends the test,
# saying TEXT when every check held, with exit code 1 when one did not.
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
tmux_finish() {
    [ "$failures" -eq 0 ] && echo "$1"
    exit $((failures > 0))
}
