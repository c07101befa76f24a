#!/usr/bin/env bash
# The real program under the tests' own X server: started on a copy of the sample file with a
# settings file of its own, Print pressed through its access key (Alt+P), the job's document
# looked for in the test queue's output and read page by page, then the window closed with Esc.
#
# Usage: print_from_window.sh PROGRAM SAMPLE. Exits 77 (skipped) without the test X server or
# the test scheduler, which scripts/test starts.
set -euo pipefail
export LC_ALL=C.UTF-8

program="$1"
sample="$2"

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

# The program reads FOLVANE.INI from its own directory. The text file's name is the job's title,
# made unique among the test programs printing at the same time.
cp "$program" "$work/folvane"
name="$(basename "$work")-harbour_log.txt"
cp "$sample" "$work/$name"
cat >"$work/FOLVANE.INI" <<'EOF'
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
Header=Harbour works
HeaderSize=11
NumberPage=yes
EOF

# A private runtime directory: its own single-instance lock, whatever else runs.
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
export DISPLAY="$FOLVANE_TEST_DISPLAY" QT_QPA_PLATFORM=xcb
unset PRINTER LPDEST
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/folvane-tests-have-no-bus"

"$work/folvane" "$name" >"$work/program.log" 2>&1 &
pid=$!

# The window of this process, once it is mapped.
window=""
for _ in $(seq 1 100); do
  window="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Text Folvane$' 2>/dev/null | head -1 || true)"
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended at start: $(cat "$work/program.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no main window"

# Alt+P presses Print once the first pagination has enabled it: pressed until the progress
# dialog comes up.
stamp=""
for _ in $(seq 1 20); do
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers alt+p
  for _ in $(seq 1 5); do
    stamp="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null | head -1 || true)"
    [ -n "$stamp" ] && break 2
    sleep 0.1
  done
done
[ -n "$stamp" ] || fail "Alt+P brought up no progress dialog"

# Two seconds of grace, the lines, five seconds for a cancel, then the job reaches the queue.
job=""
for _ in $(seq 1 300); do
  for title in "$FOLVANE_TEST_CUPS_OUTPUT"/job-*.title; do
    [ -f "$title" ] || continue
    if [ "$(cat "$title")" = "$name" ] && [ -f "${title%.title}" ]; then
      job="${title%.title}"
      break 2
    fi
  done
  sleep 0.1
done
[ -n "$job" ] || fail "no document titled $name in $FOLVANE_TEST_CUPS_OUTPUT"
for _ in $(seq 1 50); do
  [ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null || true)" ] && break
  sleep 0.1
done

# Every page carries the header and its number; the body holds the sample's lines in order.
text="$work/job.txt"
pdftotext -layout "$job" "$text" || fail "pdftotext cannot read $job"
pages="$(tr -cd '\f' <"$text" | wc -c)"
[ "$pages" -ge 2 ] || fail "$pages page(s) printed, the sample fills more"
for ((page = 1; page <= pages; page++)); do
  page_text="$(awk -v p="$page" 'BEGIN { RS = "\f" } NR == p' "$text")"
  grep -q "Harbour works" <<<"$page_text" || fail "page $page has no header"
  grep -Eq -- "- *$page *-" <<<"$page_text" || fail "page $page has no number"
done
# A line reaching past the paper's edge is cut there: a printed line is the sample's line or, for
# a long one, the start of it.
tidy() { tr '\t\f' ' \n' | sed -e 's/^ *//' -e 's/ *$//' -e 's/  */ /g' | grep -v '^$' || true; }
mapfile -t body < <(tidy <"$text" | grep -v "Harbour works" | grep -Ev -- '^- *[0-9]+ *-$' || true)
mapfile -t expected < <(tr -d '\r' <"$sample" | tidy)
[ "${#body[@]}" -eq "${#expected[@]}" ] ||
  fail "${#body[@]} lines printed for the sample's ${#expected[@]}"
for ((i = 0; i < ${#expected[@]}; i++)); do
  got="${body[i]}" want="${expected[i]}"
  [ "$got" = "$want" ] && continue
  [[ "$want" == "$got"* && ${#got} -ge 60 ]] || fail "line $((i + 1)): printed \"$got\", not \"$want\""
done

# Esc answers like the Close button; the close handling writes the zoom, and the program ends.
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers Escape
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after Esc"
status=0
wait "$pid" || status=$?
pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$work/program.log")"
grep -q '^Zoom=' "$work/FOLVANE.INI" || fail "the close handling did not write the zoom"
echo "printed $pages pages of $name from the window"
