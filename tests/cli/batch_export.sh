#!/usr/bin/env bash
# The program's command line without a window and without a display: --help and --version, bad
# options and bad names with their status and message, PDF export with --pages and --settings,
# an existing output replaced whole and kept whole when the export fails or is interrupted.
#
# Usage: batch_export.sh PROGRAM
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run --help
expect 0 "--help"
[[ "$out" == Usage:* ]] || fail "--help does not begin with the usage: $out"
for option in --printer=QUEUE --copies=N --pages=LIST --settings=FILE --quiet --help --version \
  --output=OUT.pdf --print; do
  grep -qe "$option" <<<"$out" || fail "--help does not mention $option"
done
run -V
expect 0 "-V"
[[ "$out" =~ ^folvane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "-V says: $out"

# Bad command lines: one line naming the fault, then the hint; status 2.
printf 'text\n' >t.txt
while IFS='|' read -r args names; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  expect 2 "folvane $args"
  [ "$(sed -n 2p <<<"$err")" = "Try 'folvane --help'." ] || fail "folvane $args: no hint: $err"
  grep -q -- "$names" <<<"$(head -1 <<<"$err")" || fail "folvane $args: \"$names\" not named: $err"
done <<'CASES'
--frob t.txt|frob
-n 0 t.txt|--copies
--copies=1000 t.txt|--copies
--pages=3-1 t.txt|--pages
--pages= t.txt|--pages
-o|'-o'
-o a.pdf t.txt t.txt|one text file
-p|No text file
--settings=nothing.ini -p t.txt|nothing.ini
-o t.txt t.txt|is the text file itself
-o ./t.txt t.txt|is the text file itself
CASES

# Files that cannot be printed: named with their full path, status 1.
mkdir folder
for name in missing.txt folder; do
  run -o x.pdf "$name"
  expect 1 "a bad text file $name"
  grep -q "^folvane: $work/run/$name: " <<<"$err" || fail "$name is not named in full: $err"
  [ ! -e x.pdf ] || fail "a PDF was written for $name"
done

# Three pages by form feeds; page numbers and a header from --settings; --pages picks 2 and 3,
# which keep their own numbers.
settings my.ini NumberPage=yes Header="Batch header"
printf 'page one\n\fpage two\n\fpage three\n' >pages.txt
run -q --settings=my.ini -o all.pdf pages.txt
expect 0 "export"
[ -z "$err" ] || fail "-q still said: $err"
[ "$(pages_of all.pdf)" -eq 3 ] || fail "$(pages_of all.pdf) pages exported, not 3"
[[ "$(page_text all.pdf 1)" =~ Batch\ header.*-\ ?1\ ?-.*page\ one ]] ||
  fail "page 1 reads: $(page_text all.pdf 1)"
run --settings my.ini --pages 2- -o some.pdf pages.txt
expect 0 "export with --pages"
[ "$(pages_of some.pdf)" -eq 2 ] || fail "$(pages_of some.pdf) pages for --pages 2-"
[[ "$(page_text some.pdf 1)" =~ -\ ?2\ ?-.*page\ two ]] || fail "first page: $(page_text some.pdf 1)"
[[ "$(page_text some.pdf 2)" =~ -\ ?3\ ?-.*page\ three ]] || fail "second page: $(page_text some.pdf 2)"
[ "$err" = "pages.txt: 2 pages written to $work/run/some.pdf" ] || fail "summary: $err"
run --settings my.ini --pages 7 -o none.pdf pages.txt
expect 1 "--pages beyond the text"
[ ! -e none.pdf ] || fail "a PDF was written for pages that are not there"
# The batch run never writes a settings file.
[ ! -e "$work/bin/FOLVANE.INI" ] || fail "the batch run wrote the program's settings file"
cmp -s my.ini <(settings /dev/stdout NumberPage=yes Header="Batch header") || fail "my.ini changed"

# The paper: PaperSize from the settings, --paper over it for one run, an unknown name the
# printer's own with a word.
paper_of() { pdfinfo "$1" | awk '/^Page size:/ { print $3 "x" $5 }'; }
settings a5.ini PaperSize=A5
run -q --settings=a5.ini -o paper.pdf pages.txt
expect 0 "PaperSize=A5"
[ "$(paper_of paper.pdf)" = "420x595" ] || fail "PaperSize=A5 gave $(paper_of paper.pdf)"
run -q --settings=a5.ini --paper=iso_a4_210x297mm -o paper.pdf pages.txt
[ "$(paper_of paper.pdf)" = "595x842" ] || fail "--paper=iso_a4_210x297mm gave $(paper_of paper.pdf)"
run --settings=a5.ini --paper=Elephant -o paper.pdf pages.txt
expect 0 "an unknown paper"
grep -q "No paper is called Elephant" <<<"$err" || fail "an unknown paper is not named: $err"

# An existing output is replaced whole...
echo "old output" >out.pdf
run -o out.pdf pages.txt
expect 0 "export over an existing file"
[ "$(pages_of out.pdf)" -eq 3 ] || fail "the existing output was not replaced"
# ... and kept whole when the export fails (a file size limit stops the write) ...
echo "old output" >out.pdf
seq -f 'line %.0f of a text longer than the limit' 1 20000 >long.txt
status=0
(trap '' XFSZ; ulimit -f 64; exec "$work/bin/folvane" -o out.pdf long.txt) 2>"$work/stderr" || status=$?
err="$(grep -v '^QStandardPaths:' "$work/stderr" || true)"
expect 1 "an export over the file size limit"
grep -q "out.pdf" <<<"$err" || fail "the failed export does not name its file: $err"
[ "$(cat out.pdf)" = "old output" ] || fail "the failed export changed the old output"
# ... or interrupted (SIGINT in the middle of the job).
seq -f 'line %.0f of a long text that keeps the job busy' 1 3000000 >big.txt
interrupt -o out.pdf big.txt
expect 130 "SIGINT during an export"
[ "$(cat out.pdf)" = "old output" ] || fail "the interrupted export changed the old output"
left="$(ls -A | grep -v -e '^all.pdf$' -e '^some.pdf$' -e '^paper.pdf$' -e '^a5.ini$' -e '^out.pdf$' -e '\.txt$' -e '^my.ini$' -e '^folder$' || true)"
[ -z "$left" ] || fail "files left behind: $left"
echo "help, version, bad command lines, export with --pages and --settings, output kept whole"
