#!/usr/bin/env bash
# A soak: the real program under random keys (printable, non-ASCII, named,
# with modifiers, in bursts of 200), random clicks everywhere but the exit
# button, and one drill left to run to its 60-second end; every choice comes
# from a fixed seed. At the end the program must still answer (back to the
# menu) and end with status 0 from the exit button; a sanitizer report fails.
# Usage: soak_test.sh PROGRAM PROBE [SECONDS [SEED]]
set -euo pipefail
PROGRAM=$1 PROBE=$2 DURATION=${3:-180} SEED=${4:-20240601}
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT
RANDOM=$SEED

fail() {
  echo "FAIL: $* (seed $SEED, after $(( ($(now_ms) - started) / 1000 )) s)"
  [ -f "$X_WORK/app.log" ] && tail -n 60 "$X_WORK/app.log" | sed 's/^/  program: /'
  exit 1
}

MENU=(50 30) RESULTS=(50 420) TARGET=(442 314)
JA_CORNER=(112 219) JA_RETURN=(363 512)
EN_CORNER=(87 219) EN_RETURN=(394 512)
ALL_ROWS_MODE=(100 214)  # the radio button of 総合練習
PRINTABLE=$(printf '%s' '!"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~')
NON_ASCII=(é ü ß € あ ん 漢 ｱ ￥ ñ)
NAMED=(space Return Escape Tab BackSpace Delete Insert Home End Prior Next Up Down Left Right
       F1 F2 F3 F5 F8 F10 F12 Shift_L Control_R Alt_L Caps_Lock Menu KP_Enter KP_5)
# No super, no ctrl+alt+(F-key | BackSpace), no alt+F4: keys that would act
# on the server or a window manager rather than on the program.
COMBOS=(ctrl+a ctrl+c ctrl+v ctrl+z ctrl+shift+z ctrl+F1 ctrl+space ctrl+Tab alt+x alt+f
        alt+Return alt+space alt+1 shift+Tab shift+a shift+space shift+F1 shift+Insert
        ctrl+alt+a ctrl+shift+Up alt+shift+Left)

keys_sent=0 clicks=0 bursts=0 drills_ended=0

# rnd N: R becomes a number from 0 to N-1 of the seeded sequence. (Not a
# command substitution: a subshell's draws would not advance the sequence.)
rnd() { R=$(( (RANDOM * 32768 + RANDOM) % $1 )); }
printable() {  # S becomes N characters drawn from PRINTABLE
  local i
  S=
  for (( i = 0; i < $1; i++ )); do rnd ${#PRINTABLE}; S+=${PRINTABLE:R:1}; done
}

# The exit button's rectangle on the screen, from the window's own place, and
# a margin around it that no random click enters.
exit_rect() {
  local wid x y
  local X=0 Y=0
  wid=$(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null | head -n1) || true
  [ -n "$wid" ] && eval "$(xdotool getwindowgeometry --shell "$wid" | grep -E '^(X|Y)=')"
  x=$X y=$Y
  EXIT_L=$(( x + 200 - 8 )) EXIT_T=$(( y + 30 - 8 )) EXIT_R=$(( x + 302 + 8 )) EXIT_B=$(( y + 66 + 8 ))
}
random_click() {
  local x y button
  while :; do
    rnd 1024; x=$R
    rnd 768; y=$R
    { [ "$x" -ge "$EXIT_L" ] && [ "$x" -le "$EXIT_R" ] && [ "$y" -ge "$EXIT_T" ] && [ "$y" -le "$EXIT_B" ]; } || break
  done
  button=1
  rnd 10
  [ "$R" = 0 ] && button=3
  xdotool mousemove "$x" "$y" click "$button"
  clicks=$(( clicks + 1 ))
}

step() {
  local r n
  rnd 100; r=$R
  if [ "$r" -lt 6 ]; then        # a burst of 200 keys
    printable 200
    xdotool type --delay 1 -- "$S"
    keys_sent=$(( keys_sent + 200 )) bursts=$(( bursts + 1 ))
  elif [ "$r" -lt 36 ]; then     # a few keys at a typist's pace
    rnd 12; n=$(( R + 1 ))
    printable "$n"
    rnd 150
    xdotool type --delay "$(( R + 30 ))" -- "$S"
    keys_sent=$(( keys_sent + n ))
  elif [ "$r" -lt 46 ]; then     # non-ASCII characters
    rnd ${#NON_ASCII[@]}
    xdotool type --delay 30 -- "${NON_ASCII[R]}"
    keys_sent=$(( keys_sent + 1 ))
  elif [ "$r" -lt 62 ]; then     # named keys
    rnd ${#NAMED[@]}
    xdotool key --delay 20 "${NAMED[R]}"
    keys_sent=$(( keys_sent + 1 ))
  elif [ "$r" -lt 72 ]; then     # modifier combinations
    rnd ${#COMBOS[@]}
    xdotool key --delay 20 "${COMBOS[R]}"
    keys_sent=$(( keys_sent + 1 ))
  elif [ "$r" -lt 95 ]; then
    random_click
  else                           # a pause
    rnd 10
    sleep "0.$R"
  fi
}

# A click on a title panel opens the about box, which then takes the keys:
# Return closes it, and the main window gets the keyboard back.
close_about() {
  local about w
  about=$(xdotool search --onlyvisible --name '^バージョン情報$' 2>/dev/null | head -n1)
  [ -n "$about" ] || return 1
  xdotool windowfocus --sync "$about" key Return
  for w in $(xdotool search --onlyvisible --pid "$APP_PID" 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 1024x768' && xdotool windowfocus "$w"
  done
  return 0
}

# Back to the menu from wherever the keys left the program: out of a guide by
# its return button, out of a drill by space (the exam by its end). The menu
# is the OK frame with no target box and no guide.
to_menu() {
  local deadline=$(( $(now_ms) + 90000 ))
  while [ "$(now_ms)" -lt "$deadline" ]; do
    app_running || fail "the program ended"
    close_about && continue
    shot "$X_WORK/where.png" || fail "cannot grab the screen"
    at() { pixel "$X_WORK/where.png" "$@"; }
    if [ "$(at "${JA_CORNER[@]}")" = "255 255 255" ]; then
      xdotool mousemove "${JA_RETURN[@]}" click 1
    elif [ "$(at "${EN_CORNER[@]}")" = "255 255 255" ]; then
      xdotool mousemove "${EN_RETURN[@]}" click 1
    elif [ "$(at "${TARGET[@]}")" = "$FUCHSIA" ]; then
      xdotool key space
    elif [ "$(at "${MENU[@]}")" = "$LIME" ]; then
      return 0
    fi
    sleep 0.5
  done
  fail "no way back to the menu (see $X_WORK/where.png)"
}

# One practice drill left to its 60-second end, with a key now and then.
drill_to_its_end() {
  local deadline begun
  to_menu
  xdotool mousemove "${ALL_ROWS_MODE[@]}" click 1 mousemove 1000 700
  xdotool key F1
  wait_pixel "${TARGET[@]}" "$FUCHSIA" || fail "OK did not arm the drill"
  xdotool key space
  begun=$(now_ms) deadline=$(( $(now_ms) + 90000 ))
  # shellcheck disable=SC2086  # the colour is three words
  until probe wait "${RESULTS[@]}" $YELLOW 2000 "$APP_PID" >/dev/null; do
    app_running || fail "the program ended during the drill"
    [ "$(now_ms)" -lt "$deadline" ] || fail "the drill did not end within 90 s"
    printable 1  # never a space, which would end it early
    xdotool type --delay 0 -- "$S"
    keys_sent=$(( keys_sent + 1 ))
  done
  echo "soak: a drill ended by its clock after $(( ($(now_ms) - begun) / 1000 )) s"
  drills_ended=$(( drills_ended + 1 ))
}

memory() { grep -E '^(VmRSS|VmStk)' "/proc/$APP_PID/status" 2>/dev/null | tr -s ' \t' ' ' | tr '\n' ' '; }

x_start
app_start
started=$(now_ms)
wait_pixel "${MENU[@]}" "$LIME" 60 || fail "the menu did not appear"
exit_rect
echo "soak: ${DURATION} s, seed $SEED; exit button kept clear: $EXIT_L,$EXIT_T-$EXIT_R,$EXIT_B"
echo "soak: at start $(memory)"

end=$(( started + DURATION * 1000 ))
drill_at=$(( started + DURATION * 1000 / 3 ))
while [ "$(now_ms)" -lt "$end" ]; do
  step
  app_running || fail "the program ended"
  if [ "$drill_at" -gt 0 ] && [ "$(now_ms)" -ge "$drill_at" ]; then
    drill_to_its_end
    drill_at=0
  fi
done
[ "$drill_at" = 0 ] || drill_to_its_end

echo "soak: at end   $(memory)"
echo "soak: $keys_sent keys ($bursts bursts of 200), $clicks clicks, $drills_ended drill(s) run to the end"

# Still answering: back to the menu, then the exit button ends it with status 0.
to_menu
xdotool mousemove 250 48 click 1
app_exit 30 && status=0 || status=$?
[ "$status" = 124 ] && fail "the exit button did not end the program"
[ "$status" = 0 ] || fail "the program ended with status $status"
if grep -qE 'runtime error:|Sanitizer' "$X_WORK/app.log"; then
  fail "a sanitizer report"
fi
echo "soak: all checks passed in $(( ($(now_ms) - started) / 1000 )) s"
