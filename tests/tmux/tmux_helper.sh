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
