#!/usr/bin/env bash
# The tracked C++ files are formatted as .clang-format says: fails, naming
# the files and the first differences, when one is not.
# Usage: format_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "FAIL: clang-format is not installed (scripts/setup installs it)"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find . -path ./build\* -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
[ "${#files[@]}" -gt 0 ] || { echo "FAIL: no C++ files found in $PWD"; exit 1; }
if ! report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1); then
  echo "FAIL: not formatted as .clang-format says ($(clang-format --version)); clang-format -i fixes:"
  grep -oE '^[^: ]+\.(cpp|h):[0-9]+:[0-9]+: error' <<<"$report" | cut -d: -f1 | sort -u | sed 's/^/  /'
  head -n 30 <<<"$report"
  exit 1
fi
echo "format: ${#files[@]} files as .clang-format says"
