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

# One name per dependency, versions dropped.
field Depends | tr ',' '\n' | sed 's/(.*//; s/ //g' | sort >"$scratch/depends"
for p in timgm6mb-soundfont fonts-ipafont-gothic fonts-ipafont-mincho \
         libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libqt6charts6 libsdl2-mixer-2.0-0 libfluidsynth3 \
         libsqlite3-0; do
  grep -qx "$p" "$scratch/depends" || fail "Depends lacks $p: $(field Depends)"
done
! grep -Ei 'gtest|gmock|benchmark|qt6test|xvfb|xdotool' "$scratch/depends" || fail "Depends pulls in test tools"

dpkg-deb -x "$deb" "$scratch/root"
kind=$(file -b "$scratch/root/usr/bin/fuwarin")
[[ $kind == *", stripped"* ]] || fail "the program is not stripped: $kind"
# The metadata, menu entry and icon fit together where they are installed.
report=$(appstreamcli validate-tree --no-net "$scratch/root" 2>&1) || fail "appstreamcli validate-tree:"$'\n'"$report"
[ "$(gzip -dc "$scratch/root/usr/share/doc/fuwarin/changelog.gz" | head -n1 | cut -d' ' -f2)" = "($version)" ] ||
  fail "the changelog's newest entry is not $version"
echo "package contents: all checks passed"
