#!/usr/bin/env bash
# The same files build the same packages: a second build, in a folder of
# another path, with another umask, time zone and locale and at another
# time, gives .debs identical byte for byte to the first. (What could differ:
# the build folder, a time stamp, the order of files.)
# Usage: reproducible_test.sh SOURCE_DIR DEB_DIR OUT_DIR CHANGELOG
set -euo pipefail
src=$1 first=$2 out=$3 changelog=$4
fail() { echo "FAIL: $*"; exit 1; }
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
arch=$(dpkg --print-architecture)
second=$out/another/folder/of/a/longer/path
rm -rf "$out"
(umask 0002 && TZ=Asia/Tokyo LC_ALL=C.UTF-8 "$src/scripts/package" "$second") >/dev/null ||
  fail "the second build failed: see $second/build.log"
for deb in "fuwarin_${version}_$arch.deb" "fuwarin-dbgsym_${version}_$arch.deb"; do
  if ! cmp -s "$first/$deb" "$second/$deb"; then
    hint="diffoscope $first/$deb $second/$deb shows how (apt-get install diffoscope)"
    command -v diffoscope >/dev/null && hint=$(diffoscope "$first/$deb" "$second/$deb" 2>&1 | head -n 60)
    fail "two builds made different $deb:"$'\n'"$hint"
  fi
done
sha256sum "$first"/fuwarin*.deb
echo "reproducible: the second build's packages are the same"
