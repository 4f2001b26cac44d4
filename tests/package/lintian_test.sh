#!/usr/bin/env bash
# Debian's own checks of the package: no error and no warning.
# Usage: lintian_test.sh DEB_DIR
set -euo pipefail
deb=$(echo "$1"/fuwarin_*.deb)
command -v lintian >/dev/null || { echo "FAIL: lintian is missing: run scripts/setup"; exit 1; }
# Root or not, the verdict is the same; only the notice about it is noise.
lintian --fail-on error,warning --display-info "$deb" 2> >(grep -v 'running with root privileges' >&2)
echo "lintian: no errors or warnings"
