#!/usr/bin/env bash
# The real program under a real window manager: openbox with the tint2 panel
# along the bottom of a private Xvfb. The window covers the panel, takes the
# keys, and covers the panel again after another window has been active.
# Usage: wm_test.sh PROGRAM PROBE. Screenshots are left in the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2
. "$(dirname "$0")/lib.sh"
WM_PID='' PANEL_PID='' OTHER_PID=''
wm_cleanup() {
  set +e
  for pid in $OTHER_PID $PANEL_PID $WM_PID; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  x_cleanup
}
trap wm_cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in app wm panel; do
    [ -f "$X_WORK/$log.log" ] && sed "s/^/  $log: /" "$X_WORK/$log.log"
  done
  exit 1
}

# tint2's own default: a panel 30 rows high over the full width at the bottom.
PANEL_Y=738 PANEL_H=30 PANEL_PIXELS=$((1024 * 30))
panel_covered() {
  shot "$X_WORK/strip.png" 2>/dev/null && n=$(bar_pixels "$X_WORK/strip.png" "$PANEL_Y" "$PANEL_H") && [ "$n" = "$PANEL_PIXELS" ]
}
wait_panel_covered() {  # what for
  n=0
  retry 15 panel_covered && return 0
  app_running || fail "the program ended"
  cp "$X_WORK/strip.png" wm-not-covered.png
  fail "$1: only $n of the panel's $PANEL_PIXELS pixels show the program's bars (wm-not-covered.png)"
}

x_start
# the window manager's and panel's own defaults, not this machine user's
export HOME="$X_WORK" XDG_CONFIG_HOME="$X_WORK/config"

openbox --sm-disable >"$X_WORK/wm.log" 2>&1 &
WM_PID=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || fail "openbox did not start"

tint2 >"$X_WORK/panel.log" 2>&1 &
PANEL_PID=$!
panel=
for _ in $(seq 100); do
  panel=$(xdotool search --onlyvisible --classname tint2 2>/dev/null | head -n1) && [ -n "$panel" ] && break
  sleep 0.1
done
[ -n "$panel" ] || fail "the tint2 panel did not appear"
eval "$(xdotool getwindowgeometry --shell "$panel")"
{ [ "$Y" = "$PANEL_Y" ] && [ "$HEIGHT" = "$PANEL_H" ] && [ "$WIDTH" = 1024 ]; } ||
  fail "the panel stands at y $Y, ${WIDTH}x$HEIGHT, not where this test looks"
shot wm-panel.png
[ "$(bar_pixels wm-panel.png "$PANEL_Y" "$PANEL_H")" != "$PANEL_PIXELS" ] || fail "the panel looks like the program's bars already"

app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
wait_panel_covered "the menu"
shot wm-menu.png
win=$(xdotool search --onlyvisible --pid "$APP_PID" --name 'ふわりん先生' | head -n1)
[ -n "$win" ] || fail "no window of the program"
[ "$(xdotool getactivewindow)" = "$win" ] || fail "the program's window is not the active one"

# F1 arms the drill, space starts it: the target box shows a character.
xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
xdotool key space
drill_running() {
  shot "$X_WORK/running.png" && [ "$("$PROBE" count "$X_WORK/running.png" 443 315 138 138 255 255 255)" -gt 50 ]
}
retry 5 drill_running || fail "space did not start the drill"
wait_panel_covered "the running drill"

# Another window takes the focus, then the program gets it back.
xmessage -center "another window" >/dev/null 2>&1 &
OTHER_PID=$!
other=
find_other() { other=$(xdotool search --onlyvisible --classname xmessage 2>/dev/null | head -n1) && [ -n "$other" ]; }
retry 10 find_other || fail "xmessage did not appear"
xdotool windowactivate --sync "$other"
[ "$(xdotool getactivewindow)" = "$other" ] || fail "xmessage did not become active"
shot wm-other.png

xdotool windowactivate --sync "$win"
[ "$(xdotool getactivewindow)" = "$win" ] || fail "the program did not become active again"
wait_panel_covered "the program active again"
wait_pixel 442 314 "$FUCHSIA" || fail "the drill is not shown again"
shot wm-back.png
# the keys reach the program again: space ends the drill with its results
xdotool key space
wait_pixel 50 420 "$YELLOW" || fail "space did not end the drill after the program was active again"
wait_panel_covered "the results"

kill "$APP_PID"
wait "$APP_PID" 2>/dev/null || true
APP_PID=
echo "wm: all checks passed"
