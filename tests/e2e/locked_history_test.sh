#!/usr/bin/env bash
# A drill that ends while another program holds the history file: the exit
# button, or the SIGTERM a logout sends, still ends the program at once; the
# drill, kept beside the file with one line, goes into the history once the
# file is free: at the next start, or before an export.
# Usage: locked_history_test.sh PROGRAM PROBE
set -euo pipefail
PROGRAM=$1 PROBE=$2
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

x_start
HISTORY=$XDG_DATA_HOME/fuwarin/history.sqlite3
PENDING=$XDG_DATA_HOME/fuwarin/history.pending
probe history "$HISTORY" "" || fail "could not make a history"
BUSY_LINE='次回の起動時に記録します'

# hold_lock HOW: another program holds the history (BEGIN HOW) until release_lock.
LOCKER=
hold_lock() {
  mkfifo "$X_WORK/lock.in"
  python3 -c '
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("BEGIN " + sys.argv[2])
print("held", flush=True)
sys.stdin.read()
db.rollback()
' "$HISTORY" "$1" <"$X_WORK/lock.in" >"$X_WORK/lock.out" &
  LOCKER=$!
  exec 5>"$X_WORK/lock.in"
  held() { grep -q held "$X_WORK/lock.out"; }
  retry 10 held || fail "nothing holds the history"
}
release_lock() {
  exec 5>&-
  wait "$LOCKER" || fail "the lock was not given back"
  rm "$X_WORK/lock.in"
}

# ended_soon HOW: the program is gone within 5 s of being asked to end.
ended_soon() {
  local status
  app_exit 5 && status=0 || status=$?
  [ "$status" != 124 ] || fail "the program was still running 5 s after $1"
  [ "$status" = 0 ] || fail "the program ended with status $status after $1"
}

# kept_beside: the drill waits beside the history, and the program said so once.
kept_beside() {
  [ -s "$PENDING" ] || fail "the drill was not kept beside the history: $(ls "$(dirname "$PENDING")")"
  [ "$(grep -c "$BUSY_LINE" "$X_WORK/app.log")" = 1 ] ||
    fail "not one line saying the drill waits: $(cat "$X_WORK/app.log")"
}

# home_row_drills N: the export holds the ten drills made above and N home-row ones.
home_row_drills() {
  local csv
  csv=$(env -u DISPLAY "$PROGRAM" --export-history - 2>"$X_WORK/export.log") || return 1
  [ "$(grep -c '^drill,' <<<"$csv")" = $((10 + $1)) ] && [ "$(grep -c '^drill,.*,中段の練習,' <<<"$csv")" = "$1" ]
}
pending_gone() { [ ! -e "$PENDING" ]; }

# Held with BEGIN EXCLUSIVE, which keeps readers out too; the exit button.
hold_lock EXCLUSIVE
app_start
short_drill
xdotool mousemove 250 48 click 1
ended_soon "the exit button"
kept_beside
release_lock
# The next start writes it in, before any drill.
app_start
retry 15 pending_gone || fail "the next start did not write the kept drill"
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
xdotool mousemove 250 48 click 1
ended_soon "the exit button"
home_row_drills 1 || fail "the kept drill is not in the history: $(cat "$X_WORK/export.log")"

# Held with BEGIN IMMEDIATE, readers still let in; a SIGTERM, as a logout sends.
hold_lock IMMEDIATE
app_start
short_drill
kill -TERM "$APP_PID"
ended_soon "SIGTERM"
kept_beside
release_lock
# The export writes it in first, and has it.
home_row_drills 2 || fail "the export does not hold the kept drill: $(cat "$X_WORK/export.log")"
pending_gone || fail "the export left the kept drill beside the history"
echo "locked history: all checks passed"
