#!/usr/bin/env bash
# The word or the sentence drill of the real program: the mode is chosen with
# the arrow keys and F1, and a whole 60-second drill is played by reading each
# prompt's reading as a screen reader does (AT-SPI; a few off the screen's
# pixels too) and typing it in a spelling drawn anew for each prompt; every
# prompt shown must be answered, the clock must end the drill with its speed
# on the screen, and the drill's record (`--export-history`) must hold it
# with what was typed.
# Usage: prompt_test.sh PROGRAM PROBE words|sentences. Screenshots are left in
# the current folder.
set -euo pipefail
PROGRAM=$1 PROBE=$2 KIND=$3
HERE=$(dirname "$0")
. "$HERE/lib.sh"
case $KIND in
  words) MODE=9 ;;
  sentences) MODE=10 ;;
  *) echo "usage: prompt_test.sh PROGRAM PROBE words|sentences"; exit 2 ;;
esac
# The list the drill draws from: each prompt shown must be one of its lines.
declare -A LISTED
while IFS= read -r line; do
  case $line in '#'* | '') ;; *) LISTED[${line%$'\r'}]=1 ;; esac
done <"$HERE/../../assets/texts/$KIND.txt"
[ "${#LISTED[@]}" -gt 100 ] || fail "no list of $KIND"
atspi_session

app_start
wait_pixel 50 30 "$LIME" 30 || fail "the menu did not appear"
# The menu opens on 中段の練習, the third mode; each Down is the next one.
for _ in $(seq $((MODE - 2))); do xdotool key Down; done
xdotool key F1
wait_pixel 442 314 "$FUCHSIA" || fail "F1 did not arm the drill"
shot "e2e-$KIND-armed.png"

# One follower for the whole drill: it finds the labels once and then reads
# them, far quicker than a walk of the tree for each prompt.
coproc FOLLOW { /usr/bin/python3 "$HERE/atspi_tree.py" "$APP_PID" prompts; }
# next_prompt: sets what (prompt or results), and writing and reading or speed.
next_prompt() {
  echo next >&"${FOLLOW[1]}"
  IFS=$'\t' read -r what writing reading <&"${FOLLOW[0]}" || fail "the screen reader's view ended"
}

# shows READING: the band under the box draws that reading, as its pixels read.
shows() { shot "$X_WORK/prompt.png" &&
  [ "$(probe prompt "$X_WORK/prompt.png" 0 455 1024 120 "$KIND" 2>/dev/null | cut -f1)" = "$1" ]; }

xdotool key space
# What was typed: the prompts answered, their characters, keys and units,
# and the same of the prompt the clock cut short.
answered=0 chars=0 keys=0 units=0 last_chars=0 last_keys=0 last_units=0
deadline=$(($(now_ms) + 90000))
while [ "$(now_ms)" -lt "$deadline" ]; do
  next_prompt
  [ "$what" = results ] && break
  [ "$what" = prompt ] || fail "the screen reader's view said $what"
  [ -n "${LISTED[$writing$'\t'$reading]:-}" ] || fail "the drill shows $writing over $reading, which is not in the list"
  if [ "$last_keys" -gt 0 ]; then
    answered=$((answered + 1))
    chars=$((chars + last_chars)) keys=$((keys + last_keys)) units=$((units + last_units))
  fi
  IFS=$'\t' read -r spelling last_chars last_units < <("$PROBE" type "$reading" "$((answered + 1))") ||
    fail "no spelling for $writing ($reading)"
  [ -n "$spelling" ] || fail "no spelling for $writing ($reading)"
  # What the screen reader hears is on the screen too: a few prompts are
  # read off its pixels as well.
  if [ "$answered" -lt 5 ] || [ $((answered % 50)) = 0 ]; then
    retry 10 shows "$reading" || fail "the screen does not show $reading under $writing"
  fi
  last_keys=${#spelling}
  if [ "$answered" -lt 3 ]; then echo "$writing ($reading) as $spelling"; fi
  xdotool type --delay 0 -- "$spelling"
  if [ "$answered" = 4 ]; then shot "e2e-$KIND-running.png"; fi
done
[ "$what" = results ] || fail "the drill did not end by the clock"
speed=$writing
shot "e2e-$KIND-results.png"
echo "on the screen: $answered prompts answered, $chars characters in $keys keys; \"$speed\""
[ "$answered" -ge 5 ] || fail "only $answered prompts answered in the drill"

# The results: the minute's characters and keys, as typed. The clock ends the
# drill at 60 s; a little more than that passes before its last tick.
read -r shown_chars shown_keys < <(sed -n 's/^１分間に \([0-9]*\) 文字・\([0-9]*\) キー　自己ベスト [0-9]* 文字$/\1 \2/p' <<<"$speed")
[ -n "${shown_keys:-}" ] || fail "the results read \"$speed\""
within() {  # N LEAST MOST WHAT
  { [ "$1" -ge "$2" ] && [ "$1" -le "$3" ]; } || fail "$4 is $1, not within $2 to $3"
}
within "$shown_chars" $((chars * 58 / 60)) $(((chars + last_chars) * 60 / 58)) "the characters a minute shown"
within "$shown_keys" $((keys * 58 / 60)) $(((keys + last_keys) * 60 / 58)) "the keys a minute shown"

# The record: the drill of this mode, ended by the clock with no wrong key,
# the prompts answered (and the last one, if keys went to it), its characters
# a minute as shown, and its units' hits adding up to those typed.
record() { env -u DISPLAY "$PROGRAM" --export-history - 2>/dev/null >"$X_WORK/history.csv" &&
  [ "$(field mode)" = "$MODE" ]; }
# field NAME: the drill's column of that name, found in the header.
field() {
  awk -F, -v name="$1" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == name) at = i }
    $1 == "drill" && at { print $at; exit }' "$X_WORK/history.csv"
}
retry 10 record || fail "the drill was not written as mode $MODE"
id=$(field drill)
hits=$(awk -F, -v id="$id" 'NR == 1 { for (i = 1; i <= NF; i++) if ($i == "hits") at = i }
  $1 == "unit" && $2 == id { n += $at } END { print n + 0 }' "$X_WORK/history.csv")
echo "in the record: $(field questions) prompts, $(field chars_per_minute) characters a minute," \
  "$hits units, $(field misses) wrong keys, ended by the $(field ended_by)"
[ "$(field ended_by)" = clock ] || fail "the drill was ended by the $(field ended_by)"
[ "$(field misses)" = 0 ] || fail "the record has $(field misses) wrong keys"
within "$(field questions)" "$answered" $((answered + 1)) "the prompts in the record"
[ "$(field chars_per_minute)" = "$shown_chars" ] || fail "the record's characters a minute differ from the screen's"
within "$hits" "$units" $((units + last_units)) "the units answered in the record"
[ "$(grep -c "^key,$id," "$X_WORK/history.csv")" = 0 ] || fail "the $KIND drill recorded keys"
echo "$KIND drill: all checks passed"
