#!/usr/bin/env bash
# Every message of the batch modes ends in one full stop at most, also where it ends in a text of
# the system's or of CUPS that has its own ("The printer or class does not exist."): a missing
# file, a missing directory, a missing --settings, an output in a missing directory, and with the
# test scheduler an unknown queue for -p and for -o.
#
# Usage: message_ends.sh PROGRAM. The unknown queue needs the test CUPS scheduler, which
# scripts/test starts; without it the rest runs and the test ends as skipped.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

printf 'text\n' >t.txt
# check WHAT ARG...: the program fails and no line it writes ends in two full stops.
check() {
  local what="$1"
  shift
  run "$@"
  [ "$status" -ne 0 ] || fail "$what: the program did not fail"
  [ -n "$err" ] || fail "$what: no message"
  ! grep -n '\.\.$' <<<"$err" || fail "$what: a message ends in two full stops: $err"
}
check "a missing file" -q -o out.pdf missing.txt
check "a missing directory" -q -o out.pdf no-dir/missing.txt
check "a missing --settings" -q -o out.pdf --settings=missing.ini t.txt
check "a --settings in a missing directory" -q -o out.pdf --settings=no-dir/missing.ini t.txt
check "an output in a missing directory" -q -o no-dir/out.pdf t.txt

[ -n "${CUPS_SERVER:-}" ] && [ -n "${FOLVANE_TEST_CUPS_QUEUE:-}" ] ||
  skip "the unknown queue needs the test CUPS scheduler: run scripts/test"
for mode in -p "-o out.pdf"; do
  read -ra argv <<<"$mode"
  check "an unknown queue ($mode)" "${argv[@]}" -P no-such-queue t.txt
  grep -q 'does not exist\.$' <<<"$err" || fail "$mode: not the scheduler's cause: $err"
done
echo "every message ends in one full stop at most"
