#!/usr/bin/env bash
# The program's command line without a window and without a display: --help and --version, bad
# options and bad names with their status and message, PDF export with --pages and --settings,
# an existing output replaced whole (keeping its mode) and kept whole when the export fails or is
# interrupted, settings the printer refuses blamed on themselves, names with control characters
# quoted, and relative names in a working directory deeper than any path.
#
# Usage: batch_export.sh PROGRAM
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

run --help
expect 0 "--help"
[[ "$out" == Usage:* ]] || fail "--help does not begin with the usage: $out"
for option in --printer=QUEUE --copies=N --pages=LIST --settings=FILE --quiet --help --version \
  --output=OUT.pdf --print --title=TEXT --landscape --portrait --font=NAME --font-size=POINTS \
  --no-bold --no-italic --margins=LEFT,TOP --header=TEXT --no-header --no-page-numbers --no-wrap \
  --tab-size=N; do
  grep -qe "$option" <<<"$out" || fail "--help does not mention $option"
done
run -V
expect 0 "-V"
[[ "$out" =~ ^folvane\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "-V says: $out"

# Bad command lines: one line naming the fault, then the hint; status 2.
printf 'text\n' >t.txt
printf 'text\n' >self.pdf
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
-o a.pdf --pages=1 t.txt t.txt|--pages picks the pages of one text file
-p - -|Standard input
--settings=nothing.ini -p t.txt|nothing.ini
-o self.pdf self.pdf|is the text file itself
-o ./self.pdf self.pdf|is the text file itself
-o - -o self.pdf a.txt self.pdf|is the text file itself
-o t.txt t.txt|-o takes a PDF file's name (NAME.pdf) or -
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

# The paper: PaperSize from the settings, --paper over it for one run; an unknown name in the
# settings the printer's own with a word, on the command line refused.
paper_of() { pdfinfo "$1" | awk '/^Page size:/ { print $3 "x" $5 }'; }
settings a5.ini PaperSize=A5
run -q --settings=a5.ini -o paper.pdf pages.txt
expect 0 "PaperSize=A5"
[ "$(paper_of paper.pdf)" = "420x595" ] || fail "PaperSize=A5 gave $(paper_of paper.pdf)"
run -q --settings=a5.ini --paper=iso_a4_210x297mm -o paper.pdf pages.txt
[ "$(paper_of paper.pdf)" = "595x842" ] || fail "--paper=iso_a4_210x297mm gave $(paper_of paper.pdf)"
settings elephant.ini PaperSize=Elephant
run --settings=elephant.ini -o paper.pdf pages.txt
expect 0 "an unknown paper in the settings"
[ "$(head -1 <<<"$err")" = "folvane: No paper is called Elephant ($work/run/elephant.ini, [Setup] PaperSize); the printer's own is used." ] ||
  fail "an unknown paper in the settings: $err"
run --settings=a5.ini --paper=Elephant -o refused.pdf pages.txt
expect 2 "an unknown --paper"
[ "$(head -1 <<<"$err")" = "folvane: Invalid value for --paper: 'Elephant' (a paper such as A4, A5, Letter or Legal, or its PWG name such as iso_a5_148x210mm)." ] ||
  fail "an unknown --paper: $err"
[ ! -e refused.pdf ] || fail "a PDF was written on an unknown --paper"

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
left="$(ls -A | grep -v -e '^all.pdf$' -e '^some.pdf$' -e '^paper.pdf$' -e '^a5.ini$' -e '^elephant.ini$' -e '^self.pdf$' -e '^out.pdf$' -e '\.txt$' -e '^my.ini$' -e '^folder$' || true)"
[ -z "$left" ] || fail "files left behind: $left"

# A replaced output keeps the old file's mode (and, for root, its owner).
mkdir "$work/keep" && cd "$work/keep"
printf 'text\n' >t.txt
echo "old output" >private.pdf
chmod 0600 private.pdf
[ "$(id -u)" -ne 0 ] || chown 65534:65534 private.pdf
run -q -o private.pdf t.txt
expect 0 "export over a file of mode 0600"
[ "$(stat -c %a private.pdf)" = 600 ] || fail "the replaced output has mode $(stat -c %a private.pdf)"
[ "$(id -u)" -ne 0 ] || [ "$(stat -c %u:%g private.pdf)" = 65534:65534 ] ||
  fail "root's export took the output from its owner: $(stat -c %u:%g private.pdf)"
[ "$(pages_of private.pdf)" -eq 1 ] || fail "the output of mode 0600 was not replaced"

# A setting the printer cannot use is blamed on that setting, its value and its file, once, with
# status 1 and no output; a --settings that is no regular file says what it is, with status 2.
mkdir "$work/blame" && cd "$work/blame"
printf 'text\n' >t.txt
while IFS='|' read -r edit blamed; do
  settings bad.ini
  sed -i "$edit" bad.ini
  run --settings=bad.ini -o x.pdf t.txt
  expect 1 "settings edited by $edit"
  [ "$err" = "folvane: $work/blame/bad.ini: $blamed" ] || fail "$edit: $err"
  [ ! -e x.pdf ] || fail "$edit: a PDF was written"
  # The program's own settings file is named the same way.
  cp bad.ini "$work/bin/FOLVANE.INI"
  run -o x.pdf t.txt
  expect 1 "FOLVANE.INI edited by $edit"
  [ "$err" = "folvane: $work/bin/FOLVANE.INI: $blamed" ] || fail "FOLVANE.INI, $edit: $err"
  rm "$work/bin/FOLVANE.INI"
done <<'CASES'
s/^Size=11$/Size=5000/|[Font] Size=5000: the printer cannot use this font size (at most 2160 points).
s/^Size=11$/Size=1e308/|[Font] Size=1e308: the printer cannot use this font size (at most 2160 points).
s/^Orientation=1$/Orientation=99999999999/|[Setup] Orientation=99999999999: the printer takes 1 (portrait) or 2 (landscape).
s/^Orientation=1$/Orientation=3/|[Setup] Orientation=3: the printer takes 1 (portrait) or 2 (landscape).
s/^TopBottom=1$/TopBottom=1e9/|[Margins] TopBottom=1e9: the margins are larger than the paper.
s/^TopBottom=1$/TopBottom=1\nBottom=1e9/|[Margins] Bottom=1e9: the margins are larger than the paper.
CASES
mkfifo fifo
ln -s /dev/zero zero
mkdir folder
while IFS='|' read -r name cause; do
  run --settings="$name" -o x.pdf t.txt < <(true)  # standard input a pipe
  expect 2 "--settings=$name"
  full="$name"
  [[ "$name" == /* ]] || full="$work/blame/$name"
  [ "$(head -1 <<<"$err")" = "folvane: Invalid value for --settings: $full: $cause." ] ||
    fail "--settings=$name: $err"
done <<'CASES'
fifo|a pipe, not a regular file
/dev/stdin|a pipe, not a regular file
zero|a device, not a regular file
folder|Is a directory
nothing.ini|No such file or directory
CASES

# A name with a control character cannot break a line or send an escape to the terminal:
# messages, summary lines and the progress line show it quoted as ls --quoting-style=shell-escape
# shows it; other names stay as they are.
mkdir "$work/names" && cd "$work/names"
# quoted NAME: as messages show NAME (ls shows only a name that exists: one is made to ask it).
quoted() {
  if [[ "$1" != *[[:cntrl:]]* ]]; then printf '%s' "$1"; return; fi
  local made=""
  [ -e "$1" ] || { : >"$1"; made=yes; }
  ls --quoting-style=shell-escape -d -- "$1"
  [ -z "$made" ] || rm -f -- "$1"
}
for name in $'new\nline.txt' $'tab\there.txt' $'esc\e[2J.txt' "it's.txt" $'it\'s\n.txt' plain.txt; do
  printf 'text\n' >"$name"
  run -o "$name.pdf" "$name"
  expect 0 "export of $(quoted "$name")"
  [ "$err" = "$(quoted "$name"): 1 page written to $(quoted "$work/names/$name.pdf")" ] ||
    fail "summary of $(quoted "$name"): $err"
  run -o x.pdf "gone-$name"
  expect 1 "a missing $(quoted "$name")"
  [ "$err" = "folvane: $(quoted "$work/names/gone-$name"): No such file or directory" ] ||
    fail "missing $(quoted "$name"): $err"
done
run -o $'no\nsuch/x.pdf' plain.txt
expect 1 "an output in a missing directory"
[ "$err" = "folvane: $work/names/plain.txt: The PDF file cannot be written in $(quoted "$work/names/no"$'\n'"such"): No such file or directory." ] ||
  fail "the missing output directory: $err"
# The progress line, on a terminal of its own (where the system gives one: a bare chroot has no
# pseudo-terminals).
if script -qec true /dev/null >/dev/null 2>&1; then
  name=$'line\nbreak\e[2J.txt'
  seq 1 20000 >"$name"
  progress="$(FOLVANE="$work/bin/folvane" NAME="$name" script -qec '"$FOLVANE" -o tty.pdf "$NAME"' /dev/null)"
  shown="$(quoted "$name")"
  [[ "$progress" == *$'\r'"$shown: page "* ]] || fail "no quoted progress line: $(printf %q "$progress")"
  [[ "${progress//"$shown"/}" != *break* ]] ||
    fail "the name went to the terminal unquoted: $(printf %q "$progress")"
else
  echo "no pseudo-terminal here: the progress line's quoting is not tried"
fi

# A working directory deeper than the longest name the system opens: the text file, -o and
# --settings given relative to it open from it; messages name them in full.
mkdir "$work/deep" && cd "$work/deep"
component="$(printf 'd%.0s' $(seq 1 200))"
while [ "${#PWD}" -le 4096 ]; do mkdir "$component" && cd "$component"; done
settings deep.ini NumberPage=yes
printf 'deep text\n' >deep.txt
run --settings=deep.ini -o deep.pdf deep.txt
expect 0 "export in a deep working directory"
[ "$err" = "deep.txt: 1 page written to $PWD/deep.pdf" ] || fail "deep summary: ${err:0:200}"
[[ "$(page_text deep.pdf 1)" =~ -\ ?1\ ?-.*deep\ text ]] || fail "deep page: $(page_text deep.pdf 1)"
run --settings=deep.ini -o deep.pdf gone.txt
expect 1 "a missing file in a deep working directory"
[ "$err" = "folvane: $PWD/gone.txt: No such file or directory" ] || fail "deep message: ${err:0:200}"
cd "$work/run"
echo "help, version, bad command lines, export with --pages and --settings, output kept whole," \
  "refused settings named, names quoted, a deep working directory"
