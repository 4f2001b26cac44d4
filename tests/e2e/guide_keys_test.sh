#!/usr/bin/env bash
# Keys at 30 a second (a key held down, auto-repeat) into the keyboard guide
# for a minute: the return button must still bring the menu back within one
# second of the click. Then the same, shorter, in the English guide.
# Usage: guide_keys_test.sh PROGRAM PROBE [SECONDS]
set -euo pipefail
PROGRAM=$1 PROBE=$2 SECONDS_OF_KEYS=${3:-60}
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

# The guide's return button (戻る), the white corner of its panel, the menu's
# OK frame; the radio buttons of the mode 基礎練習 and the layouts.
JA_RETURN=(363 512) JA_CORNER=(112 219)
EN_RETURN=(394 512) EN_CORNER=(87 219)
GUIDE_MODE=(100 252) JAPANESE=(260 137) ENGLISH=(260 156)
MENU=(50 30)

# keys SECONDS: characters the guide lights, 30 a second for that long,
# paced by the clock: each second's 30 go out in about 0.6 s (xdotool holds
# each key about 16 ms), then the next second begins on time. SENT counts them.
keys() {
  local pool="fjdkslaghrueiwoqptyvmbcnx,z.1234567890;-" start i=0
  start=$(now_ms) SENT=0
  while [ "$(now_ms)" -lt $(( start + $1 * 1000 )) ]; do
    i=$(( i + 1 ))
    xdotool type --delay 33 -- "${pool:(i % 10):30}"
    SENT=$(( SENT + 30 ))
    while [ "$(now_ms)" -lt $(( start + i * 1000 )) ]; do sleep 0.01; done
  done
}

# open_guide LAYOUT_XY CORNER_XY: picks 基礎練習 and the layout, then OK (F1).
open_guide() {
  xdotool mousemove "${GUIDE_MODE[@]}" click 1 mousemove "$1" "$2" click 1 mousemove 1000 700
  xdotool key F1
  wait_pixel "$3" "$4" "255 255 255" || fail "the guide did not open at $3,$4"
}

# back_within_a_second RETURN_XY: clicks the return button and times the menu.
back_within_a_second() {
  local took status
  # shellcheck disable=SC2086  # the colour is three words
  took=$("$PROBE" clickwait "$1" "$2" "${MENU[@]}" $LIME 1000 "$APP_PID") && status=0 || status=$?
  case $status in
    0) echo "the menu came back ${took} ms after the click" ;;
    3) fail "the program ended" ;;
    *)
      # how late: is it merely slow, or gone for good?
      if wait_pixel "${MENU[@]}" "$LIME" 60 >/dev/null; then
        fail "the menu came back, but more than a second after the click"
      fi
      fail "the return button was not acted on (the screen shows $took at ${MENU[*]})"
      ;;
  esac
}

x_start
app_start
wait_pixel "${MENU[@]}" "$LIME" 30 || fail "the menu did not appear"

open_guide "${JAPANESE[@]}" "${JA_CORNER[@]}"
keys "$SECONDS_OF_KEYS"
echo "$SENT keys in $SECONDS_OF_KEYS s"
app_running || fail "the program ended while keys came in"
back_within_a_second "${JA_RETURN[@]}"

open_guide "${ENGLISH[@]}" "${EN_CORNER[@]}"
keys 10
back_within_a_second "${EN_RETURN[@]}"

# The exit button still ends the program, with status 0.
xdotool mousemove 250 48 click 1
app_exit 10 && status=0 || status=$?
[ "$status" = 124 ] && fail "the exit button did not end the program"
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "guide keys: all checks passed"
