#!/usr/bin/env bash
# Fails, naming them, when tests of the build folder carry no label.
set -euo pipefail
ctest=$1 build=$2
listing=$("$ctest" --test-dir "$build" -N -V)
# Each test's block: its command, then its labels if any, then its name.
unlabelled=$(awk '
  /^[0-9]+: Test command:/ { labelled = 0 }
  /^Labels:/ { labelled = 1 }
  /^ *Test +#[0-9]+:/ { if (!labelled) print; labelled = 0 }' <<<"$listing")
count=$(grep -cE '^ *Test +#[0-9]+:' <<<"$listing" || true)
if [[ $count -eq 0 ]]; then
  echo "no tests listed in $build" >&2
  exit 1
fi
if [[ -n $unlabelled ]]; then
  echo "tests without a label:" >&2
  echo "$unlabelled" >&2
  exit 1
fi
echo "all $count tests carry a label"
