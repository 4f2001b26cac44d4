# shellcheck shell=bash
# Shared by the end-to-end test and scripts/screenshots: a private Xvfb, the
# program on it, screenshots and pixel checks. Source it; set PROGRAM and PROBE.
# Everything started here is stopped by x_cleanup, which the caller traps.

X_WORK=$(mktemp -d)
chmod 700 "$X_WORK"
XVFB_PID=
APP_PID=
BUS_PID=

# Scripts with more to say on failure define their own after sourcing this.
fail() {
  echo "FAIL: $*"
  [ -f "$X_WORK/app.log" ] && sed 's/^/  program: /' "$X_WORK/app.log"
  exit 1
}

x_cleanup() {
  # Runs from an EXIT trap, perhaps under set -e: nothing here may stop it early.
  set +e
  local job
  # helpers left in the background (a key typer) first, so they stop sending
  for job in $(jobs -p); do
    [ "$job" = "$APP_PID" ] || [ "$job" = "$XVFB_PID" ] || kill "$job" 2>/dev/null
  done
  if [ -n "$APP_PID" ]; then
    kill "$APP_PID" 2>/dev/null
    wait "$APP_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ]; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  [ -z "$BUS_PID" ] || kill "$BUS_PID" 2>/dev/null
  rm -rf "$X_WORK"
  APP_PID='' XVFB_PID='' BUS_PID=''
  return 0
}

# A server on a display nobody uses: Xvfb picks the number and reports it.
x_start() {
  Xvfb -displayfd 3 -screen 0 1024x768x24 -noreset -nolisten tcp 3>"$X_WORK/display" \
    >"$X_WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$X_WORK/display" ] && break
    sleep 0.1
  done
  [ -s "$X_WORK/display" ] || { echo "Xvfb did not start:"; cat "$X_WORK/xvfb.log"; return 1; }
  DISPLAY=":$(head -n1 "$X_WORK/display")"
  export DISPLAY
  export XDG_RUNTIME_DIR="$X_WORK"
  # The drills played here go into a history of their own, not the user's,
  # the tune is rendered into a cache of its own, and the menu's choices are
  # kept in a configuration of its own (each run starts on the design's).
  export XDG_DATA_HOME="$X_WORK/data" XDG_CACHE_HOME="$X_WORK/cache" XDG_CONFIG_HOME="$X_WORK/config"
  export QT_QPA_PLATFORM=xcb
  unset QT_QPA_PLATFORMTHEME
}

# What a screen reader sees: a session bus of its own, from which the
# accessibility bus starts on demand, and Qt's bridge to it switched on.
atspi_start() {
  eval "$(dbus-launch --sh-syntax)"
  BUS_PID=$DBUS_SESSION_BUS_PID
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_ACCESSIBILITY=1
}

# An X server and a session bus for a test that reads the screen as a
# screen reader does, both stopped when the script ends.
atspi_session() {
  trap x_cleanup EXIT
  x_start
  atspi_start
}

# app_start [ARGS...]: the program from its own folder, as a user starts it;
# through the command in APP_AS first, where a script sets one (another user).
# shellcheck disable=SC2120  # the arguments are optional
app_start() {
  (cd "$(dirname "$PROGRAM")" && exec ${APP_AS[@]+"${APP_AS[@]}"} "$PROGRAM" "$@") >"$X_WORK/app.log" 2>&1 &
  APP_PID=$!
}

app_running() { kill -0 "$APP_PID" 2>/dev/null; }

# The probe is a test tool: in a sanitizer build, what Qt keeps in it is not
# checked for leaks (the program still is).
probe() { LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0 "$PROBE" "$@"; }

shot() { probe grab "$1"; }
pixel() { probe pixel "$@"; }

# wait_pixel X Y "R G B" [seconds]: until the screen shows that colour there.
# The deadline (15 s by default) is generous: only a real fault reaches it.
wait_pixel() { _watch wait "$@"; }

# wait_pixel_not X Y "R G B" [seconds]: until the screen shows another colour there.
wait_pixel_not() { _watch waitnot "$@"; }

_watch() {
  local how=$1 x=$2 y=$3 rgb=$4 seconds=${5:-15} out status
  # shellcheck disable=SC2086  # the colour is three words
  out=$(probe "$how" "$x" "$y" $rgb "$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 1000 }')" "$APP_PID") \
    && status=0 || status=$?
  case $status in
    0) return 0 ;;
    3) echo "the program ended:"; cat "$X_WORK/app.log" ;;
    1) if [ "$how" = wait ]; then echo "no $rgb at $x,$y after ${seconds}s; the screen shows $out"
       else echo "still $rgb at $x,$y after ${seconds}s"; fi ;;
    *) echo "cannot watch the screen: $out" ;;
  esac
  return 1
}

# The wall clock in milliseconds.
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# retry SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails
# once the seconds are up or the program, if started, has ended.
retry() {
  local deadline=$(( $(now_ms) + $1 * 1000 ))
  shift
  until "$@"; do
    [ -z "$APP_PID" ] || app_running || { echo "the program ended:"; cat "$X_WORK/app.log"; return 1; }
    [ "$(now_ms)" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# app_exit [SECONDS]: waits for the program to end by itself; its status is
# the function's. 124 if it is still running after the deadline (10 s).
app_exit() {
  local deadline=$(( $(now_ms) + ${1:-10} * 1000 )) status
  while app_running; do
    [ "$(now_ms)" -lt "$deadline" ] || return 124
    sleep 0.1
  done
  wait "$APP_PID" && status=0 || status=$?
  APP_PID=
  return "$status"
}

# The character the drill asks for, read from the target box.
target() {
  shot "$X_WORK/target.png"
  probe which "$X_WORK/target.png" 443 315 138 138 "ＭＳ Ｐゴシック" 133 0 255,255,255 centre "$@" 2>/dev/null
}

# The home-row practice's keys on the Japanese keyboard.
HOME_ROW=(a s d f g h j k l ";" ":" "]")
# new_target: sets t to the character asked now, once it differs from
# $previous (a right key brings a new one); for retry.
new_target() { t=$(target "${HOME_ROW[@]}") && [ "$t" != "$previous" ]; }

# type_char C: one character as the keyboard would send it.
type_char() { xdotool type --delay 0 -- "$1"; }

# play_right_keys N [BEFORE]: in a running drill, types the character asked
# N times, each once the box shows it, and returns once the last has been
# taken (the box has moved on). BEFORE, a function, runs before each key with
# its number.
play_right_keys() {
  local i
  previous=
  for i in $(seq "$1"); do
    retry 10 new_target || fail "no new target before key $i"
    [ -n "${2:-}" ] && "$2" "$i"
    type_char "$t"
    previous=$t
  done
  retry 10 new_target || fail "the last key was not taken"
}

# short_drill: from the menu, a home-row drill of four right keys ended with
# space; returns once its results are up.
short_drill() {
  wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
  xdotool key F1
  wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
  xdotool key space
  play_right_keys 4
  xdotool key space
  wait_pixel 50 420 "$YELLOW" || fail "no results after the drill"
}

expect_pixel() {  # FILE X Y "R G B" what
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: $2,$3 shows $got, expected $4"
}
# expect_label FILE X Y W H FACE PX BOLD RGB EXPECTED OTHER...: the label shows EXPECTED
expect_label() {
  local file=$1 x=$2 y=$3 w=$4 h=$5 face=$6 px=$7 bold=$8 rgb=$9 want=${10}
  shift 10
  local got
  got=$(probe which "$file" "$x" "$y" "$w" "$h" "$face" "$px" "$bold" "$rgb" left "$want" "$@" 2>/dev/null)
  [ "$got" = "$want" ] || fail "the label at $x,$y reads \"$got\", expected \"$want\""
}
# counters_read FILE Q C M: a new screenshot shows those counters (no failure yet)
counters_read() { shot "$1"; (counters "$@" >/dev/null); }
# The results' box stands just below the mode group, which the twelve modes
# make reach past the box's design place (350).
RESULTS_TOP=371
counters() {  # FILE QUESTIONS CORRECT MISSES: the three counters of the results
  local q=$2 c=$3 m=$4
  expect_label "$1" 61 $((RESULTS_TOP + 11)) 130 24 "ＭＳ 明朝" 20 1 0,255,0 "出題数　$q" \
    "出題数　$((q - 1))" "出題数　$((q + 1))" "出題数　$((q * 2))" "出題数　$((q / 2))"
  expect_label "$1" 61 $((RESULTS_TOP + 41)) 130 24 "ＭＳ 明朝" 20 1 0,255,255 "正解数　$c" \
    "正解数　$((c + 1))" "正解数　$((c + 2))" "正解数　$((c * 2 + 1))"
  expect_label "$1" 61 $((RESULTS_TOP + 71)) 130 24 "ＭＳ 明朝" 20 1 255,0,0 "間違数　$m" \
    "間違数　$((m + 1))" "間違数　$((m + 2))" "間違数　$((m * 2 + 1))"
}

# The program's two bars fill the lowest 34 rows: their face, shadow, light
# and the blue of their filled part.
BAR_COLOURS=("239 239 239" "159 159 159" "255 255 255" "48 140 198")
# bar_pixels FILE Y H: how many pixels of the full-width strip from row Y, H
# rows high, are the bars' own.
bar_pixels() {
  local n=0 c
  for c in "${BAR_COLOURS[@]}"; do
    # shellcheck disable=SC2086
    n=$((n + $(probe count "$1" 0 "$2" 1024 "$3" $c)))
  done
  echo "$n"
}

# shellcheck disable=SC2034  # for the scripts that source this
LIME="0 255 0" FUCHSIA="255 0 255" YELLOW="255 255 0" RED="255 0 0" AQUA="0 255 255" BLACK="0 0 0"
