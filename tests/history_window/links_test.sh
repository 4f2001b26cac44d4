#!/usr/bin/env bash
# The drill program never maps Qt Charts: only the history window's module
# needs it. Usage: links_test.sh PROGRAM MODULE
set -euo pipefail
fail() { echo "FAIL: $*"; exit 1; }
needed() { objdump -p "$1" | awk '$1 == "NEEDED" { print $2 }'; }
! needed "$1" | grep -q Charts || fail "$1 needs $(needed "$1" | grep Charts)"
needed "$2" | grep -q '^libQt6Charts' || fail "$2 does not need Qt Charts; is it the history window?"
echo "links: the program is free of Qt Charts"
