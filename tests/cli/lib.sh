# What the tests of the program's batch modes share: a work directory with a copy of the program
# (it reads FOLVANE.INI from its own directory), no display, and helpers to run it and read the
# PDF it writes. Sourced by the tests; each sets `program` first.
set -euo pipefail
export LC_ALL=C.UTF-8

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
command -v pdftotext >/dev/null || fail "pdftotext is not installed"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/run" "$work/runtime"
chmod 0700 "$work/runtime"
cp "$program" "$work/bin/folvane"
export XDG_RUNTIME_DIR="$work/runtime"
# A batch run needs no display: none is given, nor a Qt platform.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM PRINTER LPDEST
cd "$work/run"

# run ARG...: the program; sets `status`, `out` (its standard output) and `err` (standard error).
run() {
  status=0
  "$work/bin/folvane" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  out="$(cat "$work/stdout")"
  err="$(cat "$work/stderr")"
}

# expect STATUS WHAT: the last run ended with STATUS.
expect() {
  [ "$status" -eq "$1" ] || fail "$2: status $status, not $1; stderr: $err"
}

# settings FILE [KEY=VALUE]...: a settings file with Courier New 11, margins 2 and 1 cm,
# portrait, no header, no page numbers, unless the given [Setup] keys say otherwise (the first of
# two equal keys counts).
settings() {
  local file="$1" key
  shift
  printf '[Margins]\nLeftRight=2\nTopBottom=1\n[Font]\nName=Courier New\nSize=11\nBold=no\nItalic=no\n[Setup]\n' >"$file"
  for key in "$@"; do echo "$key" >>"$file"; done
  printf 'Orientation=1\nHeader=\nNumberPage=no\nTabSize=8\nWrap=no\n' >>"$file"
}

# page_text PDF N: the text of page N of the PDF, blanks squeezed.
page_text() { pdftotext -f "$2" -l "$2" -layout "$1" - | tr -d '\f' | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }
pages_of() { pdftotext "$1" - | tr -cd '\f' | wc -c; }

# interrupt ARG...: the program started, SIGINT sent half a second later, in the middle of its
# job (on a text of some seconds' work on one thread: on every core the job can be over by then);
# sets `status`.
interrupt() {
  FOLVANE_THREADS=1 "$work/bin/folvane" "$@" 2>/dev/null &
  local pid=$!
  sleep 0.5
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
}

# job_of TITLE [SECONDS]: the kept document of the test scheduler's job titled TITLE, waited for
# up to SECONDS (ten unless given; the filters of a driver queue take their time).
job_of() {
  local title tries=$(( ${2:-10} * 10 ))
  for _ in $(seq 1 "$tries"); do
    for title in "$FOLVANE_TEST_CUPS_OUTPUT"/job-*.title; do
      [ -f "$title" ] && [ "$(cat "$title")" = "$1" ] && [ -f "${title%.title}" ] &&
        { echo "${title%.title}"; return 0; }
    done
    sleep 0.1
  done
  return 1
}
