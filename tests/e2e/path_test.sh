#!/usr/bin/env bash
# The step-by-step drill of the real program over a history in which the first
# keys are quick and sure but n has been pressed too few times: the armed
# screen tells so and names t as the next key; a whole 60-second drill typed
# as its guide line shows unlocks t on its results, and the drill is in
# `--export-history` with its keys. The next start reads t as unlocked from
# the history, and a short drill that types a t records it.
# Usage: path_test.sh PROGRAM PROBE. Screenshots are left in the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2
HERE=$(dirname "$0")
. "$HERE/lib.sh"
atspi_session

GOAL="目標：1キー0.5秒以内・正解率95％以上"
"$PROBE" path "$XDG_DATA_HOME/fuwarin/history.sqlite3" 60 'aiueo:20:200+n:5:200' ||
  fail "could not write the history"

# note PREFIX: sets note to the shown label beginning with PREFIX, and
# where it stands on the screen (x y w h).
note() {
  local out
  out=$(/usr/bin/python3 "$HERE/atspi_tree.py" "$APP_PID" place "$1") || fail "${out:-no label begins with $1}"
  read -r x y w h <<<"${out%%$'\n'*}"
  note=${out#*$'\n'}
}
# expect_note PREFIX LINE...: the note's lines are these.
expect_note() {
  local want
  note "$1"
  shift
  want=$(printf '%s\n' "$@")
  [ "$note" = "${want%$'\n'}" ] || fail "the note reads \"$note\", expected \"${want%$'\n'}\""
}
# armed: F1 arms the drill chosen, whose note is then read.
armed() {
  xdotool key F1
  wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
}
# One follower for each drill: it finds the labels once and then reads them.
follow() {
  coproc FOLLOW { /usr/bin/python3 "$HERE/atspi_tree.py" "$APP_PID" guide; }
}
# next_question: sets what (question or results), shown and romaji.
next_question() {
  echo next >&"${FOLLOW[1]}"
  IFS=$'\t' read -r what shown romaji <&"${FOLLOW[0]}" || fail "the screen reader's view ended"
}
# typed_with KEYS: the romaji shown is typed with those keys only.
typed_with() { [ -z "${romaji//[$1]/}" ]; }
record() { env -u DISPLAY "$PROGRAM" --export-history - 2>/dev/null >"$X_WORK/history.csv"; }
# columns NAME...: those columns of the lines on standard input, found in the
# export's header, a space between.
columns() {
  awk -F, -v names="$*" 'NR == FNR { if (FNR == 1) for (i = 1; i <= NF; i++) at[$i] = i; next }
    { n = split(names, want, " "); line = ""
      for (i = 1; i <= n; i++) line = line (i > 1 ? " " : "") $at[want[i]]
      print line }' "$X_WORK/history.csv" -
}
# path_drills: the export's lines of the path's drills.
path_drills() { grep '^drill,[0-9]*,[^,]*,[0-9]*,ステップ練習,' "$X_WORK/history.csv"; }
quit() {
  xdotool mousemove 250 48 click 1
  app_exit 10 || fail "the exit button did not end the program with status 0"
}

app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
# From 中段の練習, nine down is the twelfth mode.
for _ in $(seq 9); do xdotool key Down; done
armed
expect_note 使えるキー： "使えるキー：a i u e o n(50％)" "次のキー：t　$GOAL" "n を多めに出題します"
shot e2e-path-armed.png

follow
xdotool key space
answered=0
deadline=$(($(now_ms) + 90000))
while [ "$(now_ms)" -lt "$deadline" ]; do
  next_question
  [ "$what" = results ] && break
  [ "$what" = question ] || fail "the screen reader's view said $what"
  typed_with aiueon || fail "$shown is guided as $romaji, with a key not unlocked"
  if [ "$answered" -lt 3 ]; then echo "$shown as $romaji"; fi
  xdotool type --delay 0 -- "$romaji"
  answered=$((answered + 1))
  if [ "$answered" = 5 ]; then shot e2e-path-running.png; fi
done
[ "$what" = results ] || fail "the drill did not end by the clock"
echo "on the screen: $answered questions answered"
[ "$answered" -ge 20 ] || fail "only $answered questions answered in the drill"
wait_pixel 50 420 "$YELLOW" || fail "no results after the drill"
note 新しいキー：
[ "$note" = 新しいキー：t ] || fail "the results read \"$note\", not that t is unlocked"
shot e2e-path-results.png
# The line as drawn, not only as a screen reader hears it.
expect_label e2e-path-results.png "$x" "$y" "$w" "$h" "ＭＳ ゴシック" 20 0 0,255,255 新しいキー：t \
  新しいキー：k 新しいキー：n 新しいキー：a
quit

# The record: the drill of the path, ended by the clock with no wrong key; a
# row for each of the first keys, quick enough, and none for t.
record || fail "could not export the history"
[ "$(path_drills | wc -l)" = 2 ] || fail "the export holds not the written drill and the one played:
$(path_drills)"
read -r id ended misses questions <<<"$(path_drills | tail -n1 | columns drill ended_by misses questions)"
[ "$ended" = clock ] || fail "the drill was ended by the $ended"
[ "$misses" = 0 ] || fail "the record has $misses wrong keys"
# the last keys typed may have come after the clock
{ [ "$questions" -ge $((answered - 1)) ] && [ "$questions" -le "$answered" ]; } ||
  fail "the record asked $questions questions, the screen $answered"
# and the results counted as much
expect_label e2e-path-results.png 61 $((RESULTS_TOP + 11)) 130 24 "ＭＳ 明朝" 20 1 0,255,0 "出題数　$questions" \
  "出題数　$((questions - 1))" "出題数　$((questions + 1))"
expect_label e2e-path-results.png 61 $((RESULTS_TOP + 71)) 130 24 "ＭＳ 明朝" 20 1 255,0,0 "間違数　0" \
  "間違数　1" "間違数　2"
grep "^key,$id," "$X_WORK/history.csv" | columns key hits average_ms key_misses >"$X_WORK/keys"
echo "in the record:"; sed 's/^/  /' "$X_WORK/keys"
[ "$(cut -d' ' -f1 "$X_WORK/keys" | sort | tr -d '\n')" = aeinou ] || fail "the drill recorded other keys"
awk '$2 < 5 || $3 > 500 || $4 != 0 { exit 1 }' "$X_WORK/keys" ||
  fail "a key was pressed fewer than five times, slowly or wrongly"

# The next start reads t as unlocked from the history, and opens on the path.
app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear the second time"
armed
expect_note 使えるキー： "使えるキー：a i u e o n t(0％)" "次のキー：k　$GOAL" "t を多めに出題します"
shot e2e-path-armed-again.png
follow
xdotool key space
with_t=
for n in $(seq 20); do
  next_question
  [ "$what" = question ] || fail "the screen reader's view said $what"
  # once the question with t is taken (a new one shows), space ends the drill
  [ -n "$with_t" ] && break
  typed_with aiueont || fail "$shown is guided as $romaji, with a key not unlocked"
  case $romaji in *t*) with_t=$shown ;; esac
  xdotool type --delay 0 -- "$romaji"
done
[ -n "$with_t" ] || fail "$n questions and none with t"
echo "typed $with_t"
xdotool key space
wait_pixel 50 420 "$YELLOW" || fail "no results after the short drill"
quit
record || fail "could not export the history the second time"
[ "$(path_drills | wc -l)" = 3 ] || fail "the short drill was not recorded"
id=$(path_drills | tail -n1 | columns drill)
t_hits=$(grep "^key,$id," "$X_WORK/history.csv" | columns key hits | sed -n 's/^t //p')
[ "${t_hits:-0}" -ge 1 ] || fail "the short drill has no row for t"
echo "path: all checks passed"
