# What the tests of the installation share: a work directory, removed at the end, and the project
# installed into it as a package would install it. Sourced by the tests.
set -euo pipefail
export LC_ALL=C.UTF-8

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
# need TOOL...: skipped when one is not installed.
need() {
  local tool
  for tool in "$@"; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
}

app_id=io.github.folvane.TextFolvane
# Every file an installation holds, below its prefix.
installed_files=(
  bin/folvane
  share/applications/$app_id.desktop
  share/icons/hicolor/scalable/apps/$app_id.svg
  share/metainfo/$app_id.metainfo.xml
  share/man/man1/folvane.1.gz
  share/bash-completion/completions/folvane
  share/folvane/translations/folvane_de.qm
  share/folvane/translations/folvane_it.qm
  share/doc/folvane/copyright
  share/doc/folvane/changelog.gz
)

work="$(mktemp -d)"
# A tree a test made read-only is made writable again so that it can go.
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT

# install_into ROOT BUILD_DIR CONFIG PREFIX: the build tree installed with DESTDIR=ROOT.
install_into() {
  DESTDIR="$1" cmake --install "$2" --config "$3" --prefix "$4" >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"
}

# unconfigured FILE: fails when FILE still holds a @VARIABLE@ that configure_file should have
# replaced.
unconfigured() {
  ! grep -n '@[A-Z_]*@' "$1" || fail "$1 holds unreplaced @...@ variables"
}
