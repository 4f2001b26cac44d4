#!/usr/bin/env bash
# Started with no display (from a console), the program says so on one line
# and ends with status 1; a platform chosen explicitly is left to Qt, and so
# are Qt's own options; the history is exported without any display;
# --help and --version are answered with or without one, and an unknown
# option is refused once Qt has taken its own.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
PROGRAM=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# NAME, then the environment beyond PATH and HOME
cases=(
  "nothing set|"
  "all three empty|DISPLAY= WAYLAND_DISPLAY= QT_QPA_PLATFORM="
)
for c in "${cases[@]}"; do
  name=${c%%|*}
  read -r -a extra <<<"${c#*|}"
  env -i PATH="$PATH" HOME="$work" "${extra[@]}" "$PROGRAM" >"$work/out" 2>&1 </dev/null
  status=$?
  [ "$status" = 1 ] || fail "$name: status $status, expected 1"
  lines=$(wc -l <"$work/out")
  [ "$lines" = 1 ] || fail "$name: $lines lines of output, expected 1:$(sed 's/^/\n  /' "$work/out")"
  grep -q '画面が見つかりません' "$work/out" || fail "$name: no Japanese message: $(cat "$work/out")"
  grep -q 'No display found' "$work/out" || fail "$name: no English message: $(cat "$work/out")"
done

# Exporting the history needs no display: with no history yet, the CSV holds
# its header only; a folder that is not there is one line and status 1.
env -i PATH="$PATH" HOME="$work" "$PROGRAM" --export-history "$work/history.csv" >"$work/out" 2>&1 </dev/null
status=$?
[ "$status" = 0 ] || fail "export: status $status, expected 0:$(sed 's/^/\n  /' "$work/out")"
[ -s "$work/out" ] && fail "export: it printed:$(sed 's/^/\n  /' "$work/out")"
head -n1 "$work/history.csv" 2>/dev/null | grep -q '^kind,drill,local_time,' || fail "export: no CSV header"
[ "$(wc -l <"$work/history.csv")" = 1 ] || fail "export: more than the header"
[ -e "$work/.local/share/fuwarin/history.sqlite3" ] && fail "export: it made a history file"
env -i PATH="$PATH" HOME="$work" "$PROGRAM" --export-history "$work/no/such/folder.csv" >"$work/out" 2>&1 </dev/null
status=$?
[ "$status" = 1 ] || fail "export into no folder: status $status, expected 1"
{ [ "$(wc -l <"$work/out")" = 1 ] && grep -q 'cannot export' "$work/out"; } ||
  fail "export into no folder: expected one line saying why:$(sed 's/^/\n  /' "$work/out")"

# An explicit platform goes on to start the window, and Qt takes its own
# options: on the offscreen platform it runs until stopped. A session has a
# runtime folder, without which Qt would say so.
mkdir -m 700 "$work/run"
for how in "QT_QPA_PLATFORM=offscreen|" "|-platform offscreen" \
  "QT_QPA_PLATFORM=offscreen|-style Fusion -reverse -qwindowgeometry 800x600 -qwindowtitle x --no-history"; do
  read -r -a vars <<<"${how%%|*}"
  read -r -a args <<<"${how#*|}"
  env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy "${vars[@]}" \
    timeout 5 "$PROGRAM" "${args[@]}" >"$work/out" 2>&1 </dev/null
  status=$?
  [ "$status" = 124 ] || fail "${how/|/ }: status $status, expected the program to keep running:$(sed 's/^/\n  /' "$work/out")"
  grep -q 'No display found' "$work/out" && fail "${how/|/ }: the no-display line was printed"
done

# run ARGS...: the program in the environment VARS adds, its output in out and err.
run() { env -i PATH="$PATH" HOME="$work" XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy "${vars[@]}" \
          timeout 20 "$PROGRAM" "$@" >"$work/out" 2>"$work/err" </dev/null; }
# refused WHAT PATTERN: the last run ended with status 2, nothing on standard
# output and one line on standard error matching PATTERN.
refused() {
  [ "$status" = 2 ] || fail "$1: status $status, expected 2"
  [ -s "$work/out" ] && fail "$1: printed on standard output"
  { [ "$(wc -l <"$work/err")" = 1 ] && grep -q -- "$2" "$work/err"; } ||
    fail "$1: expected one line matching $2:$(sed 's/^/\n  /' "$work/err")"
}

# Answered at once, whether or not there is somewhere to draw; Qt's options
# beside them change nothing.
for display in "" "QT_QPA_PLATFORM=offscreen"; do
  read -r -a vars <<<"$display"
  where=${display:-no display}
  for help in --help "-style Fusion --help"; do
    read -r -a args <<<"$help"
    run "${args[@]}"
    status=$?
    [ "$status" = 0 ] || fail "$help ($where): status $status, expected 0"
    { grep -q '使い方' "$work/out" && grep -q 'Usage' "$work/out" && grep -q -- '--export-history' "$work/out"; } ||
      fail "$help ($where): no usage in both languages:$(sed 's/^/\n  /' "$work/out" "$work/err")"
    [ -s "$work/err" ] && fail "$help ($where): it printed on standard error:$(sed 's/^/\n  /' "$work/err")"
  done
  run --version
  status=$?
  [ "$status" = 0 ] || fail "--version ($where): status $status, expected 0"
  { head -n1 "$work/out" | grep -qx 'fuwarin [0-9][0-9.]*' && grep -q '^Copyright (C) ' "$work/out" &&
    grep -q 'GPL' "$work/out"; } || fail "--version ($where): $(cat "$work/out" "$work/err")"
  # One of the program's own options malformed, and an option given to the
  # export, which starts no Qt: refused at once.
  for wrong in "--export-history|needs a file name" "--help=1|'--help=1'.*--help" \
    "--export-history $work/out.csv --no-such-option|'--no-such-option'.*--help"; do
    read -r -a args <<<"${wrong%%|*}"
    run "${args[@]}"
    status=$?
    refused "${wrong%%|*} ($where)" "${wrong#*|}"
  done
done

# An option neither the program's nor Qt's is refused once Qt has taken its
# own, with one line naming it; Qt reads no "-platform=NAME". Without a
# display Qt cannot tell its own, and the no-display line comes instead.
# (In a locale that is not UTF-8, Qt 6.8 says so on standard error first.)
vars=(QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8)
for wrong in --no-such-option -platform=wayland "-style Fusion stray"; do
  read -r -a args <<<"$wrong"
  run "${args[@]}"
  status=$?
  refused "$wrong" "'${args[-1]}'.*--help"
done
env -i PATH="$PATH" HOME="$work" "$PROGRAM" --no-such-option >"$work/out" 2>&1 </dev/null
status=$?
{ [ "$status" = 1 ] && [ "$(wc -l <"$work/out")" = 1 ] && grep -q 'No display found' "$work/out"; } ||
  fail "unknown option without a display: status $status, expected 1 and the no-display line:$(sed 's/^/\n  /' "$work/out")"

[ "$failed" = 0 ] && echo "no display: all checks passed"
exit "$failed"
