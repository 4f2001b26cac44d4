#!/usr/bin/env bash
# The romaji drill of the real program: the ninth mode is chosen with the
# arrow keys and F1, and a whole 60-second drill is played by reading each
# kana off the screen and typing one of its spellings, a different one each
# time; every unit shown must be answered, and the drill's record
# (`--export-history`) must hold it as mode 8 with the units' sums.
# Usage: kana_test.sh PROGRAM PROBE. Screenshots are left in the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT

x_start
mapfile -t KANA < <("$PROBE" kana)
[ "${#KANA[@]}" -gt 100 ] || fail "the probe knows no kana"
app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
# From 中段の練習, six down is the ninth mode.
for _ in 1 2 3 4 5 6; do xdotool key Down; done
xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
shot e2e-kana-armed.png

xdotool key space
# The box widens about its centre for two kana: read a band wide enough.
kana() { shot "$X_WORK/target.png" &&
  probe which "$X_WORK/target.png" 212 315 600 138 "ＭＳ Ｐゴシック" 133 0 255,255,255 centre "${KANA[@]}" 2>/dev/null; }
results() { [ "$(pixel "$X_WORK/target.png" 50 420)" = "$YELLOW" ]; }
answered=0 previous='' n=0
deadline=$(($(now_ms) + 90000))
while [ "$(now_ms)" -lt "$deadline" ]; do
  if t=$(kana) && [ "$t" != "$previous" ]; then
    results && break
    n=$((n + 1))
    spelling=$("$PROBE" spell "$t" "$n") || fail "no spelling for $t"
    xdotool type --delay 0 -- "$spelling"
    answered=$((answered + 1)) previous=$t
    [ "$answered" = 5 ] && shot e2e-kana-running.png
  fi
  results && break
done
results || fail "the drill did not end by the clock"
shot e2e-kana-results.png
[ "$answered" -ge 20 ] || fail "only $answered units answered in the drill"
echo "on the screen: $answered units read and typed"

# The record: the drill of mode 8 with no wrong key, and its units' hits
# adding up to the units answered (the last may still have been on the screen).
record() { env -u DISPLAY "$PROGRAM" --export-history - 2>/dev/null >"$X_WORK/history.csv" &&
  grep -q '^drill,[0-9]*,[^,]*,8,' "$X_WORK/history.csv"; }
retry 10 record || fail "the drill was not written as mode 8"
line=$(grep '^drill,[0-9]*,[^,]*,8,' "$X_WORK/history.csv")
id=$(cut -d, -f2 <<<"$line")
misses=$(cut -d, -f10 <<<"$line")
hits=$(grep "^unit,$id," "$X_WORK/history.csv" | awk -F, '{ n += $17 } END { print n + 0 }')
units=$(grep -c "^unit,$id," "$X_WORK/history.csv")
echo "in the record: $units units, $hits answered, $misses wrong keys"
[ "$misses" = 0 ] || fail "the record has $misses wrong keys"
{ [ "$hits" -ge $((answered - 1)) ] && [ "$hits" -le "$answered" ]; } ||
  fail "the record answered $hits units, the screen $answered"
[ "$(grep -c "^key,$id," "$X_WORK/history.csv")" = 0 ] || fail "the romaji drill recorded keys"
echo "kana drill: all checks passed"
