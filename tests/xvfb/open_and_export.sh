#!/usr/bin/env bash
# The window as a desktop user meets it, through the real program under the tests' own X server:
# started from the menu without a file, it asks for one in the open dialog and shows the file
# chosen, named in its title; a page number typed into the page box shows that page; a later
# start with a file the window cannot show ends with status 1 and its cause, and the window keeps
# its document and still closes; Export PDF... (Ctrl+Shift+E) writes the document `folvane -o`
# writes: the same pages, the same words at the same places.
#
# Usage: open_and_export.sh PROGRAM. Exits 77 (skipped) without the test X server or the test
# scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v xwd >/dev/null || fail "xwd is not installed"

name="$(unique_name harbour.txt)"
for i in $(seq 1 400); do echo "harbour log line $i: the crane at berth $((i % 7)) moved"; done \
  >"$work/$name"
settings_file Header= NumberPage=yes Wrap=no

# dialog_of TITLE: the program's dialog window titled TITLE, waited for.
dialog_of() { window_of "$pid" "^$1\$" "$work/program.log"; }
# answer_dialog TITLE TEXT: TEXT typed into the dialog's name box, then Enter.
answer_dialog() {
  local dialog
  dialog="$(dialog_of "$1")"
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 5 "$2"
  xdotool key --clearmodifiers Return
}
# shot FILE: the window's picture as it is now, once the screen has settled.
shot() {
  sleep 0.5
  xwd -silent -id "$window" >"$1"
}
# keys KEY...: pressed in the window.
keys() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$@"
}

# From the menu: no file, none in the settings. The open dialog starts in the home directory.
(cd "$work" && HOME="$work" exec "$work/folvane") >"$work/program.log" 2>&1 &
pid=$!
answer_dialog Open "$work/$name"
window="$(window_of "$pid" "^$name — Text Folvane\$" "$work/program.log")"

# A typed page number shows that page, as PageDown from the first page does.
sleep 1
keys alt+g
xdotool type --delay 5 "3"
xdotool key --clearmodifiers Return
shot "$work/typed.xwd"
keys Home
shot "$work/first.xwd"
keys Next Next
shot "$work/stepped.xwd"
cmp -s "$work/typed.xwd" "$work/stepped.xwd" || fail "the page typed into the page box is not page 3"
cmp -s "$work/typed.xwd" "$work/first.xwd" && fail "page 3 and page 1 look alike"

# A later start with a directory: refused with its cause, the window keeps its document.
mkdir "$work/folder"
status=0
(cd "$work" && timeout 20 "$work/folvane" folder) >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a later start with a directory ended with status $status"
grep -q "^folvane: $work/folder: This is a directory, not a text file.\$" "$work/later.log" ||
  fail "the later start did not say why: $(cat "$work/later.log")"
message="$(dialog_of 'Text Folvane')"
xdotool windowfocus --sync "$message" 2>/dev/null || true
xdotool key --clearmodifiers Return
[ "$(xdotool getwindowname "$window")" = "$name — Text Folvane" ] ||
  fail "the title became '$(xdotool getwindowname "$window")'"
shot "$work/after.xwd"
cmp -s "$work/typed.xwd" "$work/after.xwd" || fail "the document shown changed after a refused file"

# Export PDF... writes what the command line writes.
keys ctrl+shift+e
answer_dialog 'Export PDF' "$work/window.pdf"
for _ in $(seq 1 100); do
  [ -s "$work/window.pdf" ] && [ -z "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null || true)" ] && break
  sleep 0.1
done
[ -s "$work/window.pdf" ] || fail "Export PDF... wrote no file: $(cat "$work/program.log")"
(cd "$work" && "$work/folvane" -q -o batch.pdf "$name") || fail "folvane -o failed"
words() { pdftotext -bbox "$1" - | grep -E '<(page|word) '; }
diff <(words "$work/window.pdf") <(words "$work/batch.pdf") >"$work/words.diff" ||
  fail "Export PDF... differs from folvane -o: $(head -20 "$work/words.diff")"
pages="$(pdfinfo "$work/window.pdf" | awk '/^Pages:/ { print $2 }')"

close_program
echo "opened from the dialog, typed page 3, refused a directory, exported $pages pages as folvane -o does"
