#!/usr/bin/env bash
# Builds the Debian packages as scripts/package does (dpkg-buildpackage on a
# copy of the checkout), into a folder of the build directory, leaving the
# checkout as it was. The other package tests read them from there.
# Usage: build_deb.sh SOURCE_DIR OUT_DIR
set -euo pipefail
src=$1 out=$2
fail() { echo "FAIL: $*"; exit 1; }
before=$(git -C "$src" status --porcelain --ignored=no 2>/dev/null || true)
rm -rf "$out"
"$src/scripts/package" "$out" || fail "scripts/package could not build the packages"
after=$(git -C "$src" status --porcelain --ignored=no 2>/dev/null || true)
[ "$before" = "$after" ] || fail "building the packages changed the checkout:"$'\n'"$(diff <(echo "$before") <(echo "$after"))"
