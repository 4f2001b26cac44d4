#!/usr/bin/env bash
# The AppStream data: valid offline, and naming the same program, menu entry,
# icon and releases as the rest of the package: a release for every entry of
# debian/changelog, the newest first, each on the day of its entry.
# Usage: metainfo_test.sh FILE.metainfo.xml FILE.desktop CHANGELOG SCREENSHOTS_SCRIPT
set -euo pipefail
file=$1 desktop=$2 changelog=$3 screenshots=$4
fail() { echo "FAIL: $*"; exit 1; }
command -v appstreamcli >/dev/null || fail "appstreamcli is missing: run scripts/setup"
command -v dpkg-parsechangelog >/dev/null || fail "dpkg-parsechangelog is missing: run scripts/setup"

# Infos stay: AppStream expects English as the untranslated language and says
# so about our Japanese summary; warnings and errors fail.
report=$(appstreamcli validate --no-net "$file" 2>&1) || fail "appstreamcli rejects $file:"$'\n'"$report"
echo "$report"

# xpath-ish reads without a parser: TAG [ATTRIBUTES] gives the first element's text
text() { grep -m1 -o "<$1>[^<]*</${1%% *}>" "$file" | sed 's/<[^>]*>//g'; }
attr_text() { grep -m1 -o "<$1[^>]*>[^<]*<" "$file" | sed 's/<[^>]*>//; s/<$//'; }

id=$(text id)
[ "$(basename "$desktop")" = "$id.desktop" ] || fail "the menu entry is $(basename "$desktop"), the component id $id"
launchable=$(attr_text 'launchable type="desktop-id"')
[ "$launchable" = "$id.desktop" ] || fail "launchable is \"$launchable\", expected $id.desktop"

entry() { awk -v k="$1" 'index($0, k "=") == 1 { print substr($0, length(k) + 2); exit }' "$desktop"; }
[ "$(attr_text 'icon type="stock"')" = "$(entry Icon)" ] || fail "the stock icon differs from the menu entry's"
[ "$(text binary)" = "$(entry Exec)" ] || fail "the provided binary differs from the menu entry's Exec"
[ "$(text name)" = "$(entry Name)" ] || fail "the name differs from the menu entry's"
[ "$(text summary)" = "タイピング練習ソフト" ] || fail "summary is \"$(text summary)\""
grep -q '<summary xml:lang="en">' "$file" || fail "no English summary"
grep -q '<p xml:lang="en">' "$file" || fail "no English description"
# Every mode of the menu, and the history window, in both languages; the
# keywords a search for the drills would use.
for part in 最上段 上段 中段 下段 総合 検定試験 基礎練習 苦手キーの練習 ローマ字かな練習 単語の練習 短文の練習 \
  ステップ練習 練習の記録のウィンドウ "number row" "upper row" "home row" "lower row" "all rows" "one-minute exam" \
  "keyboard guide" "Weak keys" "Romaji:" "Words and short sentences" "Step by step" "history window"; do
  grep -F -- "$part" "$file" | grep -q "<li" || fail "no item of the description names $part"
done
for word in タイピング ローマ字 かな typing romaji kana; do
  grep -q "<keyword[^>]*>$word</keyword>" "$file" || fail "no keyword $word"
done

# "VERSION DAY" for each release and each changelog entry, newest first. The
# changelog's days are those of its time stamps in UTC, as AppStream's are.
releases=$(grep -o '<release [^>]*>' "$file" | while read -r tag; do
  v=$(grep -o ' version="[^"]*"' <<<"$tag" | cut -d'"' -f2)
  d=$(grep -o ' date="[^"]*"' <<<"$tag" | cut -d'"' -f2)
  echo "$v $d"
done)
entries=$(dpkg-parsechangelog -l "$changelog" --all --format rfc822 |
  awk -F': ' '$1 == "Version" { v = $2 } $1 == "Date" { print v "\t" $2 }' |
  while IFS=$'\t' read -r v d; do echo "$v $(date -u -d "$d" +%F)"; done)
[ -n "$entries" ] || fail "no entries read from $changelog"
newest=$(head -n1 <<<"$entries")
[ "$(head -n1 <<<"$releases")" = "$newest" ] ||
  fail "the newest release is \"$(head -n1 <<<"$releases")\", the changelog's newest entry \"$newest\""
[ "$releases" = "$entries" ] ||
  fail "the releases and the changelog's entries differ:"$'\n'"$(diff <(echo "$releases") <(echo "$entries"))"
# The screenshots are those scripts/screenshots writes into docs/screenshots:
# by name, or by a name with a variable ("$out/history-$span-exam.png")
# whose value stands in the script as a word of its own.
shots=$(grep -o 'docs/screenshots/[^<]*\.png' "$file" | sed 's|.*/||')
[ -n "$shots" ] || fail "no screenshots"
# shellcheck disable=SC2016  # the script's own $out, read as written
names=$(grep -o '"\$out/[^"]*\.png"' "$screenshots" | sed 's|^"\$out/||; s|"$||')
written() {  # SHOT
  local name pattern part
  while read -r name; do
    pattern="^$(sed 's/[.]/[.]/g; s/\$[A-Za-z_]*/([a-z0-9]+)/g' <<<"$name")\$"
    [[ $1 =~ $pattern ]] || continue
    for part in "${BASH_REMATCH[@]:1}"; do grep -qw -- "$part" "$screenshots" || continue 2; done
    return 0
  done <<<"$names"
  return 1
}
for shot in $shots; do
  written "$shot" || fail "scripts/screenshots does not write $shot"
done
echo "metainfo: all checks passed"
