#!/usr/bin/env bash
# Debian's own checks of everything the package build makes (the source
# package, the program's package and its -dbgsym, the .buildinfo and the
# .changes): not one remark, pedantic ones and infos included.
# Usage: lintian_test.sh DEB_DIR CHANGELOG
set -euo pipefail
dir=$1 changelog=$2
fail() { echo "FAIL: $*"; exit 1; }
command -v lintian >/dev/null || fail "lintian is missing: run scripts/setup"
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
changes=$dir/fuwarin_${version}_$(dpkg --print-architecture).changes
[ -f "$changes" ] || fail "no $(basename "$changes") in $dir"

# A lintian older than the policy the package follows says only that it is
# older (Debian 12's knows policy up to 4.6.2; the package follows Debian
# 13's); a newer one checks the version as usual.
quiet=()
standards=$(sed -n 's/^Standards-Version: *//p' "$dir/fuwarin_$version.dsc")
releases=/usr/share/lintian/data/debian-policy/releases.json
if [ -f "$releases" ] && ! grep -Eq "\"version\" *: *\"${standards//./\\.}(\\.0)?\"" "$releases"; then
  echo "lintian $(lintian --version | awk '{ print $2 }') does not know policy $standards yet: newer-standards-version is left out"
  quiet=(--suppress-tags newer-standards-version)
fi

# Root or not, the verdict is the same; only the notice about it is noise.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "${quiet[@]}" "$changes" \
  2> >(grep -v 'running with root privileges' >&2) || fail "lintian has remarks (above)"
echo "lintian: no remarks on $(basename "$changes") and what it lists"
