#!/usr/bin/env bash
# The package's own test (debian/tests, which autopkgtest runs on the
# installed package) run here on the program unpacked from the package.
# Usage: autopkgtest_test.sh DEB_DIR CHANGELOG TEST_SCRIPT
set -euo pipefail
dir=$1 changelog=$2 script=$3
fail() { echo "FAIL: $*"; exit 1; }
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing: run scripts/setup"
done
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$dir/fuwarin_${version}_$(dpkg --print-architecture).deb" "$scratch/root"
mkdir "$scratch/tmp"
AUTOPKGTEST_TMP=$scratch/tmp FUWA_PROGRAM=$scratch/root/usr/bin/fuwarin "$script"
