#!/usr/bin/env bash
# The window writes nothing of Qt's own on standard error: started with XDG_RUNTIME_DIR unset on a
# text with Devanagari (no font has OpenType tables for it here) and closed with Ctrl+Q, its
# standard error stays empty.
#
# Usage: quiet.sh PROGRAM. Exits 77 (skipped) without the test X server or the test scheduler,
# which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

name="$(unique_name quiet.txt)"
printf 'Latin text first\nनमस्ते दुनिया, Devanagari\nand Latin again\n' >"$work/$name"
settings_file Header= NumberPage=no
# Without a runtime directory the single-instance lock lies in /tmp/folvane-<uid> or below HOME,
# which every run of this test shares (the test trees run at once): one at a time, or a second
# start would hand its file to the other's window and end.
exec 9>"/tmp/folvane-test-quiet-$(id -u).lock"
flock 9
mkdir "$work/home"
(cd "$work" && exec env -u XDG_RUNTIME_DIR HOME="$work/home" "$work/folvane" "$name") \
  >"$work/program.log" 2>&1 &
pid=$!
window="$(window_of "$pid" 'Text Folvane$' "$work/program.log")"
sleep 1  # the first page drawn, with its fonts looked up
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
wait_end 0 "after Ctrl+Q"
grep -q '^Zoom=' "$work/FOLVANE.INI" || fail "Ctrl+Q did not run the close handling"
[ ! -s "$work/program.log" ] || fail "the window wrote on standard error: $(head -20 "$work/program.log")"
echo "the window wrote nothing on standard error"
