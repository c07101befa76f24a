#!/usr/bin/env bash
# Where the installed program keeps its settings, as its --help says: an installation (a bin/
# whose prefix holds the desktop entry) never beside itself, whether it is below /usr or below
# ~/.local and whoever may write there, but in $XDG_CONFIG_HOME/folvane/ (~/.config/folvane/
# when XDG_CONFIG_HOME is unset); a FOLVANE.INI already beside it (a portable set-up) stays in
# use; the build tree's program and a copy of it outside an installation keep their file beside
# themselves.
#
# As root the cases run as root and again as the user nobody (65534); as another user the cases
# of another user are skipped and the test ends as skipped once the others passed.
#
# Usage: settings_place.sh BUILD_DIR CONFIG PROGRAM (PROGRAM: the build tree's own)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build="$1" config="$2" built="$3"
me="$(id -un)"

# settings_of USER PROGRAM [VAR=VALUE]...: the settings file the last line of PROGRAM's --help
# names, run as USER (this one, or nobody) with the given environment only.
settings_of() {
  local user="$1" program="$2" as=() help
  shift 2
  [ "$user" = nobody ] && as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  help="$(env -i PATH="$PATH" LC_ALL=C.UTF-8 "$@" "${as[@]}" "$program" --help)" ||
    fail "$program --help failed"
  local last="${help##*$'\n'}"
  [[ "$last" == "The settings file: "* ]] || fail "$program --help does not end with the file: $last"
  echo "${last#The settings file: }"
}

# expect_file USER PROGRAM WANTED WHAT [VAR=VALUE]...: the settings file is WANTED.
expect_file() {
  local user="$1" program="$2" wanted="$3" what="$4" found
  shift 4
  found="$(settings_of "$user" "$program" "$@")"
  [ "$found" = "$wanted" ] || fail "$what, as $user: $found, not $wanted"
  echo "$what, as $user: $found"
}

chmod 0755 "$work"
home="$work/home"
mkdir "$home"
install_into "$work/system" "$build" "$config" /usr
install_into "" "$build" "$config" "$home/.local"
system="$work/system/usr/bin/folvane"
local_program="$home/.local/bin/folvane"
[ -x "$system" ] && [ -x "$local_program" ] || fail "no installed program"
mkdir "$work/unpacked"
cp "$system" "$work/unpacked/folvane"

users=("$me")
[ "$(id -u)" -eq 0 ] && users+=(nobody)
for user in "${users[@]}"; do
  expect_file "$user" "$system" "/cfg/folvane/FOLVANE.INI" "installed below /usr" \
    HOME="$home" XDG_CONFIG_HOME=/cfg
  expect_file "$user" "$system" "$home/.config/folvane/FOLVANE.INI" \
    "installed below /usr, XDG_CONFIG_HOME unset" HOME="$home"
done
expect_file "$me" "$local_program" "$home/.config/folvane/FOLVANE.INI" "installed below ~/.local" \
  HOME="$home"
expect_file "$me" "$work/unpacked/folvane" "$work/unpacked/FOLVANE.INI" "an unpacked copy" \
  HOME="$home"
[ -w "$(dirname "$built")" ] &&
  expect_file "$me" "$built" "$(dirname "$built")/FOLVANE.INI" "the build tree" HOME="$home"

# A portable set-up: the file beside the installed program is the one, for every user.
touch "$work/system/usr/bin/FOLVANE.INI"
for user in "${users[@]}"; do
  expect_file "$user" "$system" "$work/system/usr/bin/FOLVANE.INI" \
    "a FOLVANE.INI beside the installed program" HOME="$home" XDG_CONFIG_HOME=/cfg
done

[ "$(id -u)" -eq 0 ] || skip "the cases of another user need root (setpriv)"
