#!/usr/bin/env bash
# The Debian package's files and control fields: exactly the program, its
# sounds, icon, menu entry, metadata and documents; no test, benchmark or
# tool; dependencies computed from the binary plus the soundfont and fonts.
# Usage: contents_test.sh DEB_DIR ID VERSION
set -euo pipefail
deb=$(echo "$1"/fuwarin_*.deb) id=$2 version=$3
fail() { echo "FAIL: $*"; exit 1; }
[ -f "$deb" ] || fail "no package in $1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "fuwarin_${version}_$arch.deb" ] || fail "the package is named $(basename "$deb")"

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
for p in timgm6mb-soundfont fonts-ipafont-gothic fonts-ipafont-mincho; do
  grep -qx "$p" "$scratch/depends" || fail "Depends lacks $p: $(field Depends)"
done
! grep -Ei 'gtest|gmock|benchmark|qt6test|xvfb|xdotool' "$scratch/depends" || fail "Depends pulls in test tools"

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
kind=$(file -b "$scratch/root/usr/bin/fuwarin")
[[ $kind == *", stripped"* ]] || fail "the program is not stripped: $kind"
# The metadata, menu entry and icon fit together where they are installed.
report=$(appstreamcli validate-tree --no-net "$scratch/root" 2>&1) || fail "appstreamcli validate-tree:"$'\n'"$report"
[ "$(gzip -dc "$scratch/root/usr/share/doc/fuwarin/changelog.gz" | head -n1 | cut -d' ' -f2)" = "($version)" ] ||
  fail "the changelog's newest entry is not $version"
echo "package contents: all checks passed"
