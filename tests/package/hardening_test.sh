#!/usr/bin/env bash
# The packaged program carries the hardening Debian asks of its packages:
# hardening-check finds it position-independent, with the stack protector,
# fortified functions, read-only relocations and immediate binding; and every
# one of its own translation units was compiled with the hardening options
# dpkg-buildflags gives here (on Debian 13 also stack clash protection and
# control-flow protection), as the compiler recorded them in the debugging
# information. (The control-flow protection cannot be read from the program:
# Debian's C start-up files do not mark themselves, so no program is marked.)
# Usage: hardening_test.sh DEB_DIR CHANGELOG
set -euo pipefail
dir=$1 changelog=$2
fail() { echo "FAIL: $*"; exit 1; }
command -v hardening-check >/dev/null || fail "hardening-check is missing: run scripts/setup (devscripts)"
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
arch=$(dpkg --print-architecture)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$dir/fuwarin_${version}_$arch.deb" "$scratch/root"
dpkg-deb -x "$dir/fuwarin-dbgsym_${version}_$arch.deb" "$scratch/dbgsym"
program=$scratch/root/usr/bin/fuwarin

# Branch protection is arm64's (BTI and PAC); Debian 13's hardening-check
# asks it of every program.
options=(--nocfprotection)
[[ $(hardening-check --help 2>&1) == *--nobranchprotection* ]] && [ "$arch" != arm64 ] &&
  options+=(--nobranchprotection)
report=$(hardening-check "${options[@]}" "$program") || fail "hardening-check:"$'\n'"$report"
echo "$report"

flags=$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS)
wanted=(-O2)
for option in -fstack-protector-strong -fstack-clash-protection -fcf-protection; do
  [[ " $flags " == *" $option"[\ =]* ]] && wanted+=("$option")
done
build_id=$(readelf -n "$program" | awk '/Build ID:/ { print $3 }')
debug=$scratch/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -f "$debug" ] || fail "no debugging information for build id $build_id"
# "producer<TAB>name" of each unit compiled from the project's files, which
# the file prefix map names from ".".
readelf --debug-dump=info --dwarf-depth=1 "$debug" 2>/dev/null |
  awk '$2 == "DW_AT_producer" { sub(/.*\): /, ""); producer = $0 }
       $2 == "DW_AT_name" && $NF ~ /^\.\// { print producer "\t" $NF }' >"$scratch/units"
[ "$(wc -l <"$scratch/units")" -ge 20 ] || fail "only $(wc -l <"$scratch/units") units of the project's own in the debugging information"
while IFS=$'\t' read -r producer unit; do
  for option in "${wanted[@]}"; do
    [[ " $producer " == *" $option"[\ =]* ]] || fail "$unit was compiled without $option: $producer"
  done
done <"$scratch/units"
echo "hardening: $(wc -l <"$scratch/units") units compiled with ${wanted[*]}"
