#!/usr/bin/env bash
# The Debian packages' files and control fields: exactly the program, its
# sounds, icon, menu entry, metadata and documents; no test, benchmark or
# tool; dependencies computed from the binary plus the soundfont and fonts,
# each met by the system it was built on; the version of debian/changelog;
# the program stripped and its debugging information, with no trace of the
# folder it was built in, in the -dbgsym package.
# Usage: contents_test.sh DEB_DIR ID CHANGELOG
set -euo pipefail
dir=$1 id=$2 changelog=$3
fail() { echo "FAIL: $*"; exit 1; }
version=$(dpkg-parsechangelog -l "$changelog" -S Version)
arch=$(dpkg --print-architecture)
deb=$dir/fuwarin_${version}_$arch.deb dbgsym=$dir/fuwarin-dbgsym_${version}_$arch.deb
[ -f "$deb" ] || fail "no fuwarin_${version}_$arch.deb in $dir: $(ls "$dir")"
[ -f "$dbgsym" ] || fail "no fuwarin-dbgsym_${version}_$arch.deb in $dir: $(ls "$dir")"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Every file with its mode and owner; folders are implied.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort >"$scratch/got"
{
  echo "-rwxr-xr-x root/root ./usr/bin/fuwarin"
  for f in \
    applications/$id.desktop metainfo/$id.metainfo.xml \
    doc/fuwarin/changelog.gz doc/fuwarin/copyright man/man1/fuwarin.1.gz \
    fuwarin/key.wav fuwarin/miss.wav fuwarin/play.mid \
    icons/hicolor/scalable/apps/fuwarin.svg \
    icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256}/apps/fuwarin.png; do
    echo "-rw-r--r-- root/root ./usr/share/$f"
  done
} | sort >"$scratch/want"
diff -u "$scratch/want" "$scratch/got" >"$scratch/diff" || { cat "$scratch/diff"; fail "the package holds other files than expected"; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = fuwarin ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture: $(field Architecture)"
[ "$(field Section)" = education ] || fail "Section: $(field Section)"
[ "$(field Priority)" = optional ] || fail "Priority: $(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
[ "$(field Recommends)" = qt6-wayland ] || fail "Recommends: $(field Recommends)"
[ "$(field Description | sed -n 2p)" != "" ] || fail "no long description"

# One name per dependency and alternative, versions dropped.
field Depends | tr ',|' '\n' | sed 's/(.*//; s/ //g' | sort -u >"$scratch/depends"
for p in timgm6mb-soundfont fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n; do
  grep -qx "$p" "$scratch/depends" || fail "Depends lacks $p: $(field Depends)"
done
! grep -Ei 'gtest|gmock|benchmark|qt6test|xvfb|xdotool' "$scratch/depends" || fail "Depends pulls in test tools"

# The package installs where it was built: every dependency, with its
# version, is met by one of its alternatives here. (A version taken from
# elsewhere, such as Build-Depends, would make it uninstallable.)
met() {  # NAME [OP VERSION]
  local have
  have=$(dpkg-query -W -f='${db:Status-Status} ${Version}\n' "$1" 2>/dev/null | awk '$1 == "installed" { print $2; exit }')
  [ -n "$have" ] && { [ $# -eq 1 ] || dpkg --compare-versions "$have" "$2" "$3"; }
}
while read -r clause; do
  ok=
  while read -r name op ver; do
    [ -n "$name" ] || continue
    if [ -n "$op" ]; then met "$name" "$op" "$ver" && ok=1; else met "$name" && ok=1; fi
  done < <(tr '|' '\n' <<<"$clause" | sed 's/[()]/ /g')
  [ -n "$ok" ] || fail "Depends: $clause is not met on this system, where the package was built"
done < <(field Depends | tr ',' '\n')

dpkg-deb -x "$deb" "$scratch/root"
# Every library a program or module in the package needs is depended on,
# through the package that holds it on this system: the names differ between
# releases (libqt6core6 on Debian 12, libqt6core6t64 on 13), the libraries not.
find "$scratch/root" -type f -exec file {} + | sed -n 's/: *ELF .*//p' >"$scratch/elves"
[ -s "$scratch/elves" ] || fail "the package holds no program"
xargs -a "$scratch/elves" -d '\n' objdump -p | awk '$1 == "NEEDED" { print $2 }' | sort -u >"$scratch/needed"
for lib in libc.so.6 libstdc++.so.6 libQt6Widgets.so.6 libQt6Gui.so.6 libQt6Core.so.6 libQt6Charts.so.6 \
           libSDL2_mixer-2.0.so.0 libfluidsynth.so.3 libsqlite3.so.0; do
  grep -qx "$lib" "$scratch/needed" || fail "nothing in the package needs $lib"
done
# Where this system has each of them, as the dynamic loader finds it (which
# it names by its path alone).
xargs -a "$scratch/elves" -d '\n' -n1 ldd |
  awk '$2 == "=>" { print $1, $3 } $1 ~ /^\// { n = split($1, part, "/"); print part[n], $1 }' | sort -u >"$scratch/found"
while read -r lib; do
  [ -z "$(find "$scratch/root" -name "$lib")" ] || continue  # the package's own
  path=$(awk -v lib="$lib" '$1 == lib { print $2; exit }' "$scratch/found")
  { [ -n "$path" ] && [ "$path" != not ]; } || fail "$lib, which the package needs, is not installed here"
  # dpkg may know the file under /lib or /usr/lib: only its folder's name counts.
  owners=$(dpkg-query -S "*/$(basename "$(dirname "$path")")/$lib" 2>/dev/null | grep -v '^diversion' |
    sed 's/: [^:]*$//; s/, /\n/g' | sed 's/:.*//' | sort -u)
  [ -n "$owners" ] || fail "no package holds $path"
  grep -qxFf <(echo "$owners") "$scratch/depends" ||
    fail "Depends lacks ${owners//$'\n'/ }, which holds $lib: $(field Depends)"
done <"$scratch/needed"

# dh_strip, not the build, strips the program: its debugging information
# is in the -dbgsym package, under the program's build id, and covers the
# program's own code down to its lines.
program=$scratch/root/usr/bin/fuwarin
kind=$(file -b "$program")
[[ $kind == *", stripped"* ]] || fail "the program is not stripped: $kind"
build_id=$(readelf -n "$program" | awk '/Build ID:/ { print $3 }')
[ -n "$build_id" ] || fail "the program has no build id"
dpkg-deb -x "$dbgsym" "$scratch/dbgsym"
debug=$scratch/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug
[ -f "$debug" ] || fail "the -dbgsym package has no debugging information for build id $build_id: $(dpkg-deb -c "$dbgsym")"
[ "$(dpkg-deb -f "$dbgsym" Depends)" = "fuwarin (= $version)" ] ||
  fail "the -dbgsym package depends on \"$(dpkg-deb -f "$dbgsym" Depends)\""
readelf -S "$debug" 2>/dev/null | grep -q ' \.debug_line ' || fail "the debugging information has no line table"
units=$(readelf --debug-dump=info --dwarf-depth=1 "$debug" 2>/dev/null | awk '$2 == "DW_AT_name" { print $NF }')
for folder in engine guide sound history shell history_window; do
  grep -q "^\./$folder/.*\.cpp$" <<<"$units" || fail "the debugging information describes nothing of $folder/"
done
# Where it was built (a folder of the build directory) is in neither file:
# the compiler maps it to ".".
built_in=$(realpath "$dir")/source
for f in "$program" "$debug"; do
  { strings -a "$f"; readelf -z -p .debug_str -p .debug_line_str "$f" 2>/dev/null || true; } >"$scratch/strings"
  ! grep -qF "$built_in" "$scratch/strings" || fail "$(basename "$f") holds the folder it was built in, $built_in"
done
# The metadata, menu entry and icon fit together where they are installed.
report=$(appstreamcli validate-tree --no-net "$scratch/root" 2>&1) || fail "appstreamcli validate-tree:"$'\n'"$report"
cmp -s <(gzip -dc "$scratch/root/usr/share/doc/fuwarin/changelog.gz") "$changelog" ||
  fail "the installed changelog is not debian/changelog"
[[ $(gzip -dc "$scratch/root/usr/share/man/man1/fuwarin.1.gz") == *".TH "*"\"fuwarin $version\""* ]] ||
  fail "the manual page does not name version $version"
echo "package contents: all checks passed"
