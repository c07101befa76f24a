# Shared by scripts/run and scripts/test: the Debian packages the project needs, installed
# when missing, and the build.

FOLVANE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# Build and run: compiler, CMake, Qt 6 (widgets, print support, the offscreen and xcb
# platforms), the CUPS client library, the fonts that stand in for Courier New and Times New
# Roman.
FOLVANE_BUILD_PACKAGES=(cmake make g++ qt6-base-dev libcups2-dev fonts-liberation)
# Tests besides: GoogleTest, clang with its libFuzzer runtime for the fuzz targets, the CUPS
# scheduler and client programs that the tests print through, and pdftotext to read what came out.
FOLVANE_TEST_PACKAGES=(libgtest-dev clang libclang-rt-14-dev cups cups-client poppler-utils)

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

build_project() {
  cmake -S "$FOLVANE_ROOT" -B "$FOLVANE_ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$FOLVANE_ROOT/build" -j"$(jobs)"
}
