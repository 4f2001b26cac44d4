#!/usr/bin/env bash
# Builds the Debian package of a finished build into a folder of its own, as
# a packager would: cpack -G DEB. The other package tests read it from there.
# Usage: build_deb.sh CPACK BUILD_DIR OUT_DIR
set -euo pipefail
cpack=$1 build=$2 out=$3
command -v dpkg-shlibdeps >/dev/null || { echo "FAIL: dpkg-shlibdeps is missing: run scripts/setup"; exit 1; }
rm -rf "$out"
mkdir -p "$out"
cd "$build"
if ! "$cpack" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  echo "FAIL: cpack could not build the package:"
  cat "$out/cpack.log"
  exit 1
fi
rm -rf "$out/_CPack_Packages"
ls "$out"/*.deb
