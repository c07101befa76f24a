#!/usr/bin/env bash
# The program prints without a window on the tests' own CUPS scheduler: -P picks the queue, -n
# the copies, each file is one job titled with its name, a missing file among several fails
# alone, an unknown queue is named, SIGINT in the middle of a job sends nothing, a setting the
# printer refuses is said once, and a relative file prints from a working directory deeper than
# any path.
#
# Usage: batch_print.sh PROGRAM. Exits 77 (skipped) without the test scheduler, which
# scripts/test starts.
program="$1"
[ -n "${FOLVANE_TEST_CUPS_OUTPUT:-}" ] && [ -n "${CUPS_SERVER:-}" ] ||
  { echo "skipped: needs the test CUPS scheduler: run scripts/test"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tag="$(basename "$work")"

settings my.ini
printf 'first file\n' >"$tag-a.txt"
printf 'second file\n' >"$tag-b.txt"
run --settings=my.ini -P "$FOLVANE_TEST_CUPS_OTHER" -n 2 "$tag-a.txt" "$tag-missing.txt" "$tag-b.txt"
expect 1 "two files and a missing one"
grep -q "^folvane: $work/run/$tag-missing.txt: No such file or directory$" <<<"$err" ||
  fail "the missing file is not named: $err"
for leaf in a b; do
  job="$(job_of "$tag-$leaf.txt")" || fail "no job for $tag-$leaf.txt"
  [ "$(cat "$job.queue")" = "$FOLVANE_TEST_CUPS_OTHER" ] || fail "$leaf went to $(cat "$job.queue")"
  [ "$(cat "$job.copies")" = 2 ] || fail "$leaf asked for $(cat "$job.copies") copies"
  grep -Eq "^$tag-$leaf.txt: 1 page to queue $FOLVANE_TEST_CUPS_OTHER \(job [0-9]+\)$" <<<"$err" ||
    fail "no summary for $leaf: $err"
done
[[ "$(pdftotext "$(job_of "$tag-b.txt")" -)" == *"second file"* ]] || fail "the job holds another text"

run -p -P no-such-queue "$tag-a.txt"
expect 1 "an unknown queue"
grep -q "no-such-queue" <<<"$err" || fail "the unknown queue is not named: $err"

# SIGINT in the middle of a job on the default queue: nothing reaches it.
seq -f 'line %.0f of a long text that keeps the job busy' 1 3000000 >"$tag-big.txt"
interrupt -p "$tag-big.txt"
expect 130 "SIGINT during a job"
sleep 1
! job_of "$tag-big.txt" >/dev/null 2>&1 || fail "the interrupted job reached the queue"

# A setting the printer refuses is said once for all the files, naming itself, its value and its
# file.
settings bad.ini
sed -i 's/^Size=11$/Size=5000/' bad.ini
run --settings=bad.ini -P "$FOLVANE_TEST_CUPS_OTHER" "$tag-a.txt" "$tag-b.txt"
expect 1 "a refused font size"
[ "$err" = "folvane: $work/run/bad.ini: [Font] Size=5000: the printer cannot use this font size (at most 2160 points)." ] ||
  fail "the refused font size: $err"

# A working directory deeper than the longest name the system opens: the text file and
# --settings given relative to it open from it, and the job is titled with the file's name.
mkdir "$work/deep" && cd "$work/deep"
component="$(printf 'd%.0s' $(seq 1 200))"
while [ "${#PWD}" -le 4096 ]; do mkdir "$component" && cd "$component"; done
settings deep.ini
printf 'deep text\n' >"$tag-deep.txt"
run --settings=deep.ini -P "$FOLVANE_TEST_CUPS_OTHER" "$tag-deep.txt"
expect 0 "printing in a deep working directory"
grep -Eq "^$tag-deep.txt: 1 page to queue $FOLVANE_TEST_CUPS_OTHER \(job [0-9]+\)$" <<<"$err" ||
  fail "no summary for the deep file: ${err:0:200}"
job="$(job_of "$tag-deep.txt")" || fail "no job for the deep file"
[[ "$(pdftotext "$job" -)" == *"deep text"* ]] || fail "the deep file's job holds another text"
cd "$work/run"
echo "printed with -P and -n, one job per file, interrupted jobs send nothing, printed in a deep" \
  "working directory"
