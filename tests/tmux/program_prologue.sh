# The start of every real-terminal test of ovxmenu, sourced after "set -u":
# the tmux helper, the skip when tmux is missing, every session ended at exit,
# the build and source trees, the texts that show the program's screen is up,
# and build_workstation, which makes the repository's fixture workstation in
# $work/ws with its OVX_DRIVES value in $work/drives.
source "$(dirname "${BASH_SOURCE[0]}")/tmux_helper.sh"
tmux_require || { echo "tmux is not installed: skipped"; exit 77; }
trap tmux_stop_all EXIT
: "${OVX_BUILD:?OVX_BUILD names the build directory}" "${OVX_SOURCE:?OVX_SOURCE names the source tree}"

work=$TMUX_WORK
status_line='↑↓←→ to scroll\.   \+/- to tag files\.'
menu_bar='Select       Archive      Display      File         Utility      Quit'

build_workstation() {
    (cd "$work" && "$OVX_BUILD/ovxcat" build "$OVX_SOURCE/tests/fixtures/workstation.fixture" ws >drives) ||
        { echo "FAIL: ovxcat build"; exit 1; }
}
