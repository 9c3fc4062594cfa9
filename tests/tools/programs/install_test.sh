#!/usr/bin/env bash
# `cmake --install` into a prefix of its own puts the programs in bin/, the
# help file in share/ovx/ and the manual pages in share/man/man1/ (which man
# renders without a warning); the installed program, far from the build tree
# and the configured prefix, finds its help file: the main screen comes from
# its page 1 and F1 shows help, not message 928.
set -u
build="${OVX_BUILD:?OVX_BUILD names the build directory}"
source "$(dirname "$0")/../../shell_test.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install" 2>&1 || { cat "$work/install"; exit 1; }
for file in bin/ovxmenu bin/ovxcat bin/ovxshell bin/ovxhelp bin/ovxsched share/ovx/OVX.HLP share/ovx/ovxsched.service \
    share/man/man1/ovxmenu.1 share/man/man1/ovxcat.1 share/man/man1/ovxshell.1 share/man/man1/ovxhelp.1 \
    share/man/man1/ovxsched.1; do
    [ -e "$prefix/$file" ] || fail "not installed: $file"
done
cmp -s "$prefix/share/ovx/OVX.HLP" "$build/OVX.HLP" || fail "the installed help file is not the built one"

for page in "$prefix"/share/man/man1/*.1; do
    name=$(basename "$page" .1)
    if command -v groff >/dev/null 2>&1; then
        warnings=$(groff -man -ww -z "$page" 2>&1)
        [ -z "$warnings" ] || fail "$name.1: $warnings"
    fi
    if command -v man >/dev/null 2>&1; then
        text=$(MANWIDTH=80 man -l "$page" 2>"$work/err")
        [ ! -s "$work/err" ] || fail "$name.1: man says: $(cat "$work/err")"
        grep -q "^NAME" <<<"$text" && grep -q "^SYNOPSIS" <<<"$text" && grep -q "^SEE ALSO" <<<"$text" ||
            fail "$name.1 does not render its sections"
        grep -q "$name" <<<"$text" || fail "$name.1 does not name $name"
    fi
done

"$build/ovxcat" build "${OVX_SOURCE:?}/tests/fixtures/workstation.fixture" "$work/ws" >"$work/drives" ||
    { echo "ovxcat build failed"; exit 1; }
printf '<check start><F1><check help><Esc>q<Enter>' >"$work/keys"
(cd "$work/ws/c" && OVX_DRIVES=$(cat "$work/drives") OVX_KEYS="$work/keys" OVX_SCREEN="$work/screen" \
    "$prefix/bin/ovxmenu" // >"$work/out" 2>&1) || fail "the installed program: $(cat "$work/out")"
# The dump holds "@ start", then rows "00|..."; the rule under the tree on
# row 22 comes from page 1 (the screen drawn without a help file has none).
awk '/^@ start/ { on = 1; next } /^@ / { on = 0 } on' "$work/screen" >"$work/start"
awk '/^@ help/ { on = 1; next } /^@ / { on = 0 } on' "$work/screen" >"$work/help"
grep -q '^22|──' "$work/start" || fail "the main screen is not page 1 of the help file: $(head -n 8 "$work/start")"
grep -q '^00| The ORVANEX Help .*(page [0-9]*)' "$work/help" || fail "F1 shows no help: $(grep '^24|' "$work/help")"
! grep -q '928' "$work/screen" || fail "message 928: $(grep 928 "$work/screen")"

finish "the installed programs hold"
