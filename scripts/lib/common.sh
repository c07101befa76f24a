# Shared by scripts/run and scripts/test: the Debian packages the project needs, installed
# when missing, and the build.

FOLVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Build and run: compiler, CMake, Qt 6 (widgets, print support, the offscreen and xcb
# platforms), the CUPS client library, zlib for the PDF writer's compression, the fonts that
# stand in for Courier New and Times New Roman.
FOLVANE_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libcups2-dev zlib1g-dev fonts-liberation
  # HarfBuzz's subsetter (hb-subset) for the PDF writer's fonts, fontconfig's headers to find the
  # OpenType file of a face Qt takes as Type 1, pkg-config to find both.
  libharfbuzz-dev libfontconfig-dev pkg-config
  # The fonts the program draws with beside the body font: DejaVu for most scripts, the CJK and
  # colour emoji fonts (without them East Asian text and emoji show as boxes).
  fonts-dejavu fonts-noto-cjk fonts-noto-color-emoji
  # Qt's Linguist tools (lupdate, lrelease and their CMake functions) for the program's
  # translations, and Qt's own translations for its dialogs.
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n)
# Tests besides: GoogleTest, clang with its libFuzzer runtime for the fuzz targets, the CUPS
# scheduler and client programs that the tests print through, pdftotext to read what came out,
# and the X server and key presser that run the program itself.
FOLVANE_TEST_PACKAGES=(libgtest-dev clang libclang-rt-14-dev cups cups-client poppler-utils xvfb
  xdotool
  # xwd for the window's pictures that the window tests compare.
  x11-apps
  # libxcb's headers for the drag source that the drop test drags a file from.
  libxcb1-dev
  # qpdf to check the PDF writer's documents, libqpdf for the export's fuzz target to read them.
  qpdf libqpdf-dev
  # The installation's tests besides: the desktop entry's and metainfo's validators, xmllint for
  # the metainfo and the icon, groff and man for the manual page, setpriv to run the installed
  # program as another user, dpkg-shlibdeps for the Debian package's dependencies, file for
  # CPack's Debian generator, lintian for Debian's checks of the package.
  desktop-file-utils appstream libxml2-utils groff-base man-db util-linux dpkg-dev file lintian
  # CUPS's real filter chain for the test of a queue with a driver: cups-filters' pdftopdf (pages
  # per sheet) and pdftops, which runs Ghostscript; the generic PostScript driver it is tested
  # with, drv:///sample.drv/generic.ppd, comes with cups (in cups-common).
  cups-filters ghostscript
  # The PDF writer's tests: URW's fonts for a CFF body font (Nimbus Mono PS) besides DejaVu's
  # TrueType one.
  fonts-urw-base35)
# The export benchmark besides: enscript, Ghostscript's ps2pdf and paps, the programs it times
# ours against; GNU time for wall time and peak memory; pdfinfo to count the pages.
FOLVANE_BENCH_PACKAGES=(enscript ghostscript paps time poppler-utils a2ps)

ensure_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing from Debian's packages: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

jobs() { nproc 2>/dev/null || echo 2; }

# Stops a process by its id: TERM, up to ten seconds to finish, then KILL.
stop_by_pid() {
  local pid="$1" i
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null
  for i in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

# clear_finished_runs PARENT PIDFILE PATTERN: each run directory PARENT/run-* whose owner (the
# shell in its owner.pid) is gone is removed; the server in its PIDFILE, when a killed run left it
# behind and its command line still matches the glob PATTERN (@DIR@ stands for the run
# directory), is stopped first.
clear_finished_runs() {
  local parent="$1" pidfile="$2" pattern d pid owner cmdline
  [ -d "$parent" ] || return 0
  for d in "$parent"/run-*; do
    [ -d "$d" ] || continue
    owner="$(cat "$d/owner.pid" 2>/dev/null || true)"
    [ -n "$owner" ] && kill -0 "$owner" 2>/dev/null && continue
    pid="$(cat "$d/$pidfile" 2>/dev/null || true)"
    if [ -n "$pid" ]; then
      cmdline="$({ tr '\0' ' ' <"/proc/$pid/cmdline"; } 2>/dev/null || true)"
      pattern="${3//@DIR@/$d}"
      # shellcheck disable=SC2053
      [[ "$cmdline" == $pattern ]] && stop_by_pid "$pid"
    fi
    rm -rf "$d"
  done
}

# build_project [CMAKE_OPTION]...: configures build/ with the options given and builds it.
build_project() {
  cmake -S "$FOLVANE_ROOT" -B "$FOLVANE_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$FOLVANE_ROOT/build" -j"$(jobs)"
}
