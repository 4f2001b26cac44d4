#!/usr/bin/env bash
# The AppStream data: valid offline, and naming the same program, menu entry,
# icon and version as the rest of the package.
# Usage: metainfo_test.sh FILE.metainfo.xml FILE.desktop VERSION SCREENSHOTS_SCRIPT
set -euo pipefail
file=$1 desktop=$2 version=$3 screenshots=$4
fail() { echo "FAIL: $*"; exit 1; }
command -v appstreamcli >/dev/null || fail "appstreamcli is missing: run scripts/setup"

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
release=$(grep -m1 -o '<release version="[^"]*"' "$file" | cut -d'"' -f2)
[ "$release" = "$version" ] || fail "the newest release is $release, the package $version"
# The screenshots are those scripts/screenshots writes into docs/screenshots.
shots=$(grep -o 'docs/screenshots/[^<]*\.png' "$file" | sed 's|.*/||')
[ -n "$shots" ] || fail "no screenshots"
for shot in $shots; do
  grep -qF "\"\$out/$shot\"" "$screenshots" || fail "scripts/screenshots does not write $shot"
done
echo "metainfo: all checks passed"
