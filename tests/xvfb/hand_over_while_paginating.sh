#!/usr/bin/env bash
# A later start while the window paginates a long file, through the real program under the tests'
# own X server: the window listens from the moment it shows and takes the file while it paginates;
# the later start waits for that answer and ends with status 0; the handed file stops the running
# pagination, and the window shows (and prints) it.
#
# Usage: hand_over_while_paginating.sh PROGRAM. Exits 77 (skipped) without the test X server or
# the test scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

long="$(unique_name long.txt)"
small="$(unique_name small.txt)"
# Nothing but line ends: seconds of pagination, longer than a fixed wait of a few seconds.
head -c 150M /dev/zero | tr '\0' '\n' >"$work/$long"
printf 'the small file\n' >"$work/$small"
settings_file Header= NumberPage=no

# open_count NAME: how many of the window's descriptors hold the file NAME of the work directory
# (the shown page's handle, and the pagination's own while one runs).
open_count() { ls -l "/proc/$pid/fd" 2>/dev/null | grep -cF -- " -> $work/$1" || true; }

# As start_program, but the window is taken while its title shows the pagination's progress.
start_window 'Text Folvane$' "$work/folvane" "$long"
sleep 0.5
status=0
(cd "$work" && timeout 100 "$work/folvane" "$small") >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the later start ended with status $status: $(cat "$work/later.log")"
[ "$(open_count "$long")" -ge 2 ] || echo "note: the pagination had ended before the hand-over"
# The long file's pagination gives way, and the handed file is shown.
for _ in $(seq 1 2400); do
  [ "$(open_count "$long")" -ge 2 ] && kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
for _ in $(seq 1 100); do
  [ "$(open_count "$small")" -ge 1 ] && break
  kill -0 "$pid" 2>/dev/null || fail "the window ended: $(cat "$work/program.log")"
  sleep 0.1
done
[ "$(open_count "$small")" -ge 1 ] || fail "the window never showed the handed file"
press_print
wait_job "$small"
[[ "$(pdftotext "$job" -)" == *"the small file"* ]] || fail "the window did not print the handed file"
close_program
echo "a file handed over during a pagination was shown once the pagination had ended"
