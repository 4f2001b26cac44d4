#!/usr/bin/env bash
# The real program on a private Xvfb: the menu, a practice drill played with
# the keyboard, a flood of 2,000 keys, the results, the keyboard guide with a
# key lit and its return button, and the exit button.
# Usage: e2e_test.sh PROGRAM PROBE. Screenshots are left in the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

TYPER=
fail() {
  [ -n "$TYPER" ] && kill "$TYPER" 2>/dev/null
  echo "FAIL: $*"
  [ -f "$X_WORK/app.log" ] && sed 's/^/  program: /' "$X_WORK/app.log"
  exit 1
}

x_start
app_start

# The menu: the lime frames of the OK and exit buttons.
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
shot e2e-menu.png
expect_pixel e2e-menu.png 200 30 "$LIME" "exit button frame"
expect_pixel e2e-menu.png 301 65 "$LIME" "exit button frame, lower right"
expect_pixel e2e-menu.png 442 314 "$BLACK" "no target box on the menu"

# F1 arms the home-row drill: the fuchsia box in the middle of the screen.
xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
shot e2e-armed.png
expect_pixel e2e-armed.png 581 453 "$FUCHSIA" "target box, lower right corner"
expect_pixel e2e-armed.png 443 315 "$BLACK" "inside the target box"

# Space starts it; five right keys and one wrong one.
xdotool key space
miss_shown() {
  shot e2e-miss.png
  olive=$("$PROBE" count e2e-miss.png 300 454 424 180 128 128 0)
  mascot=$("$PROBE" count e2e-miss.png 300 454 424 250 90 60 40)
  [ "$olive" -gt 100 ] && [ "$mascot" -gt 20 ]
}
# the wrong key comes before the third right one
wrong_before_third() {
  [ "$1" = 3 ] || return 0
  type_char 9
  retry 10 miss_shown ||
    fail "the wrong key and the mascot are not shown under the box ($olive olive, $mascot mascot pixels)"
}
play_right_keys 5 wrong_before_third
xdotool key space

# The results: counters, accuracy panel frames.
wait_pixel 50 420 "$YELLOW" || fail "no results after the drill"
retry 10 counters_read e2e-results.png 6 5 1 || true
# The weakest and strongest key panels: red and aqua at first; a timer then
# recolours them every second, always in complementary colours.
read -r r g b <<<"$(pixel e2e-results.png 337 350)"
strongest=$(pixel e2e-results.png 537 350)
[ "$strongest" = "$(( 255 - r )) $(( 255 - g )) $(( 255 - b ))" ] ||
  fail "the key panels are framed in $r $g $b and $strongest, not complementary colours"
[ "$r $g $b" != "$BLACK" ] || fail "no weakest key panel"
expect_pixel e2e-results.png 442 314 "$BLACK" "the target box is gone"
counters e2e-results.png 6 5 1

# The drill is in the history, written once its results were up: read back
# with --export-history, which needs no window.
history_has() {  # DRILLS: the export succeeds and holds that many drills
  env -u DISPLAY "$PROGRAM" --export-history "$X_WORK/history.csv" 2>"$X_WORK/export.log" &&
    [ "$(grep -c '^drill,' "$X_WORK/history.csv")" = "$1" ]
}
key_sum() {  # DRILL COLUMN: a per-key column summed over the drill's keys
  awk -F, -v d="$1" -v c="$2" '$1 == "key" && $2 == d { n += $c } END { print n + 0 }' "$X_WORK/history.csv"
}
retry 10 history_has 1 || fail "the drill is not in the history: $(cat "$X_WORK/export.log" "$X_WORK/history.csv")"
grep -Eq '^drill,1,[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8},2,中段の練習,0,日本語,space,6,1,1,83.33,,,' \
  "$X_WORK/history.csv" || fail "the history holds another drill: $(cat "$X_WORK/history.csv")"
{ [ "$(key_sum 1 17)" = 5 ] && [ "$(key_sum 1 20)" = 1 ] && grep -q '^key,1,.*,9:1,$' "$X_WORK/history.csv"; } ||
  fail "the history's keys do not add up to 5 hits and the miss 9: $(cat "$X_WORK/history.csv")"

# A flood of 2,000 keys into a running drill: every one counted once.
xdotool key F1
wait_pixel 50 420 "$BLACK" || fail "F1 did not hide the results"
xdotool key space
wait_pixel 442 314 "$FUCHSIA" || fail "the second drill did not start"
flood=$(printf '%.0s1234567890' $(seq 200))
xdotool type --delay 1 -- "$flood"
xdotool key space
wait_pixel 50 420 "$YELLOW" 60 || fail "no results after the key flood"
retry 10 counters_read e2e-flood.png 2000 0 2000 || true
counters e2e-flood.png 2000 0 2000
retry 10 history_has 2 || fail "the flood drill is not in the history: $(cat "$X_WORK/export.log")"
{ [ "$(key_sum 2 17)" = 0 ] && [ "$(key_sum 2 20)" = 2000 ]; } ||
  fail "the flood drill's keys do not add up to 2000 misses: $(grep '^key,2,' "$X_WORK/history.csv")"

# The keyboard guide: Tab to the modes, down to 基礎練習, OK. f typed at a
# steady pace keeps the home key red, its character drawn over the red; once
# the keys stop it is olive again.
xdotool key Tab Down Down Down Down F1
wait_pixel 112 219 "255 255 255" || fail "mode 6 did not show the Japanese guide"
( for _ in $(seq 100); do xdotool key f; sleep 0.1; done ) &
TYPER=$!
lit_shown() {
  shot e2e-guide-lit.png
  white=$("$PROBE" count e2e-guide-lit.png 354 356 48 48 255 255 255)
  [ "$(pixel e2e-guide-lit.png 356 358)" = "$RED" ] && [ "$white" -gt 20 ]
}
retry 10 lit_shown || fail "f did not light its key with its character over the red ($white white pixels)"
kill "$TYPER" 2>/dev/null; wait "$TYPER" 2>/dev/null || true
TYPER=
wait_pixel 356 358 "128 128 0" || fail "the home key did not go back to olive"
# the return button brings the menu back with its prompt
xdotool mousemove 363 512 click 1
wait_pixel 50 30 "$LIME" || fail "the return button did not bring the menu back"
shot e2e-guide-back.png
expect_pixel e2e-guide-back.png 911 548 "$BLACK" "the guide is gone"
prompt=$("$PROBE" count e2e-guide-back.png 300 120 424 100 0 255 255)
[ "$prompt" -gt 100 ] || fail "no menu prompt after the guide ($prompt aqua pixels)"
xdotool mousemove 1000 600

# The exit button ends the program.
xdotool mousemove 250 48 click 1
app_exit 10 && status=0 || status=$?
[ "$status" = 124 ] && fail "the exit button did not end the program"
[ "$status" = 0 ] || fail "the program ended with status $status"
# Without a Japanese font: one line on standard error and a box; after its OK
# the menu comes as usual.
if [ -n "${FUWA_LATIN_FONTS:-}" ]; then
  FONTCONFIG_FILE=$FUWA_LATIN_FONTS app_start
  nofont_said() { [ "$(grep -c 'No Japanese font' "$X_WORK/app.log")" = 1 ]; }
  retry 30 nofont_said || fail "no word about the missing Japanese font"
  grep 'No Japanese font' "$X_WORK/app.log" | grep -q 'fonts-ipafont-gothic.*fonts-ipafont-mincho' ||
    fail "the message does not name the packages"
  # the line comes just before the box: Return until the box has taken it
  # shellcheck disable=SC2086  # the colour is three words
  box_closed() { xdotool key Return; "$PROBE" wait 50 30 $LIME 1000 "$APP_PID" >/dev/null; }
  retry 30 box_closed || fail "no menu after the font message"
  [ "$(grep -c 'No Japanese font' "$X_WORK/app.log")" = 1 ] || fail "the font message came more than once"
  xdotool mousemove 250 48 click 1
  app_exit 10 || fail "the program without fonts did not end with status 0"
fi
echo "e2e: all checks passed"
