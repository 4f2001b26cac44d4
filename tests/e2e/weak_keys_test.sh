#!/usr/bin/env bash
# The weak-keys drill of the real program: with a history in which five keys
# are slow and missed, the eighth mode is chosen with the arrow keys and F1,
# and a whole 60-second drill is played; those five keys must be asked most,
# both on the screen and in the drill's record (`--export-history`).
# Usage: weak_keys_test.sh PROGRAM PROBE. Screenshots are left in the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

WEAK='qz5;,'
# The all-rows drill's characters on the Japanese keyboard.
ALL=(1 2 3 4 5 6 7 8 9 0 - "^" "\\" q w e r t y u i o p @ "[" a s d f g h j k l ";" : "]"
  z x c v b n m "," . /)

x_start
"$PROBE" history "$XDG_DATA_HOME/fuwarin/history.sqlite3" "$WEAK" || fail "could not write the history"

app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
# From 中段の練習, five down is the eighth mode.
for _ in 1 2 3 4 5; do xdotool key Down; done
xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
shot e2e-weak-armed.png
# With a history the note under the box ("it adapts once recorded") is absent.
note=$("$PROBE" count e2e-weak-armed.png 0 479 1024 40 0 255 255)
[ "$note" = 0 ] || fail "the armed screen says the drill does not adapt yet ($note aqua pixels)"

xdotool key space
asked=0 weak=0 previous=
target_all() { t=$(target "${ALL[@]}") && [ "$t" != "$previous" ]; }
results() { [ "$(pixel "$X_WORK/target.png" 50 420)" = "$YELLOW" ]; }
deadline=$(($(now_ms) + 90000))
while [ "$(now_ms)" -lt "$deadline" ]; do
  if target_all; then
    asked=$((asked + 1))
    case "$WEAK" in *"$t"*) weak=$((weak + 1)) ;; esac
    type_char "$t"
    previous=$t
  fi
  results && break
done
results || fail "the drill did not end by the clock"
shot e2e-weak-results.png
[ "$asked" -ge 40 ] || fail "only $asked questions read in the drill"
echo "on the screen: $weak of $asked questions were the weak keys ($WEAK)"
[ $((weak * 100)) -ge $((asked * 35)) ] || fail "the weak keys were $weak of $asked questions on the screen"

# The record: the drill of mode 7, its keys' hits.
record() { env -u DISPLAY "$PROGRAM" --export-history - 2>/dev/null >"$X_WORK/history.csv" &&
  grep -q '^drill,[0-9]*,[^,]*,7,' "$X_WORK/history.csv"; }
retry 10 record || fail "the drill was not written as mode 7"
id=$(grep '^drill,[0-9]*,[^,]*,7,' "$X_WORK/history.csv" | cut -d, -f2)
# Quoted fields (the comma key) are dropped first: the code column follows.
read -r hits weakHits <<<"$(grep "^key,$id," "$X_WORK/history.csv" | sed 's/"[^"]*"//g' |
  awk -F, -v weak="$WEAK" '{ n += $17; if (index(weak, sprintf("%c", $16))) w += $17 } END { print n + 0, w + 0 }')"
echo "in the record: $weakHits of $hits right keys were the weak keys"
{ [ "$hits" -gt 0 ] && [ $((weakHits * 100)) -ge $((hits * 35)) ]; } ||
  fail "the record's weak keys were $weakHits of $hits right keys"
echo "weak keys drill: all checks passed"
