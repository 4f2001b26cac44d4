#!/usr/bin/env bash
# The menu entry: valid for desktop-file-validate without a single remark,
# named in Japanese and English, and pointing at an icon we draw at every size.
# Usage: desktop_test.sh FILE.desktop ICON_TREE (the hicolor folder of the build)
set -euo pipefail
file=$1 icons=$2
fail() { echo "FAIL: $*"; exit 1; }
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing: run scripts/setup"

remarks=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate rejects $file:"$'\n'"$remarks"
[ -z "$remarks" ] || fail "desktop-file-validate has remarks on $file:"$'\n'"$remarks"

# key NAME [GROUP]: the value of NAME in the group ([Desktop Entry] by default)
key() {
  awk -v k="$1" -v g="[${2:-Desktop Entry}]" '/^\[/ { group = $0; next }
    group == g && index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$file"
}

check() {  # KEY EXPECTED
  local got
  got=$(key "$1")
  [ "$got" = "$2" ] || fail "$1 is \"$got\", expected \"$2\""
}
check Name "ふわりん先生"
check Name[en] "Fuwarin Sensei"
check Comment "タイピング練習ソフト"
check Exec fuwarin
check Terminal false
# X11 desktops match the running window to this entry by its class.
check StartupWMClass fuwarin
[[ $(key Categories) == *"Education;"* ]] || fail "Categories lacks Education: $(key Categories)"
[ -n "$(key Comment[en])" ] || fail "no English comment"
[[ $(key Keywords) == *タイピング* ]] || fail "no Japanese keywords: $(key Keywords)"
[[ $(key Keywords[en]) == *typing* ]] || fail "no English keywords: $(key Keywords[en])"

# The action that opens the history window instead of the drills.
[ "$(key Actions)" = "history;" ] || fail "Actions is \"$(key Actions)\", expected \"history;\""
[ "$(key Name "Desktop Action history")" = "記録を見る" ] || fail "the history action is not named 記録を見る"
[ -n "$(key Name[en] "Desktop Action history")" ] || fail "the history action has no English name"
[ "$(key Exec "Desktop Action history")" = "fuwarin --history" ] || fail "the history action does not run fuwarin --history"

# The icon it names is the one the build draws, in every size desktops look for.
icon=$(key Icon)
for size in 16 22 24 32 48 64 128 256; do
  png=$icons/${size}x${size}/apps/$icon.png
  [ -f "$png" ] || fail "no $png"
  kind=$(file -b "$png")
  [[ $kind == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] || fail "$png is $kind"
done
[ -f "$icons/scalable/apps/$icon.svg" ] || fail "no scalable $icon.svg"
echo "desktop entry: all checks passed"
