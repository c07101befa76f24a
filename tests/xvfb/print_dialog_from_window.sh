#!/usr/bin/env bash
# The real program under the tests' own X server: Ctrl+Shift+P brings up Qt's print dialog on the
# printer in use; another printer is chosen in it with the keyboard and the dialog confirmed with
# Enter; the job comes out of that queue through the program's own job (its progress dialog, its
# grace period and cancel window), and the printer chosen is kept in the settings file as the
# printer in use.
#
# Usage: print_dialog_from_window.sh PROGRAM. Exits 77 (skipped) without the test X server or the
# test scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

name="$(unique_name dialog.txt)"
printf 'first page\n\fsecond page\n\fthird page\n' >"$work/$name"
settings_file NumberPage=no
start_program "$name"

# print_dialog: the print dialog's window, Ctrl+Shift+P pressed until it comes (once the first
# pagination has enabled printing). Qt titles it "Print", as the progress dialog is titled.
print_dialog() {
  local found=""
  for _ in $(seq 1 20); do
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+shift+p
    for _ in $(seq 1 10); do
      found="$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null | head -1 || true)"
      [ -n "$found" ] && { echo "$found"; return 0; }
      sleep 0.1
    done
  done
  return 1
}
dialog="$(print_dialog)" || fail "Ctrl+Shift+P brought up no print dialog"
# The dialog opens with the printer list in the focus, on the printer in use (the default):
# typing a queue's name picks it there.
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 0.3
xdotool type --clearmodifiers --delay 20 "$FOLVANE_TEST_CUPS_OTHER"
sleep 0.3
xdotool key --clearmodifiers Return
wait_job "$name"
[ "$(cat "$job.queue")" = "$FOLVANE_TEST_CUPS_OTHER" ] ||
  fail "the job went to $(cat "$job.queue"), not the printer chosen ($FOLVANE_TEST_CUPS_OTHER)"
pages="$(pdftotext "$job" - | tr -cd '\f' | wc -c)"
[ "$pages" -eq 3 ] || fail "$pages pages printed, not 3"
[ -s "$job.options" ] || fail "the backend kept no options for the job"
close_program
grep -qx "Printer=$FOLVANE_TEST_CUPS_OTHER" "$work/FOLVANE.INI" ||
  fail "the printer chosen is not kept: $(grep -i printer "$work/FOLVANE.INI" || echo none)"
echo "Ctrl+Shift+P: printed $pages pages on $FOLVANE_TEST_CUPS_OTHER, which is kept as Printer"
