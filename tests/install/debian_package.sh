#!/usr/bin/env bash
# `cpack -G DEB` builds the package folvane of the project's version for this machine's
# architecture, depending on the Qt 6, CUPS and zlib runtime libraries and the fonts, each a
# package Debian has, recommending the CJK and colour emoji fonts, holding the installed files
# with the usual modes, and passing Debian's own checks (lintian) without an error or a warning.
#
# Usage: debian_package.sh BUILD_DIR VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need cpack dpkg dpkg-deb dpkg-shlibdeps lintian

build="$1" version="$2"
# cpack installs the build tree as it is (its preinstall step finds nothing left to build).
(cd "$work" && cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake") >"$work/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb="$work/pkg/folvane_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$work/pkg")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = folvane ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ -n "$(field Maintainer)" ] && [ -n "$(field Description)" ] && [ -n "$(field Section)" ] ||
  fail "Maintainer, Description or Section missing: $(dpkg-deb -I "$deb")"
! field Description | grep -n '^.\{81,\}' || fail "the description has lines over 80 columns"

depends="$(field Depends)"
names="$(echo "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/:.*//; s/ //g' | grep -v '^$' | sort -u)"
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libcups2 zlib1g \
    fonts-liberation libc6; do
  grep -qx "$needed" <<<"$names" || fail "Depends lacks $needed: $depends"
done
# Each one is a real package: those the program runs with here are installed.
for name in $names; do
  dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed" ||
    fail "Depends names $name, which is not an installed package here"
done

recommends="$(field Recommends)"
for font in fonts-noto-cjk fonts-noto-color-emoji; do
  [[ ", $recommends," == *", $font,"* ]] || fail "Recommends lacks $font: $recommends"
done

dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $1, $2, $6 }' | sort -k3 >"$work/contents"
{
  echo "-rwxr-xr-x root/root ./usr/bin/folvane"
  for file in "${installed_files[@]:1}"; do echo "-rw-r--r-- root/root ./usr/$file"; done
} | sort -k3 >"$work/expected"
diff -u "$work/expected" "$work/contents" >"$work/contents.diff" ||
  fail "the package holds (+) other than expected (-): $(cat "$work/contents.diff")"
# Debian's checks: no error and no warning (notes and pedantic remarks are not asked for). The
# copyright file must be in the machine-readable format, which lintian reads.
lintian --no-tag-display-limit --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(cat "$work/lintian.log")"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/folvane/copyright) ||
  fail "the copyright file is not in Debian's machine-readable format"
echo "$(basename "$deb"): Depends: $depends; Recommends: $recommends; lintian: clean"
