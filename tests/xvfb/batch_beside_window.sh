#!/usr/bin/env bash
# Batch runs beside an open window: while the window shows a text, two batch runs (a print on the
# default queue and a PDF export) run at once, need no lock and no display, and write no
# settings; the window then prints the same text. The three documents hold the same words at the
# same places on the same pages: the command line prints the page the window prints.
#
# Usage: batch_beside_window.sh PROGRAM SAMPLE. Exits 77 (skipped) without the test X server or
# the test scheduler, which scripts/test starts.
program="$1"
sample="$2"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

name="$(unique_name sample.txt)"
cp "$sample" "$work/$name"
printf '\tafter a tab\fafter a form feed\n' >>"$work/$name"
settings_file Header="Same pages" HeaderSize=11 NumberPage=yes TabSize=8 Wrap=yes
settings_before="$(cat "$work/FOLVANE.INI")"

start_program "$name"
(cd "$work" && env -u DISPLAY "$work/folvane" -q -p "$name") 2>"$work/batch-print.log" &
printing=$!
(cd "$work" && env -u DISPLAY "$work/folvane" -q -o batch.pdf "$name") 2>"$work/batch-export.log" &
exporting=$!
wait "$printing" || fail "the batch print failed: $(cat "$work/batch-print.log")"
wait "$exporting" || fail "the batch export failed: $(cat "$work/batch-export.log")"
[ "$(cat "$work/FOLVANE.INI")" = "$settings_before" ] || fail "a batch run wrote the settings file"

# The batch job, then the window's: two documents titled with the name. The scheduler's backend
# keeps a job's files once it has run the job, which comes after the batch run has ended: waited
# for up to ten seconds.
batch_job=""
for _ in $(seq 1 100); do
  for title in "$FOLVANE_TEST_CUPS_OUTPUT"/job-*.title; do
    [ -f "$title" ] && [ "$(cat "$title")" = "$name" ] && [ -f "${title%.title}" ] &&
      batch_job="${title%.title}"
  done
  [ -n "$batch_job" ] && break
  sleep 0.1
done
[ -n "$batch_job" ] || fail "the batch print did not reach the queue"
mv "$batch_job.title" "$batch_job.batch-title"  # so that wait_job finds the window's
press_print
wait_job "$name"
close_program

# Each word: its page, its place and its text, to a hundredth of a point.
words() {
  pdftotext -bbox "$1" - | awk '
    /<page / { page++ }
    /<word / { line = $0; sub(/^ *<word /, "", line); print page, line }'
}
window_words="$(words "$job")"
[ "$(grep -c . <<<"$window_words")" -gt 50 ] || fail "the window's job holds too few words"
[ "$(words "$batch_job")" = "$window_words" ] || fail "the batch print differs from the window's"
[ "$(words "$work/batch.pdf")" = "$window_words" ] || fail "the batch export differs from the window's"
echo "batch print and export beside the window: $(tr -cd '\f' < <(pdftotext "$job" -) | wc -c) pages alike"
