#!/usr/bin/env bash
# Later starts of the real program under the tests' own X server: a second start with a file
# hands it to the running window and ends with status 0; the window then shows (and prints) that
# file. A second start without a file ends at once too. A file handed over while a job prints
# waits until the job has ended: the job prints the first file whole. A name that cannot be handed
# over is not lost in silence: the later start says why and ends with status 1.
#
# Usage: second_start.sh PROGRAM. Exits 77 (skipped) without the test X server or the test
# scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

first="$(unique_name first.txt)"
second="$(unique_name second.txt)"
third="$(unique_name third.txt)"
seq -f 'first file, line %.0f' 1 3000 >"$work/$first"
printf 'the second file\n' >"$work/$second"
printf 'the third file\n' >"$work/$third"
settings_file Header= NumberPage=no

# later_start [NAME]: a second start from the work directory; it must end with status 0 soon.
later_start() {
  local status=0
  (cd "$work" && timeout 20 "$work/folvane" "$@") >"$work/later.log" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "a later start ended with status $status: $(cat "$work/later.log")"
}

start_program "$first"
later_start                # no file: to the front, nothing else
later_start "$second"
kill -0 "$pid" 2>/dev/null || fail "the running window ended"
status=0
(cd "$work" && timeout 20 "$work/folvane" $'new\nline.txt') >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a name with a line break: the later start ended with status $status"
grep -q '^folvane: .*cannot be handed to the running window' "$work/later.log" ||
  fail "a name with a line break: the later start did not say why: $(cat "$work/later.log")"
press_print
wait_job "$second"
[[ "$(pdftotext "$job" -)" == *"the second file"* ]] || fail "the window did not show the second file"

# Handed over during a job: the job ends with the file it began with.
later_start "$first"
sleep 1
press_print
later_start "$third"
wait_job "$first"
[ "$(pdftotext "$job" - | grep -c 'first file, line')" -eq 3000 ] || fail "the job did not print the first file whole"
sleep 1
press_print
wait_job "$third"
close_program
echo "later starts handed their files to the running window"
