#!/usr/bin/env bash
# The real program natively on Wayland (QT_QPA_PLATFORM=wayland) under sway's
# headless back-end: the menu covers the output, F1 and space start a drill,
# every key typed counts, and the exit button ends the program.
# Usage: wayland_test.sh PROGRAM PROBE CLIENT, CLIENT being fuwa_wayland_client.
# Screenshots are left in the current folder.
#
# sway refuses to run as root, and CI runs as root: there sway, the program
# and every Wayland client run as nobody, which every Debian system has, with
# folders of their own; the test adds no user to the machine.
#
# The keys come from wtype, the clicks from sway's own seat commands. Both
# need the seat to have the device before the program looks: a Wayland client
# binds a keyboard (or pointer) only once the seat announces one, and each
# wtype run brings its own virtual keyboard and takes it away when done, so
# the keys it sends before the client has bound that keyboard reach nobody:
# a bare client (`fuwa_wayland_client keys`) and the program alike miss the
# first key or two of each run, so a run of one key is often lost whole. A
# keyboard held from the start, as a real one is, and a virtual pointer stand
# in for the user's devices.
set -euo pipefail
PROGRAM=$1 PROBE=$2 CLIENT=$3
. "$(dirname "$0")/lib.sh"

SWAY_PID='' KEYBOARD_PID='' POINTER_PID='' COUNTER_PID=''
wl_cleanup() {
  set +e
  if [ -n "$APP_PID" ]; then
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
    APP_PID=
  fi
  for pid in $COUNTER_PID $POINTER_PID $KEYBOARD_PID $SWAY_PID; do
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  done
  x_cleanup
}
trap wl_cleanup EXIT

fail() {
  echo "FAIL: $*"
  for log in app sway keys; do
    [ -f "$X_WORK/$log.log" ] && sed "s/^/  $log: /" "$X_WORK/$log.log"
  done
  exit 1
}
skip() {
  echo "SKIP: $*"
  [ -f "$X_WORK/sway.log" ] && sed 's/^/  sway: /' "$X_WORK/sway.log"
  exit 77
}

command -v sway >/dev/null || skip "sway is not installed (scripts/setup installs it)"
for tool in swaymsg wtype grim; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/setup installs it)"
done

# The user's own folders, inside the test's (which the user may only cross).
HOME_DIR="$X_WORK/user"
mkdir -p "$HOME_DIR/run" "$HOME_DIR/data" "$HOME_DIR/cache" "$HOME_DIR/config"
chmod 700 "$HOME_DIR/run"
AS_USER=()
if [ "$(id -u)" = 0 ]; then
  id nobody >/dev/null 2>&1 || skip "no user nobody to run sway as"
  chown -R nobody: "$HOME_DIR"
  chmod 711 "$X_WORK"
  AS_USER=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups)
  # The build may lie where nobody may not go (under /root): nobody runs
  # copies, the program with the sounds it finds beside itself.
  mkdir "$X_WORK/bin"
  cp "$PROGRAM" "$CLIENT" "$X_WORK/bin/"
  for f in key.wav miss.wav play.mid; do
    [ -f "$(dirname "$PROGRAM")/$f" ] && cp "$(dirname "$PROGRAM")/$f" "$X_WORK/bin/"
  done
  chmod -R a+rX "$X_WORK/bin"
  PROGRAM="$X_WORK/bin/$(basename "$PROGRAM")" CLIENT="$X_WORK/bin/$(basename "$CLIENT")"
fi
AS_USER+=(env HOME="$HOME_DIR" XDG_RUNTIME_DIR="$HOME_DIR/run" XDG_DATA_HOME="$HOME_DIR/data"
  XDG_CACHE_HOME="$HOME_DIR/cache" XDG_CONFIG_HOME="$HOME_DIR/config" SWAYSOCK="$HOME_DIR/run/sway.sock")
# This shell's own Qt (the probe reading labels) draws off screen; nothing
# goes to an X display.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$X_WORK"

# One output of the program's own size; no bar, no Xwayland.
cat >"$HOME_DIR/sway.conf" <<'EOF'
output * resolution 1024x768
xwayland disable
EOF
chmod 644 "$HOME_DIR/sway.conf"
"${AS_USER[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
  sway -c "$HOME_DIR/sway.conf" >"$X_WORK/sway.log" 2>&1 &
SWAY_PID=$!
socket=
sway_up() {
  kill -0 "$SWAY_PID" 2>/dev/null || skip "sway ended as it started"
  for socket in "$HOME_DIR"/run/wayland-*; do
    [ -S "$socket" ] && "${AS_USER[@]}" swaymsg -t get_outputs >/dev/null 2>&1 && return 0
  done
  return 1
}
retry 30 sway_up || skip "sway did not start in 30 s"
AS_USER+=(WAYLAND_DISPLAY="$(basename "$socket")")

# The held keyboard and pointer; the seat then has both (capabilities 3).
"${AS_USER[@]}" wtype -s 3600000 >"$X_WORK/keyboard.log" 2>&1 &
KEYBOARD_PID=$!
"${AS_USER[@]}" "$CLIENT" pointer >"$X_WORK/pointer.log" 2>&1 &
POINTER_PID=$!
seat_ready() { "${AS_USER[@]}" swaymsg -t get_seats | grep -q '"capabilities": 3,'; }
retry 15 seat_ready || fail "the seat has no keyboard and pointer: $(cat "$X_WORK/keyboard.log" "$X_WORK/pointer.log")"
# The pointer, drawn into the screenshots, parked where no check looks.
"${AS_USER[@]}" swaymsg seat seat0 cursor set 1000 600 >/dev/null

shot() { "${AS_USER[@]}" grim - >"$1"; }
type_char() { "${AS_USER[@]}" wtype -- "$1"; }
type_key() { "${AS_USER[@]}" wtype -k "$1"; }
# click X Y: the left button at X,Y on the output.
click() {
  "${AS_USER[@]}" swaymsg "seat seat0 cursor set $1 $2; seat seat0 cursor press button1; seat seat0 cursor release button1" >/dev/null
}
# The probe watches X screens only: here each look is a screenshot.
looks() { shot "$X_WORK/look.png" && [ "$(pixel "$X_WORK/look.png" "$1" "$2")" = "$3" ]; }
wait_pixel() {  # X Y "R G B" [SECONDS]
  retry "${4:-15}" looks "$1" "$2" "$3" && return 0
  echo "no $3 at $1,$2 after ${4:-15}s; the screen shows $(pixel "$X_WORK/look.png" "$1" "$2")"
  return 1
}

# What the compositor and wtype deliver, seen by a bare client: every key.
# Should the program lose keys below, the loss is the program's.
"${AS_USER[@]}" "$CLIENT" keys >"$X_WORK/keys.log" 2>&1 &
COUNTER_PID=$!
focused() { grep -qx enter "$X_WORK/keys.log"; }
retry 15 focused || fail "the bare client's window did not get the keyboard"
type_char "$(printf '%.0s1234567890' $(seq 5))"
all_keys() { grep -qx 'key 50' "$X_WORK/keys.log"; }
retry 15 all_keys || fail "the bare client got $(grep -c '^key' "$X_WORK/keys.log") of 50 keys"
kill "$COUNTER_PID"
wait "$COUNTER_PID" 2>/dev/null || true
COUNTER_PID=

# The menu fills the output: the buttons' lime frames where they stand on X,
# the bars along the whole bottom edge, black to the right edge.
APP_AS=("${AS_USER[@]}" QT_QPA_PLATFORM=wayland)
app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
shot wayland-menu.png
{ pixel wayland-menu.png 1023 767 && ! pixel wayland-menu.png 1024 767; } >/dev/null ||
  fail "the screenshot is not of the 1024x768 output"
expect_pixel wayland-menu.png 200 30 "$LIME" "exit button frame"
expect_pixel wayland-menu.png 301 65 "$LIME" "exit button frame, lower right"
expect_pixel wayland-menu.png 0 0 "$BLACK" "top left corner"
expect_pixel wayland-menu.png 1023 0 "$BLACK" "top right corner"
bars=$(bar_pixels wayland-menu.png 734 34)
[ "$bars" = $((1024 * 34)) ] || fail "only $bars of the lowest 34 rows' pixels are the bars'"
"${AS_USER[@]}" swaymsg -t get_tree | grep -q '"app_id": "io.github.fuwarin.fuwarin"' ||
  fail "no Wayland window of the program in sway's tree"

# F1 arms the drill, space starts it.
type_key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
type_key space
drill_running() {
  shot "$X_WORK/running.png" && [ "$("$PROBE" count "$X_WORK/running.png" 443 315 138 138 255 255 255)" -gt 50 ]
}
retry 10 drill_running || fail "space did not start the drill"
# Five right keys, each once asked, then 300 wrong ones in one run of wtype:
# each a question, as on X.
play_right_keys 5
type_char "$(printf '%.0s1234567890' $(seq 30))"
type_key space
wait_pixel 50 420 "$YELLOW" 60 || fail "no results after the drill"
retry 10 counters_read wayland-results.png 305 5 300 || true
counters wayland-results.png 305 5 300
history=$("${AS_USER[@]}" "$PROGRAM" --export-history - 2>&1) || fail "no history export: $history"
grep -Eq '^drill,1,[^,]*,2,中段の練習,0,日本語,space,305,300,' <<<"$history" ||
  fail "the history holds another drill: $history"

# The exit button ends the program with status 0.
click 250 48
app_exit 10 && status=0 || status=$?
[ "$status" = 124 ] && fail "the exit button did not end the program"
[ "$status" = 0 ] || fail "the program ended with status $status"
echo "wayland: all checks passed"
