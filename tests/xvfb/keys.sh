#!/usr/bin/env bash
# The window's keys in the real program under the tests' own X server: Ctrl+P prints, and Ctrl+W
# and Ctrl+Q close through the close handling (the settings file gets the zoom, status 0).
#
# Usage: keys.sh PROGRAM. Exits 77 (skipped) without the test X server or the test scheduler,
# which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

name="$(unique_name keys.txt)"
printf 'page one\n\fpage two\n' >"$work/$name"
for close_key in ctrl+w ctrl+q; do
  settings_file Header= NumberPage=no
  start_program "$name"
  if [ "$close_key" = ctrl+w ]; then
    # Ctrl+P once the first pagination has enabled Print, until the progress dialog comes up.
    for _ in $(seq 1 20); do
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      xdotool key --clearmodifiers ctrl+p
      sleep 0.3
      [ -n "$(xdotool search --all --onlyvisible --pid "$pid" --name '^Print$' 2>/dev/null || true)" ] && break
    done
    wait_job "$name"
    [ "$(pdftotext "$job" - | tr -cd '\f' | wc -c)" -eq 2 ] || fail "Ctrl+P printed another document"
  fi
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key --clearmodifiers "$close_key"
  wait_end 0 "after $close_key"
  grep -q '^Zoom=' "$work/FOLVANE.INI" || fail "$close_key did not run the close handling"
done
echo "Ctrl+P printed, Ctrl+W and Ctrl+Q closed"
