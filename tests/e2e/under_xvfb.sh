#!/usr/bin/env bash
# Runs a test program on a private Xvfb: under_xvfb.sh PROGRAM [ARGS...].
set -euo pipefail
. "$(dirname "$0")/lib.sh"
trap x_cleanup EXIT
x_start
"$@"
