#!/usr/bin/env bash
# An export made on many threads is the export of one thread, to the byte but for its creation
# date: pages of plain ASCII (which the compressors draw) among pages of other scripts (drawn in
# the order of the pages), a header in a font of its own with the page count, page numbers, form
# feeds, tabs and wrapped lines.
#
# Usage: parallel_export.sh PROGRAM
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

python3 - >mixed.txt <<'TEXT'
for i in range(1, 3001):
    line = "line %d of the harbour log, the tide at %d cm" % (i, i * 7 % 400)
    if i % 97 == 0:
        line += " caf\u00e9 \u6771\u4eac \u0645\u0631\u062d\u0628\u0627 \u03ba\u03cc\u03c3\u03bc\u03b5"
    if i % 50 == 0:
        line = "\t" + line + " and on" * 30
    if i % 400 == 0:
        line += "\f"
    print(line)
TEXT
settings s.ini 'Header={file} page {page} of {pages}' NumberPage=yes Wrap=yes

for threads in 1 3 16; do
  FOLVANE_THREADS=$threads run -q --settings=s.ini -o "out-$threads.pdf" mixed.txt
  expect 0 "the export on $threads threads"
  # The date is the only thing allowed to differ.
  python3 -c 'import re, sys; sys.stdout.buffer.write(re.sub(rb"/CreationDate \(D:[^)]*\)", b"", open(sys.argv[1], "rb").read()))' \
    "out-$threads.pdf" >"dateless-$threads.pdf"
done
pages="$(pages_of out-1.pdf)"
[ "$pages" -gt 40 ] || fail "only $pages pages"
for threads in 3 16; do
  cmp -s dateless-1.pdf "dateless-$threads.pdf" ||
    fail "the export on $threads threads differs from the export on one"
done
if command -v qpdf >/dev/null; then
  qpdf --check out-16.pdf >/dev/null || fail "qpdf finds faults in the export on 16 threads"
fi
# The pages are where they belong: the header's count, a line of other scripts, the last line.
grep -q "mixed.txt page 1 of $pages" <<<"$(page_text out-16.pdf 1)" || fail "page 1: $(page_text out-16.pdf 1)"
all="$(pdftotext out-16.pdf -)"
grep -q "line 2910 of the harbour log.*café 東 *京" <<<"$all" ||
  fail "line 2910 is not there as it was written"
grep -q "line 3000 of the harbour log" <<<"$(page_text out-16.pdf "$pages")" ||
  fail "the last page: $(page_text out-16.pdf "$pages")"
echo "ok"
