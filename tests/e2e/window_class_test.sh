#!/usr/bin/env bash
# What the desktop knows the real program by on X11: the drills' window and
# the history window are of class fuwarin, the menu entry's StartupWMClass,
# and keep their Japanese titles. Qt's own X11 options are Qt's; anything
# else is refused with one line once Qt has taken them.
# Usage: window_class_test.sh PROGRAM PROBE DESKTOP_ENTRY
set -euo pipefail
PROGRAM=$1 PROBE=$2 ENTRY=$3
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

wm_class=$(awk -F= '$1 == "StartupWMClass" { print $2; exit }' "$ENTRY")
[ "$wm_class" = fuwarin ] || fail "the menu entry's StartupWMClass is \"$wm_class\", expected fuwarin"

# window_titled TITLE: sets win to the program's visible window of exactly that title.
window_titled() { win=$(xdotool search --onlyvisible --pid "$APP_PID" --name "^$1\$" 2>/dev/null | head -n1) && [ -n "$win" ]; }
# expect_names TITLE: that window's class and title, as the desktop reads them.
expect_names() {
  retry 20 window_titled "$1" || fail "no window titled $1"
  local class name
  class=$(xprop -id "$win" WM_CLASS)
  [ "$class" = "WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"" ] || fail "$1: $class"
  name=$(xprop -id "$win" _NET_WM_NAME)
  [ "$name" = "_NET_WM_NAME(UTF8_STRING) = \"$1\"" ] || fail "$1: $name"
}
app_stop() {
  kill "$APP_PID"
  wait "$APP_PID" 2>/dev/null || true
  APP_PID=
}

x_start

# Started with options of Qt's X11 platform and of Qt's own.
app_start -display "$DISPLAY" -geometry +0+0 -style Fusion --no-history
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
expect_names ふわりん先生
app_stop

app_start --history -display "$DISPLAY"
expect_names 'ふわりん先生 ― 記録'
app_stop

# What neither the program nor Qt takes: refused before any window.
for wrong in "-display $DISPLAY --bogus" "-geometry +0+0 stray" "-platform=xcb"; do
  read -r -a args <<<"$wrong"
  status=0
  timeout 20 "$PROGRAM" "${args[@]}" >"$X_WORK/out" 2>"$X_WORK/err" </dev/null || status=$?
  [ "$status" = 2 ] || fail "$wrong: status $status, expected 2"
  { [ "$(wc -l <"$X_WORK/err")" = 1 ] && grep -q -- "'${args[-1]}'.*--help" "$X_WORK/err"; } ||
    fail "$wrong: expected one line naming ${args[-1]}:$(sed 's/^/\n  /' "$X_WORK/err")"
  [ -s "$X_WORK/out" ] && fail "$wrong: printed on standard output"
done
echo "window class: all checks passed"
