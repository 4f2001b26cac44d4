#!/usr/bin/env bash
# Two starts in a row: the second opens on the mode, keyboard and sound the
# first started its guide with, read through AT-SPI as a screen reader
# would, and F1 opens that guide at once. Then a damaged file: one line on
# standard error and the menu as at a first start.
# menu_memory_test.sh PROGRAM PROBE
set -euo pipefail
PROGRAM=$1 PROBE=$2
HERE=$(dirname "$0")
. "$HERE/lib.sh"
atspi_session
checked() { /usr/bin/python3 "$HERE/atspi_tree.py" "$APP_PID" checked | sort | tr '\n' ' '; }
expect_checked() {  # WHAT NAME...: the menu's checked items are these
  local what=$1 got want
  shift
  want=$(printf '%s\n' "$@" | sort | tr '\n' ' ')
  got=$(checked) || fail "$what: cannot read the menu"
  [ "$got" = "$want" ] || fail "$what: the menu shows [$got], expected [$want]"
}
quit() {
  xdotool mousemove 250 48 click 1
  app_exit 10 || fail "the exit button did not end the program with status 0"
}

# The radio buttons of 基礎練習, 英語 and KEY; the English guide's white
# corner and its return button; the menu's OK frame.
GUIDE_MODE=(100 252) ENGLISH=(260 156) KEY_ONLY=(260 247)
EN_CORNER=(87 219) EN_RETURN=(394 512) MENU=(50 30)
FILE=$XDG_CONFIG_HOME/fuwarin/fuwarin.conf

# First start: the design's choices, and no file until OK.
app_start
wait_pixel "${MENU[@]}" "$LIME" 30 || fail "the menu did not appear"
expect_checked "first start" 中段の練習 日本語 KEY+BGM
[ ! -e "$FILE" ] || fail "a file before any OK"
xdotool mousemove "${GUIDE_MODE[@]}" click 1 mousemove "${ENGLISH[@]}" click 1 \
  mousemove "${KEY_ONLY[@]}" click 1 mousemove 1000 700
expect_checked "after the clicks" 基礎練習 英語 KEY
xdotool key F1
wait_pixel "${EN_CORNER[@]}" "255 255 255" || fail "F1 did not open the English guide"
xdotool mousemove "${EN_RETURN[@]}" click 1
wait_pixel "${MENU[@]}" "$LIME" || fail "the return button did not bring the menu back"
quit
[ -f "$FILE" ] || fail "no $FILE after OK"
echo "kept:"; sed 's/^/  /' "$FILE"

# Second start: the same choices; F1 goes straight to the English guide.
app_start
wait_pixel "${MENU[@]}" "$LIME" 30 || fail "the menu did not appear the second time"
expect_checked "second start" 基礎練習 英語 KEY
xdotool key F1
wait_pixel "${EN_CORNER[@]}" "255 255 255" || fail "F1 at the second start did not open the English guide"
xdotool mousemove "${EN_RETURN[@]}" click 1
wait_pixel "${MENU[@]}" "$LIME" || fail "the return button did not bring the menu back"
quit
grep -qi 'fuwarin.conf' "$X_WORK/app.log" && fail "a word about the file though all was well"

# A value out of range: one line, and the menu as at a first start.
printf '[menu]\nmode=6\nkeyboard=7\nsound=1\n' >"$FILE"
app_start
wait_pixel "${MENU[@]}" "$LIME" 30 || fail "the menu did not appear over a damaged file"
expect_checked "damaged file" 中段の練習 日本語 KEY+BGM
[ "$(grep -c 'fuwarin.conf' "$X_WORK/app.log")" = 1 ] || fail "not one line about the damaged file"
quit
echo "menu memory: all checks passed"
