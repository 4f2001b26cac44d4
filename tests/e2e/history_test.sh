#!/usr/bin/env bash
# The history window of the real program: empty at first; after a drill
# played on the full-screen window and ended with space, `fuwarin --history`
# shows that drill's keys on its heat map, and closes with its button.
# Usage: history_test.sh PROGRAM PROBE. Screenshots are left in the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

# The heat map's colours: the slowest key, and a key never asked.
HOTTEST="255 25 25" NEUTRAL="216 216 216"
# shellcheck disable=SC2086  # the colour is three words
count() { "$PROBE" count "$1" 0 0 1024 768 $2; }  # FILE "R G B": such pixels on the screen

history_window() { WINDOW=$(xdotool search --onlyvisible --name 'ふわりん先生 ― 記録' | head -n1) && [ -n "$WINDOW" ]; }
# Alt+K: the keyboard tab, which opens on the board last drilled.
keyboard_tab() {
  xdotool windowfocus --sync "$WINDOW" key alt+k
}
board_shown() {  # FILE: the heat map is drawn, with its grey keys
  shot "$1"
  [ "$(count "$1" "$NEUTRAL")" -gt 2000 ]
}
history_close() {
  xdotool windowfocus --sync "$WINDOW" key alt+c
  app_exit 10 || fail "the history window did not close with its button (status $?)"
}

x_start

# No history yet: the window opens, the board is all grey.
app_start --history
retry 20 history_window || fail "fuwarin --history opened no window"
keyboard_tab
retry 10 board_shown e2e-history-empty.png || fail "no keyboard in the empty history window"
[ "$(count e2e-history-empty.png "$HOTTEST")" = 0 ] || fail "the empty history shows a slow key"
history_close

# A short home-row drill, ended with space.
app_start
short_drill
# Written once the results are up; the drill program then ends.
written() { env -u DISPLAY "$PROGRAM" --export-history - 2>/dev/null | grep -q '^drill,'; }
retry 10 written || fail "the drill was not written"
kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=

# The history window finds it: its slowest key glows on the Japanese board.
app_start --history
retry 20 history_window || fail "fuwarin --history opened no window"
keyboard_tab
hot_key() { board_shown e2e-history.png && [ "$(count e2e-history.png "$HOTTEST")" -gt 100 ]; }
retry 10 hot_key || fail "the drill's keys are not on the heat map ($(count e2e-history.png "$HOTTEST") hot pixels)"
grep -q 'fuwarin-history\|error\|エラー' "$X_WORK/app.log" && fail "the history window reported trouble"
history_close
echo "history window: all checks passed"
