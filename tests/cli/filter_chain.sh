#!/usr/bin/env bash
# A job through CUPS's real filter chain: a queue of the test's own with cups-filters' generic
# PostScript driver (drv:///sample.drv/generic.ppd) turns the program's PDF into PostScript, and
# -O number-up=2 puts two pages on each sheet, so that the PostScript that reaches the backend
# has half the pages of the same job without it.
#
# Usage: filter_chain.sh PROGRAM. Exits 77 (skipped) without the test scheduler, which
# scripts/test starts.
program="$1"
[ -n "${FOLVANE_TEST_CUPS_OUTPUT:-}" ] && [ -n "${CUPS_SERVER:-}" ] ||
  { echo "skipped: needs the test CUPS scheduler: run scripts/test"; exit 77; }
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tag="$(basename "$work")"
queue="folvane-$tag-postscript"
cleanup() {
  cancel -a "$queue" 2>/dev/null || true
  lpadmin -x "$queue" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
lpadmin -p "$queue" -E -v "keepfile:$FOLVANE_TEST_CUPS_OUTPUT" -m drv:///sample.drv/generic.ppd \
  2>"$work/lpadmin.err" ||
  fail "no queue with the generic PostScript driver (cups-filters): $(cat "$work/lpadmin.err")"

# sheets PS: the pages of a PostScript document, by its page comments.
sheets() { grep -c '^%%Page:' "$1"; }

for n in 1 2 3 4 5 6 7 8; do printf 'page %d\n\f' "$n"; done >"$tag-one-up.txt"
cp "$tag-one-up.txt" "$tag-two-up.txt"
run -q -d "$queue" "$tag-one-up.txt"
expect 0 "eight pages one up"
run -q -d "$queue" -O number-up=2 "$tag-two-up.txt"
expect 0 "eight pages two up"
one="$(job_of "$tag-one-up.txt" 60)" || fail "no PostScript for the job one up"
two="$(job_of "$tag-two-up.txt" 60)" || fail "no PostScript for the job two up"
for job in "$one" "$two"; do
  head -c 4 "$job" | grep -q '^%!PS' || fail "$job is no PostScript: $(head -c 40 "$job" | tr -cd '[:print:]')"
done
[ "$(sheets "$one")" -eq 8 ] || fail "one up: $(sheets "$one") pages, not 8"
[ "$(sheets "$two")" -eq 4 ] || fail "two up: $(sheets "$two") pages, not 4"
grep -q '^%%Pages: 4' "$two" || fail "two up: the document does not say it has 4 pages"
echo "through the generic PostScript driver: 8 pages one up, 4 sheets two up"
