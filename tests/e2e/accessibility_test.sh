#!/usr/bin/env bash
# What a screen reader sees of the program, through AT-SPI on a session bus
# of its own: the menu's tree printed, the controls' names and roles, and the
# target's name following a new question.
# accessibility_test.sh PROGRAM PROBE
set -euo pipefail
PROGRAM=$1 PROBE=$2
HERE=$(dirname "$0")
. "$HERE/lib.sh"
atspi_session
tree() { /usr/bin/python3 "$HERE/atspi_tree.py" "$APP_PID" "$@"; }

app_start --no-history
wait_pixel 50 30 "$LIME" 30 || fail "no menu"

echo "The menu as a screen reader sees it:"
tree print || fail "no tree"
tree check || fail "the controls"

xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "no target box after F1"
type_char " "
first=$(tree target) || fail "no target after the space"
echo "target: $first"
type_char "$first"
second=$(tree target "$first") || fail "the target's name did not follow the question"
echo "next target: $second"
echo PASS
