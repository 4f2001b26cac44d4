#!/usr/bin/env bash
# The tracked shell scripts (*.sh, and any file whose first line runs sh or
# bash) are clean under shellcheck, sourced files followed as .shellcheckrc
# says: fails, printing what shellcheck reports, when one is not.
# Usage: shellcheck_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
command -v shellcheck >/dev/null || { echo "FAIL: shellcheck is not installed (scripts/setup installs it)"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t tracked < <(git ls-files)
else
  mapfile -t tracked < <(find . -path ./build\* -prune -o -path ./.git -prune -o -type f -print)
fi
files=()
for f in "${tracked[@]}"; do
  [ -f "$f" ] || continue
  if [[ $f == *.sh ]] || LC_ALL=C head -n1 "$f" 2>/dev/null | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
    files+=("$f")
  fi
done
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no shell scripts found in $PWD"; exit 1; }
if ! report=$(shellcheck -x "${files[@]}" 2>&1); then
  echo "FAIL: shellcheck ($(shellcheck --version | sed -n 's/^version: //p')) reports:"
  echo "$report"
  exit 1
fi
echo "shellcheck: ${#files[@]} scripts clean"
