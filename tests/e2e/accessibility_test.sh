#!/usr/bin/env bash
# What a screen reader sees of the program, through AT-SPI on a session bus
# of its own: the menu's tree printed, the controls' names and roles, the
# target's name following a new question, the step-by-step drill's note as
# it shows, and the guide's toggle for its keys told pressed in and let out.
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

# The radio buttons of ステップ練習 and 基礎練習, once the drill's end brings
# the menu back beside its results.
PATH_MODE=(100 347) GUIDE_MODE=(100 252)
NOTE=$'はじめのキー：a i u e o n\n次のキー：t　目標：1キー0.5秒以内・正解率95％以上\n練習を記録すると、目標に届くたびにキーが増えます'
type_char " "
xdotool mousemove "${PATH_MODE[@]}" click 1 mousemove 1000 700 key F1
note=$(tree label "はじめのキー") || fail "no note of the path after F1"
[ "$note" = "$NOTE" ] || fail "the path's note reads: $note"
echo "the path's note: ${note//$'\n'/ / }"
type_char " "
type_char " "
xdotool mousemove "${GUIDE_MODE[@]}" click 1 mousemove 1000 700 key F1
wait_pixel 112 219 "255 255 255" || fail "the guide did not open"
tree toggle "ステップのキー" || fail "the guide's toggle"
echo PASS
