# What the tests of the real program under the tests' own X server share: a work directory with
# a copy of the program and a settings file of its own, the program started on a text file, Print
# pressed through its access key (Alt+P), the job's document found in the test queue's output,
# and the window closed with Esc. Sourced by the tests; each sets `program` first.
set -euo pipefail
export LC_ALL=C.UTF-8

skip() { echo "skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }

[ -n "${FOLVANE_TEST_DISPLAY:-}" ] ||
  skip "needs the test X server: run scripts/test (FOLVANE_TEST_DISPLAY is not set)"
[ -n "${FOLVANE_TEST_CUPS_OUTPUT:-}" ] && [ -n "${CUPS_SERVER:-}" ] ||
  skip "needs the test CUPS scheduler: run scripts/test (FOLVANE_TEST_CUPS_OUTPUT is not set)"
for tool in xdotool pdftotext; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program reads FOLVANE.INI from its own directory.
cp "$program" "$work/folvane"

# A private runtime directory: its own single-instance lock, whatever else runs.
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export DISPLAY="$FOLVANE_TEST_DISPLAY" QT_QPA_PLATFORM=xcb
unset PRINTER LPDEST
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/folvane-tests-have-no-bus"

# unique_name LEAF: a text file name that is unique among the test programs printing at the same
# time, since the file's name is the job's title.
unique_name() { echo "$(basename "$work")-$1"; }

# start_program NAME: the program on the text file NAME of the work directory, started there;
# sets `window`.
start_program() {
  # A relative name is taken from the current directory. The title names the file shown, then
  # the program.
  start_window 'Text Folvane$' "$work/folvane" "$1"
}

# start_window TITLE COMMAND...: COMMAND run in the work directory in the background, its output
# in program.log, and its visible window titled TITLE (a regular expression); sets `pid` and
# `window`. The test X server now and then refuses a connection while many clients come at once
# on a loaded machine: a program that ended at start for that alone is started again, twice at
# most.
start_window() {
  local title="$1" attempt
  shift
  for attempt in 1 2 3; do
    (cd "$work" && exec "$@") >"$work/program.log" 2>&1 &
    pid=$!
    if window="$(window_of "$pid" "$title" "$work/program.log")"; then return 0; fi
    if [ "$attempt" -lt 3 ] && ! kill -0 "$pid" 2>/dev/null &&
      grep -q "could not connect to display" "$work/program.log"; then
      echo "the test X server refused the program's connection: started again" >&2
      sleep 0.5
      continue
    fi
    exit 1
  done
}

# window_of PID TITLE LOG: the visible window titled TITLE (a regular expression) of the process,
# waited for up to ten seconds; fails with LOG when the process ends first or no window comes.
window_of() {
  local found=""
  for _ in $(seq 1 100); do
    found="$(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -1 || true)"
    [ -n "$found" ] && break
    kill -0 "$1" 2>/dev/null || fail "the program ended at start: $(cat "$3")"
    sleep 0.1
  done
  [ -n "$found" ] || fail "no window titled $2"
  echo "$found"
}

# press_print: Alt+P presses Print once the first pagination has enabled it, pressed until the
# progress dialog comes up.
press_print() {
  local stamp=""
  for _ in $(seq 1 20); do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers alt+p
    for _ in $(seq 1 5); do
      stamp="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null | head -1 || true)"
      [ -n "$stamp" ] && return 0
      sleep 0.1
    done
  done
  fail "Alt+P brought up no progress dialog"
}

# wait_job NAME: two seconds of grace, the lines, five seconds for a cancel, then the job reaches
# the queue; sets `job` to the document the queue kept, once the progress dialog is gone.
wait_job() {
  job=""
  for _ in $(seq 1 300); do
    for title in "$FOLVANE_TEST_CUPS_OUTPUT"/job-*.title; do
      [ -f "$title" ] || continue
      if [ "$(cat "$title")" = "$1" ] && [ -f "${title%.title}" ]; then
        job="${title%.title}"
        break 2
      fi
    done
    sleep 0.1
  done
  [ -n "$job" ] || fail "no document titled $1 in $FOLVANE_TEST_CUPS_OUTPUT"
  for _ in $(seq 1 50); do
    [ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null || true)" ] && break
    sleep 0.1
  done
}

# close_program: Esc answers like the Close button, the close handling runs, the program ends
# with status 0.
close_program() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  wait_end 0 "after Esc"
}

# wait_end STATUS WHAT: the program ends within ten seconds with STATUS.
wait_end() {
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program did not end $2"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq "$1" ] ||
    fail "$2 the program ended with status $status, not $1: $(cat "$work/program.log")"
}

# settings_file [KEY=VALUE]...: FOLVANE.INI with Courier New 11, margins 2 and 1 cm, the window
# at a fixed place, portrait; then the given [Setup] keys.
settings_file() {
  cat >"$work/FOLVANE.INI" <<'INI'
[CommandLine]
File=
Path=
[Margins]
LeftRight=2
TopBottom=1
[Font]
Name=Courier New
Size=11
Bold=no
Italic=no
[Window]
Left=300
Top=300
Width=9885
Height=5220
Maximized=no
[Setup]
Orientation=1
INI
  local key
  for key in "$@"; do echo "$key" >>"$work/FOLVANE.INI"; done
}
