#!/usr/bin/env bash
# Printing as lp users print, through the real program: -O hands any job option to CUPS (the test
# queue's backend keeps what it received), -d is -P, the settings' Printer is the printer in use
# and -P overrides it, --list-printers lists the queues with their states, a stopped queue prints
# with a word and a rejecting one sends nothing, --wait follows a job to its end (completed, and
# aborted by a failing printer), and without a print system -p and --list-printers name the cause
# and write nothing. Bad uses of the new options are refused with status 2, with or without CUPS.
# On a terminal --wait's progress line says it is waiting for the printer.
#
# Usage: print_options.sh PROGRAM. The part that prints needs the test CUPS scheduler (scripts/test
# starts it); without it the rest runs and the test ends as skipped.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tag="$(basename "$work")"

# Queues this test makes for itself go with it.
queues=()
cleanup() {
  local queue
  for queue in "${queues[@]}"; do
    cancel -a "$queue" 2>/dev/null || true
    lpadmin -x "$queue" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

printf 'page one\n\fpage two\n\fpage three\n\fpage four\n' >"$tag-four.txt"

# Bad command lines: one line naming the fault, then the hint; status 2; nothing written.
while IFS='|' read -r args named; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  expect 2 "folvane $args"
  [ "$(sed -n 2p <<<"$err")" = "Try 'folvane --help'." ] || fail "folvane $args: no hint: $err"
  grep -q -- "$named" <<<"$(head -1 <<<"$err")" || fail "folvane $args: \"$named\" not named: $err"
done <<CASES
-p -O sides $tag-four.txt|--option
-p --option==one-sided $tag-four.txt|--option
-o sides=two-sided-long-edge $tag-four.txt|printer options go with --option
-o out.pdf -O number-up=2 $tag-four.txt|--option is for printing
-o out.pdf --wait $tag-four.txt|--wait is for printing
--list-printers $tag-four.txt|--list-printers
--list-printers -p|--list-printers
CASES
[ "$(ls)" = "$tag-four.txt" ] || fail "a refused command line wrote: $(ls)"

# No print system: one line naming the cause, status 1, nothing written anywhere.
nowhere="$work/no-cups.sock"
for args in "-p $tag-four.txt" "-p -O number-up=2 $tag-four.txt" "--list-printers"; do
  read -ra argv <<<"$args"
  CUPS_SERVER="$nowhere" run "${argv[@]}"
  expect 1 "folvane $args without a print system"
  [ "$err" = "folvane: no printer: the print system at $nowhere does not answer" ] ||
    fail "folvane $args without a print system says: $err"
  [ -z "$out" ] || fail "folvane $args without a print system wrote: $out"
done
[ "$(ls)" = "$tag-four.txt" ] || fail "a print without a print system wrote: $(ls)"

[ -n "${FOLVANE_TEST_CUPS_OUTPUT:-}" ] && [ -n "${CUPS_SERVER:-}" ] ||
  skip "the rest needs the test CUPS scheduler: run scripts/test"
test_queue="$FOLVANE_TEST_CUPS_QUEUE" other="$FOLVANE_TEST_CUPS_OTHER"

# job_of TITLE: the kept document of the newest job titled TITLE, waited for up to ten seconds.
job_of() {
  local title found
  for _ in $(seq 1 100); do
    found=""
    for title in $(ls -1v "$FOLVANE_TEST_CUPS_OUTPUT"/job-*.title 2>/dev/null); do
      [ "$(cat "$title")" = "$1" ] && [ -f "${title%.title}" ] && found="${title%.title}"
    done
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
# has_option JOB NAME=VALUE: the job's options, as its backend received them, hold the word.
has_option() { [[ " $(cat "$1.options") " == *" $2 "* ]]; }
# make_queue KIND: a queue of this test's own (stopped, rejecting, failing), folvane-TAG-KIND.
make_queue() {
  local name="folvane-$tag-$1" uri="keepfile:$FOLVANE_TEST_CUPS_OUTPUT" extra=()
  if [ "$1" = failing ]; then
    uri="$uri?fail"
    extra=(-o printer-error-policy=abort-job)  # the job is aborted, the queue goes on
  fi
  lpadmin -p "$name" -E -v "$uri" -P "$FOLVANE_TEST_CUPS_PPD" "${extra[@]}" 2>/dev/null ||
    fail "lpadmin could not make $name"
  queues+=("$name")
  case "$1" in
    stopped) cupsdisable "$name" ;;
    rejecting) cupsreject "$name" ;;
  esac
}

# -O hands every option to CUPS as given, one it does not know as well; -d is lp's -P.
cp "$tag-four.txt" "$tag-options.txt"
run -d "$other" -O sides=two-sided-long-edge -O number-up=2 --option InputSlot=Lower \
  -O print-quality=5 -O frobnicate=yes "$tag-options.txt"
expect 0 "-d with -O"
grep -Eq "^$tag-options.txt: 4 pages to queue $other \(job [0-9]+\)$" <<<"$err" ||
  fail "no summary for -d with -O: $err"
job="$(job_of "$tag-options.txt")" || fail "no job for -d with -O"
[ "$(cat "$job.queue")" = "$other" ] || fail "-d $other printed on $(cat "$job.queue")"
for option in sides=two-sided-long-edge number-up=2 InputSlot=Lower print-quality=5 frobnicate=yes; do
  has_option "$job" "$option" || fail "the job's options lack $option: $(cat "$job.options")"
done

# The settings' Printer is the batch modes' printer too; -P overrides it; one the system does not
# have gives the default, with a word.
settings kept.ini Printer="$other"
cp "$tag-four.txt" "$tag-kept.txt"
run -q --settings=kept.ini -p "$tag-kept.txt"
expect 0 "Printer=$other"
[ "$(cat "$(job_of "$tag-kept.txt").queue")" = "$other" ] || fail "Printer=$other is not used"
cp "$tag-four.txt" "$tag-over.txt"
run -q --settings=kept.ini -P "$test_queue" "$tag-over.txt"
expect 0 "-P over Printer"
[ "$(cat "$(job_of "$tag-over.txt").queue")" = "$test_queue" ] || fail "-P does not override Printer"
settings gone.ini Printer=folvane-gone-queue
cp "$tag-four.txt" "$tag-gone.txt"
run -q --settings=gone.ini -p "$tag-gone.txt"
expect 0 "a Printer the system does not have"
[ "$err" = "folvane: the printer folvane-gone-queue of $work/run/gone.ini ([Setup] Printer) is not there; printing on $test_queue." ] ||
  fail "a Printer the system does not have: $err"
[ "$(cat "$(job_of "$tag-gone.txt").queue")" = "$test_queue" ] || fail "not printed on the default"

# The list: name, state, the default and the printer in use, the description.
for kind in stopped rejecting failing; do make_queue "$kind"; done
stopped="folvane-$tag-stopped" rejecting="folvane-$tag-rejecting" failing="folvane-$tag-failing"
run --list-printers
expect 0 "--list-printers"
# The shared queues may be printing other tests' jobs meanwhile.
grep -Eq "^$test_queue +(idle|printing) +default, in use +Folvane test printer$" <<<"$out" ||
  fail "--list-printers on $test_queue: $out"
grep -Eq "^$other +(idle|printing) +Folvane second test printer$" <<<"$out" ||
  fail "--list-printers on $other: $out"
grep -Eq "^$stopped +stopped( |$)" <<<"$out" || fail "--list-printers on a stopped queue: $out"
grep -Eq "^$rejecting +rejecting( |$)" <<<"$out" || fail "--list-printers on a rejecting queue: $out"
run --list-printers -d "$other"
grep -Eq "^$other +(idle|printing) +in use +Folvane second test printer$" <<<"$out" || fail "-d $other is not in use: $out"
grep -Eq "^$test_queue +(idle|printing) +default +Folvane test printer$" <<<"$out" || fail "-d: the default: $out"
run --list-printers --settings=kept.ini
grep -Eq "^$other +idle +in use " <<<"$out" || fail "Printer=$other is not in use: $out"

# A stopped queue takes the job, with a word; a rejecting one gets nothing.
cp "$tag-four.txt" "$tag-stopped.txt"
run -d "$stopped" "$tag-stopped.txt"
expect 0 "a stopped queue"
[ "$(head -1 <<<"$err")" = "folvane: the printer $stopped is stopped; the job will wait until it is started." ] ||
  fail "a stopped queue: $err"
grep -Eq "^$tag-stopped.txt: 4 pages to queue $stopped \(job [0-9]+\)$" <<<"$err" ||
  fail "no summary for a stopped queue: $err"
lpstat -o "$stopped" | grep -q "^$stopped-" || fail "the job waits on no stopped queue"
cp "$tag-four.txt" "$tag-rejected.txt"
run -d "$rejecting" "$tag-rejected.txt"
expect 1 "a rejecting queue"
[ "$err" = "folvane: the printer $rejecting does not accept jobs; nothing was printed." ] ||
  fail "a rejecting queue: $err"
[ -z "$(lpstat -W all -o "$rejecting")" ] || fail "a job reached the rejecting queue"

# --wait on a stopped queue waits, its progress line (on a terminal) saying so, until the queue
# is started and the job done.
# Without a pseudo-terminal (a bare chroot has none) it waits all the same, without that line.
cp "$tag-four.txt" "$tag-waiting.txt"
(sleep 2 && cupsenable "$stopped") &
starter=$!
status=0
if script -qec true /dev/null >/dev/null 2>&1; then
  script -qec "$(printf '%q ' "$work/bin/folvane" --wait -d "$stopped" "$tag-waiting.txt")" \
    /dev/null >"$work/terminal.out" 2>&1 || status=$?
  terminal=yes
else
  "$work/bin/folvane" --wait -d "$stopped" "$tag-waiting.txt" >"$work/terminal.out" 2>&1 || status=$?
  terminal=no
fi
wait "$starter"
[ "$status" -eq 0 ] || fail "--wait on a queue started later: status $status: $(cat "$work/terminal.out")"
if [ "$terminal" = yes ]; then
  grep -aEq "$tag-waiting.txt: waiting for the printer \(job [0-9]+, pending\)" "$work/terminal.out" ||
    fail "no progress line waiting for the printer: $(tr -d '\033' <"$work/terminal.out")"
fi
grep -aEq "$tag-waiting.txt: job [0-9]+ completed" "$work/terminal.out" ||
  fail "--wait on a queue started later did not complete: $(cat "$work/terminal.out")"

# --wait: to the job's end.
cp "$tag-four.txt" "$tag-wait.txt"
run --wait -d "$other" "$tag-wait.txt"
expect 0 "--wait on a job that completes"
grep -Eq "^$tag-wait.txt: job [0-9]+ completed$" <<<"$err" || fail "--wait does not say completed: $err"
job_of "$tag-wait.txt" >/dev/null || fail "--wait: no document kept"
cp "$tag-four.txt" "$tag-fail.txt"
run --wait -d "$failing" "$tag-fail.txt"
expect 1 "--wait on a job the printer fails"
grep -Eq "^folvane: $work/run/$tag-fail.txt: job [0-9]+ on the printer $failing was aborted: keepfile: this printer fails every job \(tests\)" <<<"$err" ||
  fail "--wait on a failing printer: $err"
echo "job options reach CUPS, -d and Printer choose the queue, the list shows the states, stopped" \
  "and rejecting queues are told apart, --wait follows jobs to their end"
