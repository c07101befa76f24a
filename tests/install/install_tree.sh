#!/usr/bin/env bash
# `cmake --install` with DESTDIR and --prefix puts exactly the program, its desktop entry, icon,
# metainfo, manual page and bash completion below the prefix; they name each other consistently,
# and the installed program runs.
#
# Usage: install_tree.sh BUILD_DIR CONFIG VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need xmllint

build="$1" config="$2" version="$3"

# Every destination follows the prefix: a second prefix gets the same files.
for prefix in /usr /opt/folvane; do
  root="$work/root${prefix//\//-}"
  install_into "$root" "$build" "$config" "$prefix"
  (cd "$root" && find . ! -type d | sed 's|^\./||' | sort) >"$work/found"
  printf "${prefix#/}/%s\n" "${installed_files[@]}" | sort >"$work/expected"
  diff -u "$work/expected" "$work/found" >"$work/files.diff" ||
    fail "with --prefix $prefix the files installed (+) are not those expected (-): $(cat "$work/files.diff")"
done
usr="$work/root-usr/usr"

[ -x "$usr/bin/folvane" ] || fail "bin/folvane is not executable"
out="$("$usr/bin/folvane" --version)" || fail "the installed program failed on --version"
[ "$out" = "folvane $version" ] || fail "--version says '$out', not 'folvane $version'"

desktop="$usr/share/applications/$app_id.desktop"
metainfo="$usr/share/metainfo/$app_id.metainfo.xml"
icon="$usr/share/icons/hicolor/scalable/apps/$app_id.svg"
key() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(key Exec)" = "folvane %f" ] || fail "the desktop entry's Exec is '$(key Exec)'"
[ "$(key Icon)" = "$app_id" ] || fail "the desktop entry's Icon is '$(key Icon)', not $app_id"
[ "$(key Type)" = Application ] || fail "the desktop entry's Type is '$(key Type)'"
[[ ";$(key MimeType)" == *";text/plain;"* ]] || fail "the desktop entry does not take text/plain"

xml() { xmllint --xpath "$1" "$2" 2>/dev/null || true; }
[ "$(xml 'string(/component/id)' "$metainfo")" = "$app_id" ] || fail "the metainfo's id is not $app_id"
[ "$(xml 'string(/component/@type)' "$metainfo")" = desktop-application ] ||
  fail "the metainfo is not of a desktop-application"
[ "$(xml 'string(/component/launchable[@type="desktop-id"])' "$metainfo")" = "$app_id.desktop" ] ||
  fail "the metainfo does not launch $app_id.desktop"
[ "$(xml 'string(/component/provides/binary)' "$metainfo")" = folvane ] ||
  fail "the metainfo does not provide the binary folvane"

# The completion is bash-completion's for the command folvane (it loads it by the command's name).
completion="$usr/share/bash-completion/completions/folvane"
[ "$(bash -c 'source "$1" && complete -p folvane' _ "$completion")" = "complete -F _folvane folvane" ] ||
  fail "the installed bash completion does not complete folvane"

xmllint --noout "$icon" || fail "the icon is not well-formed XML"
[ "$(xml 'local-name(/*)' "$icon")" = svg ] || fail "the icon is not an SVG picture"
[ "$(xml 'namespace-uri(/*)' "$icon")" = http://www.w3.org/2000/svg ] || fail "the icon is not in the SVG namespace"
echo "installed ${#installed_files[@]} files below /usr and /opt/folvane; $out"
