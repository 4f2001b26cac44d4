#!/usr/bin/env bash
# The packaged program run as a user would: unpacked from the .deb, started
# under Xvfb from a folder of no interest, with SDL writing its sound to a
# file. It must find the tune and the effects where they were installed: the
# tune plays at the start of a drill, a key clicks, and nothing is reported
# missing.
# Usage: run_test.sh DEB_DIR|PROGRAM PROBE (a PROGRAM is run where it lies)
set -euo pipefail
PROBE=$2
. "$(dirname "$0")/../e2e/lib.sh"
trap x_cleanup EXIT

if [ -d "$1" ]; then
  deb=$(echo "$1"/fuwarin_*.deb)
  [ -f "$deb" ] || fail "no package in $1"
  dpkg-deb -x "$deb" "$X_WORK/root"
  PROGRAM=$X_WORK/root/usr/bin/fuwarin
else
  PROGRAM=$(realpath "$1")
fi
elsewhere=$X_WORK/elsewhere
mkdir "$elsewhere"
sound=$X_WORK/sound.raw

# The disk driver writes what the program plays, in real time, silence as zeros.
loud_bytes_after() { tail -c +$(( $1 + 1 )) "$sound" | tr -d '\000' | wc -c; }
bytes() { stat -c %s "$sound" 2>/dev/null || echo 0; }
# The program closes the device when nothing has played for a while; the
# driver then starts its file again at the next sound, which is all after OFFSET.
wait_sound_after() {  # OFFSET WHAT
  local from=$1
  for _ in $(seq 100); do
    [ "$(bytes)" -lt "$from" ] && from=0
    [ "$(loud_bytes_after "$from")" -gt 64 ] && return 0
    app_running || fail "the program ended"
    sleep 0.1
  done
  fail "$2: the sound output stays silent"
}
wait_silence() {  # the last tenth of a second or so is all zeros
  for _ in $(seq 100); do
    [ "$(bytes)" -gt 16384 ] && [ "$(tail -c 16384 "$sound" | tr -d '\000' | wc -c)" -eq 0 ] && return 0
    sleep 0.1
  done
  fail "the sound never falls silent"
}

x_start
(cd "$elsewhere" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound" exec "$PROGRAM") >"$X_WORK/app.log" 2>&1 &
APP_PID=$!
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"

# KEY+BGM, the choice at start: space starts the drill and the tune.
xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
wait_silence
start=$(bytes)
xdotool key space
wait_sound_after "$start" "the tune did not play"
xdotool key space
wait_pixel 50 420 "$YELLOW" || fail "space did not end the drill"
# The installed program keeps it.
recorded() { [ "$("$PROGRAM" --export-history - 2>>"$X_WORK/app.log" | grep -c '^drill,')" = 1 ]; }
retry 10 recorded || fail "the drill is not in the history"

# KEY: Tab to the sound group, one down. No tune now; the right key clicks
# (a wrong one would sound the miss instead).
xdotool key Tab Tab Tab Down F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the second drill"
xdotool key space
wait_silence
home_row=(a s d f g h j k l ";" ":" "]")
key=$(target "${home_row[@]}")
[ -n "$key" ] || fail "no target character on the screen"
start=$(bytes)
type_char "$key"
wait_sound_after "$start" "no click for the right key"

# Its own complaints start with its name; none may appear.
if grep -E '^(fuwarin|ふわりん先生):|not found|見つかりません' "$X_WORK/app.log"; then
  fail "the program reports a missing or unusable file"
fi
echo "package run: the tune and the key click play from the installed files"
