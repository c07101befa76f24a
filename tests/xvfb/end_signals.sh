#!/usr/bin/env bash
# The real program under the tests' own X server, told to end by SIGTERM, SIGINT and SIGHUP: while
# idle, and (SIGTERM) in the middle of a print job. Each time it goes through its close handling
# (the settings file gets the zoom, the single-instance socket is removed), ends by the signal
# itself (status 128 + its number), sends nothing to the queue and leaves no spool file.
#
# Usage: end_signals.sh PROGRAM. Exits 77 (skipped) without the test X server or the test
# scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mkdir "$work/tmp"
export TMPDIR="$work/tmp"

socket="$work/runtime/folvane-$(id -u).socket"

# end_by SIGNAL STATUS: the signal sent to the window, which listens for later starts; the
# program ended with the status within ten seconds, the close handling done.
end_by() {
  for _ in $(seq 1 100); do
    [ -S "$socket" ] && break
    sleep 0.1
  done
  [ -S "$socket" ] || fail "the window has no socket for later starts"
  kill "-$1" "$pid"
  wait_end "$2" "on $1"
  grep -q '^Zoom=' "$work/FOLVANE.INI" || fail "on $1 the close handling did not write the zoom"
  [ ! -e "$socket" ] || fail "on $1 the socket was left behind"
}

name="$(unique_name idle.txt)"
printf 'one line\n' >"$work/$name"
for signal in TERM:143 INT:130 HUP:129; do
  settings_file
  start_program "$name"
  end_by "${signal%%:*}" "${signal##*:}"
done

# In a job: a text long enough to be still printing some seconds after the grace period.
name="$(unique_name long.txt)"
seq -f 'line %.0f of a long text that keeps the job busy' 1 150000 >"$work/$name"
settings_file Header= NumberPage=no
start_program "$name"
# What is there besides the window's socket, which goes with it.
left() { ls -A "$work/runtime" "$work/tmp" | grep -vxF "$(basename "$socket")" || true; }
before="$(left)"
press_print
sleep 3
# The job's document is being written to a file that has no name.
ls -l "/proc/$pid/fd" | grep -q '(deleted)' || fail "no unnamed spool file open in the job"
end_by TERM 143
sleep 2
for title in "$FOLVANE_TEST_CUPS_OUTPUT"/job-*.title; do
  [ -f "$title" ] || continue
  [ "$(cat "$title")" != "$name" ] || fail "the ended job reached the queue"
done
[ "$(left)" = "$before" ] || fail "files left behind: $(left)"
echo "ended by TERM, INT and HUP while idle and by TERM in a job"
