# The start and the end of a test written in bash, sourced after "set -u": a
# work directory removed at exit, fail (counts a failure and says what it
# was), and finish TEXT (TEXT when nothing failed; the exit code).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
finish() {
    [ "$failures" -eq 0 ] && echo "$1"
    exit $((failures > 0))
}
