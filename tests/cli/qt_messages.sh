#!/usr/bin/env bash
# Nothing of Qt's own messages reaches the user: an export with XDG_RUNTIME_DIR unset, of a text
# whose Devanagari no font has OpenType tables for, writes nothing on standard error with -q and
# only its summary without. FOLVANE_QT_MESSAGES=1 lets Qt's messages through, and a window that
# cannot start still says why (Qt's remark on the display comes before its fatal message).
#
# Usage: qt_messages.sh PROGRAM
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

printf 'Latin text first\nनमस्ते दुनिया, Devanagari\nand Latin again\n' >mixed.txt

# quiet_run ARG...: the program with XDG_RUNTIME_DIR unset; sets `status` and `raw`, its whole
# standard error (the subshell's own note of an abort is not the program's).
quiet_run() {
  status=0
  (env -u XDG_RUNTIME_DIR "$@" >"$work/stdout" 2>"$work/stderr"; exit $?) 2>/dev/null || status=$?
  raw="$(cat "$work/stderr")"
}

quiet_run "$work/bin/folvane" -q -o quiet.pdf mixed.txt
[ "$status" -eq 0 ] || fail "the export ended with status $status: $raw"
[ -s quiet.pdf ] || fail "the export wrote no PDF"
[ -z "$raw" ] || fail "-q wrote on standard error: $raw"

quiet_run "$work/bin/folvane" -o told.pdf mixed.txt
[ "$status" -eq 0 ] || fail "the export without -q ended with status $status: $raw"
[ "$raw" = "mixed.txt: 1 page written to $work/run/told.pdf" ] ||
  fail "standard error holds more than the summary: $raw"

# The switch for a developer: Qt's messages come through.
quiet_run env FOLVANE_QT_MESSAGES=1 "$work/bin/folvane" -q -o loud.pdf mixed.txt
[ "$status" -eq 0 ] || fail "the export with FOLVANE_QT_MESSAGES=1 ended with status $status: $raw"
grep -q '^QStandardPaths: ' <<<"$raw" || fail "FOLVANE_QT_MESSAGES=1 let nothing of Qt's through: $raw"

# A window on a display that does not answer: Qt gives up, and its reason reaches the user.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
ulimit -c 0
quiet_run env DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$work/bin/folvane" mixed.txt
[ "$status" -ne 0 ] || fail "the window started without a display"
grep -q "could not connect to display :$display" <<<"$raw" ||
  fail "a window that cannot start does not say why: $raw"
echo "no Qt messages on standard error; FOLVANE_QT_MESSAGES=1 shows them; a failed start says why"
