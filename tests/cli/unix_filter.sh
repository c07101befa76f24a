#!/usr/bin/env bash
# The program as a filter of the shell, through the real executable: standard input by a pipe,
# by a redirect and by the FILE -, named stdin (or --title) in messages, the header and the PDF's
# title; -o - into a pipe, a closed pipe and a full disk (status 1 and one line, never a death
# by SIGPIPE) and refused on a terminal; -o names that are no PDF file's refused; several files
# in one PDF, each laid out as it would be alone; the run's own layout options, each alone and
# all together, over the settings file, which stays as it was; bad values refused naming the
# option and the value; end signals heard while standard input or standard output keeps the
# program waiting. With the test scheduler (scripts/test starts it), standard input and --title
# printed as jobs of that name.
#
# Usage: unix_filter.sh PROGRAM
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
F="$work/bin/folvane"

# The program's own settings file, which the runs read and never write.
settings "$work/bin/FOLVANE.INI"
cp "$work/bin/FOLVANE.INI" "$work/settings.kept"
printf 'page one\n\fpage two\n' >two.txt
printf 'alpha\n' >a.txt
printf 'beta one\n\fbeta two\n' >b.txt
mkfifo fifo

# sh_run COMMAND: the shell command line (the program is $F, @ the working directory), its status
# and standard error (lines joined by " // ") in `status` and `err`.
sh_run() {
  status=0
  eval "${1//@/$PWD}" 2>"$work/stderr" || status=$?
  err="$(sed 's/^/ \/\/ /' "$work/stderr" | tr -d '\n' | sed 's/^ \/\/ //')"
}
# texts_of PDF: the text of each page, blanks squeezed, joined by " ## ".
texts_of() {
  local page out=""
  for page in $(seq 1 "$(pdfinfo "$1" | awk '/^Pages:/ { print $2 }')"); do
    out+="${out:+ ## }$(page_text "$1" "$page")"
  done
  printf '%s' "$out"
}
title_of() { pdfinfo "$1" | sed -n 's/^Title: *//p'; }
before="$(ls)"

# The table: COMMAND ^ STATUS ^ STANDARD ERROR ^ FILE WRITTEN (- for none) ^ ITS PAGES' TEXTS ^
# ITS TITLE. In the texts and messages @ is the working directory.
while IFS='^' read -r command want message written texts title; do
  [ -n "$command" ] || continue
  [ "$written" = - ] || rm -f "$written"
  sh_run "$command"
  [ "$status" -eq "$want" ] || fail "$command: status $status, not $want: $err"
  [ "$err" = "${message//@/$PWD}" ] || fail "$command: stderr: $err"
  if [ "$written" = - ]; then
    [ "$(ls)" = "$before" ] || fail "$command wrote: $(comm -13 <(echo "$before") <(ls) | tr '\n' ' ')"
    continue
  fi
  [ -f "$written" ] || fail "$command: no $written"
  [ "$(texts_of "$written")" = "${texts//@/$PWD}" ] || fail "$command: pages: $(texts_of "$written")"
  [ "$(title_of "$written")" = "$title" ] || fail "$command: title $(title_of "$written")"
  rm -f "$written"
done <<'TABLE'
printf 'page one\n\fpage two\n' | $F -o pipe.pdf --header='{file} {page}/{pages}'^0^stdin: 2 pages written to @/pipe.pdf^pipe.pdf^stdin 1/2 page one ## stdin 2/2 page two^stdin
$F -o redirect.pdf --header='{file} {path}' <two.txt^0^stdin: 2 pages written to @/redirect.pdf^redirect.pdf^stdin stdin page one ## stdin stdin page two^stdin
cat two.txt | $F -o dash.pdf - --header='{file}'^0^stdin: 2 pages written to @/dash.pdf^dash.pdf^stdin page one ## stdin page two^stdin
$F -o titled.pdf --title='Monthly report' --header='{file} / {path}' - <two.txt^0^Monthly report: 2 pages written to @/titled.pdf^titled.pdf^Monthly report / Monthly report page one ## Monthly report / Monthly report page two^Monthly report
$F -o named.pdf --title=Report --header='{file} {path}' two.txt^0^Report: 2 pages written to @/named.pdf^named.pdf^Report @/two.txt page one ## Report @/two.txt page two^Report
$F -o - two.txt | cat >piped.pdf^0^two.txt: 2 pages written to standard output^piped.pdf^page one ## page two^two.txt
cat two.txt | $F -q -o - | cat >through.pdf^0^^through.pdf^page one ## page two^stdin
$F -o - --title=T two.txt >redirected.pdf^0^T: 2 pages written to standard output^redirected.pdf^page one ## page two^T
$F -o - two.txt >/dev/full^1^folvane: @/two.txt: The PDF cannot be written to standard output: No space left on device.^-^^
$F -o ab.pdf --header='{file} {page}/{pages}' a.txt b.txt^0^a.txt: 1 page written to @/ab.pdf // b.txt: 2 pages written to @/ab.pdf^ab.pdf^a.txt 1/1 alpha ## b.txt 1/2 beta one ## b.txt 2/2 beta two^a.txt, b.txt
$F -o mix.pdf --header='{file} {page}/{pages}' b.txt - a.txt <two.txt^0^b.txt: 2 pages written to @/mix.pdf // stdin: 2 pages written to @/mix.pdf // a.txt: 1 page written to @/mix.pdf^mix.pdf^b.txt 1/2 beta one ## b.txt 2/2 beta two ## stdin 1/2 page one ## stdin 2/2 page two ## a.txt 1/1 alpha^b.txt, stdin, a.txt
$F -o - a.txt b.txt | cat >ab-piped.pdf^0^a.txt: 1 page written to standard output // b.txt: 2 pages written to standard output^ab-piped.pdf^alpha ## beta one ## beta two^a.txt, b.txt
$F -o UPPER.PDF a.txt^0^a.txt: 1 page written to @/UPPER.PDF^UPPER.PDF^alpha^a.txt
$F -o gone.pdf a.txt missing.txt b.txt^1^folvane: @/missing.txt: No such file or directory^-^^
printf 'a\0b' | $F -o bin.pdf^1^folvane: stdin: this looks like a binary file, not text.^-^^
$F -o dir.pdf <.^1^folvane: stdin: Is a directory^-^^
TMPDIR=@/no-such-dir XDG_RUNTIME_DIR= $F -o tmp.pdf <two.txt^1^folvane: stdin: cannot be copied into @/no-such-dir: No such file or directory.^-^^
$F -o x.ps a.txt^2^folvane: -o takes a PDF file's name (NAME.pdf) or -; printer options go with --option // Try 'folvane --help'.^-^^
$F -o sides=two-sided-long-edge a.txt^2^folvane: -o takes a PDF file's name (NAME.pdf) or -; printer options go with --option // Try 'folvane --help'.^-^^
$F -o ./sides=one-sided a.txt^2^folvane: -o takes a PDF file's name (NAME.pdf) or -; printer options go with --option // Try 'folvane --help'.^-^^
$F -o out a.txt^2^folvane: -o takes a PDF file's name (NAME.pdf) or -; printer options go with --option // Try 'folvane --help'.^-^^
$F -o out.pdf.txt a.txt^2^folvane: -o takes a PDF file's name (NAME.pdf) or -; printer options go with --option // Try 'folvane --help'.^-^^
$F --output= a.txt^2^folvane: -o takes a PDF file's name (NAME.pdf) or -; printer options go with --option // Try 'folvane --help'.^-^^
$F -o p.pdf --pages=1 a.txt b.txt^2^folvane: --pages picks the pages of one text file; -o was given 2. // Try 'folvane --help'.^-^^
$F -o t.pdf --title=T a.txt b.txt^2^folvane: --title names one text file; 2 were given. // Try 'folvane --help'.^-^^
$F -o t.pdf - a.txt - <two.txt^2^folvane: Standard input (-) is read once; it was given 2 times. // Try 'folvane --help'.^-^^
TABLE
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "left in the runtime directory: $(ls -A "$XDG_RUNTIME_DIR")"

# A closed pipe: its reader is gone before the PDF is written. The write fails (EPIPE), the run
# says so in one line and ends with status 1, not by SIGPIPE.
exec 3<>fifo 4>fifo
exec 3<&-
sh_run '$F -o - two.txt >&4'
exec 4>&-
[ "$status" -eq 1 ] || fail "-o - into a closed pipe: status $status: $err"
[ "$err" = "folvane: $PWD/two.txt: The PDF cannot be written to standard output: Broken pipe." ] ||
  fail "-o - into a closed pipe: $err"

# On a terminal: no implied standard input, and no PDF to it (where the system gives one).
if script -qec true /dev/null >/dev/null 2>&1; then
  while IFS='|' read -r args said; do
    status=0
    F="$F" ARGS="$args" script -qec '$F $ARGS; echo "status $?"' /dev/null </dev/null >"$work/tty" 2>&1 || true
    tr -d '\r' <"$work/tty" >"$work/tty.lines"
    grep -qx "status 2" "$work/tty.lines" || fail "folvane $args on a terminal: $(cat "$work/tty.lines")"
    grep -qxF "folvane: $said" "$work/tty.lines" || fail "folvane $args on a terminal says: $(cat "$work/tty.lines")"
  done <<'CASES'
-o tty.pdf|No text file given, and standard input is a terminal.
-p -q|No text file given, and standard input is a terminal.
-o - a.txt|-o - writes the PDF to standard output, which is a terminal: redirect it (-o - >NAME.pdf) or pipe it on.
CASES
  [ ! -e tty.pdf ] || fail "a PDF was written from a terminal"
else
  echo "no pseudo-terminal here: the terminal's refusals are not tried"
fi

# A long pipe: the same pages as the same text from a file, and nothing left behind.
seq -f 'line %.0f of a text that comes through a pipe' 1 200000 >long.txt
run -q --header='{page}/{pages}' -o from-file.pdf long.txt
expect 0 "the long text from a file"
sh_run "seq -f 'line %.0f of a text that comes through a pipe' 1 200000 | \$F -q --header='{page}/{pages}' -o from-pipe.pdf"
[ "$status" -eq 0 ] || fail "the long pipe: status $status: $err"
pages="$(pdfinfo from-pipe.pdf | awk '/^Pages:/ { print $2 }')"
[ "$pages" -gt 100 ] && [ "$pages" = "$(pdfinfo from-file.pdf | awk '/^Pages:/ { print $2 }')" ] ||
  fail "the long pipe gave $pages pages, the file $(pdfinfo from-file.pdf | awk '/^Pages:/ { print $2 }')"
[ "$(page_text from-pipe.pdf "$pages")" = "$(page_text from-file.pdf "$pages")" ] ||
  fail "the last page of the pipe: $(page_text from-pipe.pdf "$pages")"
[[ "$(page_text from-pipe.pdf "$pages")" == "$pages/$pages "*"line 200000 of"* ]] ||
  fail "the last page: $(page_text from-pipe.pdf "$pages")"
[ -z "$(ls -A "$XDG_RUNTIME_DIR")" ] || fail "left in the runtime directory: $(ls -A "$XDG_RUNTIME_DIR")"

# End signals while the program waits: for standard input that does not come, and for a reader
# of standard output that does not read (its PDF larger than a pipe holds). The wait is ended,
# the run ends by the signal; a watchdog kills what hangs.
ends_by() {
  local signal="$1" want="$2" pid="$3" watchdog
  kill -"$signal" "$pid"
  (sleep 20 && kill -KILL "$pid" 2>/dev/null) &
  watchdog=$!
  status=0
  wait "$pid" || status=$?
  kill "$watchdog" 2>/dev/null || true
  [ "$status" -eq "$want" ] || fail "$4: status $status after SIG$signal, not $want"
}
sleep 60 >fifo &
sleeper=$!
"$F" -o waiting.pdf <fifo 2>/dev/null &
pid=$!
sleep 0.5
ends_by INT 130 "$pid" "SIGINT while standard input gives nothing"
kill "$sleeper" 2>/dev/null || true
wait "$sleeper" 2>/dev/null || true
[ ! -e waiting.pdf ] || fail "a PDF was written when standard input was interrupted"
exec 3<>fifo  # a reader that never reads
"$F" -o - long.txt >fifo 2>/dev/null &
pid=$!
# Until the program sleeps on its output: its processor time stops growing.
for _ in $(seq 1 600); do
  a="$(awk '{ print $14 + $15 }' "/proc/$pid/stat")"
  sleep 0.2
  b="$(awk '{ print $14 + $15 }' "/proc/$pid/stat")"
  [ "$a" = "$b" ] && break
done
ends_by TERM 143 "$pid" "SIGTERM while standard output takes nothing"
exec 3<&-

# The run's own layout, each option alone. The settings give Courier New 11, margins 2 and 1 cm,
# portrait, no header, no page numbers, tab stops every 8 columns, no wrapping; settings files of
# the test's own give the opposite, which the options turn back.
{
  printf 'a\tb\n'
  printf 'w%d ' $(seq 1 60)
  printf '\n'
  seq -f 'line %.0f' 1 120
} >lay.txt
words() {
  pdftotext -f 1 -l 1 -bbox "$1" - |
    sed -n 's/.*<word xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="[0-9.]*" yMax="[0-9.]*">\(.*\)<\/word>/\1 \2 \3/p'
}
x_of() { words "$1" | awk -v w="$2" '$3 == w { print $1; exit }'; }
size_of() { pdfinfo "$1" | awk '/^Page size:/ { print $3 "x" $5 }'; }
fonts_of() { pdffonts "$1" | awk 'NR > 2 { sub(/^[A-Z]+\+/, "", $1); print $1 }' | sort -u | tr '\n' ' '; }
pages_in() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
# near A B: the two numbers are within a hundredth of a point.
near() { awk -v a="$1" -v b="$2" 'BEGIN { exit !((a - b) < 0.02 && (b - a) < 0.02) }'; }
export_as() {
  local out="$1"
  shift
  run -q "$@" -o "$out" lay.txt
  expect 0 "folvane $*"
}
export_as base.pdf
base_size="$(size_of base.pdf)" base_pages="$(pages_in base.pdf)"
base_w="${base_size%x*}" base_h="${base_size#*x}"
[ "$base_w" -lt "$base_h" ] || fail "the settings give portrait, the page is $base_size"
settings landscape.ini
sed -i 's/^Orientation=1$/Orientation=2/' landscape.ini
settings bold.ini
sed -i 's/^Bold=no$/Bold=yes/; s/^Italic=no$/Italic=yes/' bold.ini
settings switched.ini Header=From the settings NumberPage=yes Wrap=yes TabSize=2
[[ "$(page_text base.pdf 1)" == "a b w1 w2 "* ]] || fail "the base page: $(page_text base.pdf 1)"

export_as landscape.pdf --landscape
[ "$(size_of landscape.pdf)" = "${base_h}x${base_w}" ] || fail "--landscape: $(size_of landscape.pdf)"
export_as portrait.pdf --settings=landscape.ini --portrait
[ "$(size_of portrait.pdf)" = "$base_size" ] || fail "--portrait over Orientation=2: $(size_of portrait.pdf)"
export_as font.pdf --font="Liberation Serif"
[ "$(fonts_of font.pdf)" = "Liberation-Serif-Regular " ] || fail "--font: $(fonts_of font.pdf)"
export_as size.pdf --font-size=22
[ "$(pages_in size.pdf)" -gt "$base_pages" ] || fail "--font-size=22: $(pages_in size.pdf) pages"
export_as size-comma.pdf --font-size=22,0
cmp -s <(texts_of size.pdf) <(texts_of size-comma.pdf) || fail "--font-size=22,0 differs from 22"
export_as bold.pdf --bold
[ "$(fonts_of bold.pdf)" = "Liberation-Mono-Bold " ] || fail "--bold: $(fonts_of bold.pdf)"
export_as italic.pdf --italic
[ "$(fonts_of italic.pdf)" = "Liberation-Mono-Italic " ] || fail "--italic: $(fonts_of italic.pdf)"
export_as plain.pdf --settings=bold.ini --no-bold --no-italic
[ "$(fonts_of plain.pdf)" = "Liberation-Mono-Regular " ] || fail "--no-bold --no-italic: $(fonts_of plain.pdf)"
# Margins: 2 cm more on the left moves the text right by 2 cm (56.69 points); the decimal comma
# reads as the dot.
export_as margins.pdf --margins=4,3
near "$(awk -v a="$(x_of margins.pdf a)" -v b="$(x_of base.pdf a)" 'BEGIN { print a - b }')" 56.69 ||
  fail "--margins=4,3 moves the text from $(x_of base.pdf a) to $(x_of margins.pdf a)"
lines_on_first() { page_text "$1" 1 | grep -o 'line [0-9]*' | wc -l; }
[ "$(lines_on_first margins.pdf)" -lt "$(lines_on_first base.pdf)" ] ||
  fail "--margins=4,3: no fewer lines a page ($(lines_on_first margins.pdf))"
export_as margins-dot.pdf --margins=2.5,1.5,2,1
export_as margins-comma.pdf --margins='2,5;1,5;2;1'
[ "$(words margins-dot.pdf)" = "$(words margins-comma.pdf)" ] || fail "--margins=2,5;1,5;2;1 differs from 2.5,1.5,2,1"
near "$(awk -v a="$(x_of margins-dot.pdf a)" -v b="$(x_of base.pdf a)" 'BEGIN { print a - b }')" 14.17 ||
  fail "--margins=2.5,... puts the text at $(x_of margins-dot.pdf a)"
# The right margin: wrapped lines break earlier.
export_as wide-right.pdf --wrap --margins=2,1,8,1
export_as narrow-right.pdf --wrap --margins=2,1
[ "$(words wide-right.pdf | awk '$3 ~ /^w[0-9]+$/ { print $2 }' | sort -u | wc -l)" -gt \
  "$(words narrow-right.pdf | awk '$3 ~ /^w[0-9]+$/ { print $2 }' | sort -u | wc -l)" ] ||
  fail "a right margin of 8 cm does not wrap the long line on more lines"
export_as header.pdf --header='Head of {file}'
[[ "$(page_text header.pdf 1)" == "Head of lay.txt a b "* ]] || fail "--header: $(page_text header.pdf 1)"
export_as numbers.pdf --page-numbers
[[ "$(page_text numbers.pdf 2)" =~ ^-\ ?2\ ?-\ line ]] || fail "--page-numbers: $(page_text numbers.pdf 2)"
export_as wrap.pdf --wrap
[ "$(words wrap.pdf | grep -c ' w[0-9]*$')" -eq 60 ] || fail "--wrap lost words"
[ "$(words base.pdf | grep -c ' w[0-9]*$')" -lt 60 ] || fail "without --wrap the long line is not cut"
export_as switched.pdf --settings=switched.ini --no-header --no-page-numbers --no-wrap --tab-size=8
[ "$(texts_of switched.pdf)" = "$(texts_of base.pdf)" ] ||
  fail "--no-header --no-page-numbers --no-wrap --tab-size=8 over the settings: $(page_text switched.pdf 1)"
# Tab stops every 4 columns: b stands half as far from a as with 8.
export_as tabs.pdf --tab-size=4
near "$(awk -v t="$(x_of tabs.pdf b)" -v b="$(x_of base.pdf b)" -v a="$(x_of base.pdf a)" \
  'BEGIN { print (b - a) / (t - a) }')" 2 || fail "--tab-size=4 puts b at $(x_of tabs.pdf b)"
export_as a5.pdf --paper=A5
[ "$(size_of a5.pdf)" = "420x595" ] || fail "--paper=A5: $(size_of a5.pdf)"
export_as numbered.pdf --line-numbers --columns=2
[ "$(words numbered.pdf | head -1 | cut -d' ' -f3)" = 1 ] || fail "--line-numbers: $(words numbered.pdf | head -1)"

# All of them together.
export_as together.pdf --landscape --font="Liberation Serif" --font-size=9 --bold --italic \
  --margins=1,1 --header='{file} {page}/{pages}' --page-numbers --wrap --tab-size=4 --paper=A5
[ "$(size_of together.pdf)" = "595x420" ] || fail "together: $(size_of together.pdf)"
# The body in the font asked for (the header line has its own style).
[[ " $(fonts_of together.pdf)" == *" Liberation-Serif-Bold-Italic "* ]] ||
  fail "together: $(fonts_of together.pdf)"
pages="$(pages_in together.pdf)"
[[ "$(page_text together.pdf 1)" =~ ^lay\.txt\ 1/$pages\ -\ ?1\ ?-\ a\ b\ w1\ w2 ]] ||
  fail "together, page 1: $(page_text together.pdf 1)"
[ "$(words together.pdf | grep -c ' w[0-9]*$')" -eq 60 ] || fail "together: the long line lost words"

# Bad values: status 2, the option and the value named, nothing written.
rm -f -- *.pdf
before="$(ls)"
while IFS='|' read -r args said; do
  read -ra argv <<<"$args"
  run "${argv[@]}" -o bad.pdf lay.txt
  expect 2 "folvane $args"
  [ "$(head -1 <<<"$err")" = "folvane: $said" ] || fail "folvane $args: $err"
  [ "$(ls)" = "$before" ] || fail "folvane $args wrote a file"
done <<'CASES'
--font-size=3|Invalid value for --font-size: '3' (4 to 2160 points, such as 9.5).
--font-size=nine|Invalid value for --font-size: 'nine' (4 to 2160 points, such as 9.5).
--font-size=2000|Invalid value for --font-size: '2000' (not one line of it fits on the page).
--margins=1,5,2|Invalid value for --margins: '1,5,2' (LEFT,TOP or LEFT,TOP,RIGHT,BOTTOM in cm from 0 to 100, such as 2,1.5; with decimal commas, semicolons between them: 2;1,5).
--margins=-1,1|Invalid value for --margins: '-1,1' (LEFT,TOP or LEFT,TOP,RIGHT,BOTTOM in cm from 0 to 100, such as 2,1.5; with decimal commas, semicolons between them: 2;1,5).
--margins=two,one|Invalid value for --margins: 'two,one' (LEFT,TOP or LEFT,TOP,RIGHT,BOTTOM in cm from 0 to 100, such as 2,1.5; with decimal commas, semicolons between them: 2;1,5).
--tab-size=0|Invalid value for --tab-size: '0' (1 to 16).
--tab-size=17|Invalid value for --tab-size: '17' (1 to 16).
--columns=5|Invalid value for --columns: '5' (1 to 4).
--paper=Elephant|Invalid value for --paper: 'Elephant' (a paper such as A4, A5, Letter or Legal, or its PWG name such as iso_a5_148x210mm).
--font=|Invalid value for --font: an empty name.
--title=|Invalid value for --title: an empty text.
CASES
# Margins beyond the paper and a font the system does not have are known once the printer is.
run --margins=50,1 -o bad.pdf lay.txt
expect 2 "--margins=50,1"
[[ "$(head -1 <<<"$err")" =~ ^folvane:\ Invalid\ value\ for\ --margins:\ \'50,1\'\ \(they\ leave\ no\ room\ on\ the\ paper,\ whose\ printable\ area\ is\ [0-9.]+\ by\ [0-9.]+\ cm\)\.$ ]] ||
  fail "--margins=50,1: $err"
run --margins=1,0,1,40 -o bad.pdf lay.txt
expect 2 "--margins=1,0,1,40"
grep -q "^folvane: Invalid value for --margins: '1,0,1,40' (they leave no room" <<<"$err" ||
  fail "--margins=1,0,1,40: $err"
run --font='Folvane No Such Face' -o bad.pdf lay.txt
expect 2 "--font=Folvane No Such Face"
[[ "$(head -1 <<<"$err")" =~ ^folvane:\ Invalid\ value\ for\ --font:\ \'Folvane\ No\ Such\ Face\'\ \(the\ system\ has\ no\ such\ font\;\ it\ would\ give\ .+\ instead\)\.$ ]] ||
  fail "--font=Folvane No Such Face: $err"
stand_in="$(sed -n "s/.*it would give \(.*\) instead).*/\1/p" <<<"$err")"
fc-list : family | tr ',' '\n' | grep -qxF "$stand_in" || fail "the stand-in $stand_in is no family of the system's"
[ "$(ls)" = "$before" ] || fail "a refused layout wrote a file"
cmp -s "$work/bin/FOLVANE.INI" "$work/settings.kept" || fail "a run changed the settings file"

[ -n "${FOLVANE_TEST_CUPS_OUTPUT:-}" ] && [ -n "${CUPS_SERVER:-}" ] ||
  skip "printing standard input needs the test CUPS scheduler: run scripts/test"
tag="$(basename "$work")" other="$FOLVANE_TEST_CUPS_OTHER"
# job N: the kept files of job N, waited for up to ten seconds.
job() {
  for _ in $(seq 1 100); do
    [ -f "$FOLVANE_TEST_CUPS_OUTPUT/job-$1.title" ] && [ -f "$FOLVANE_TEST_CUPS_OUTPUT/job-$1" ] &&
      { echo "$FOLVANE_TEST_CUPS_OUTPUT/job-$1"; return 0; }
    sleep 0.1
  done
  return 1
}
while IFS='|' read -r args title text; do
  read -ra argv <<<"$args"
  status=0
  printf '%s\n' "$text" | "$F" -d "$other" "${argv[@]}" 2>"$work/stderr" || status=$?
  err="$(cat "$work/stderr")"
  [ "$status" -eq 0 ] || fail "printing standard input with $args: status $status: $err"
  [[ "$err" =~ ^${title//./\\.}:\ 1\ page\ to\ queue\ $other\ \(job\ ([0-9]+)\)$ ]] ||
    fail "printing standard input with $args: $err"
  kept="$(job "${BASH_REMATCH[1]}")" || fail "no job ${BASH_REMATCH[1]}"
  [ "$(cat "$kept.title")" = "$title" ] || fail "$args: the job is titled $(cat "$kept.title")"
  [[ "$(pdftotext "$kept" -)" == *"$text"* ]] || fail "$args: the job holds $(pdftotext "$kept" -)"
done <<CASES
-p|stdin|piped $tag
-p -|stdin|dashed $tag
--title=$tag.report|$tag.report|titled $tag
-p --landscape --header={file}|stdin|landscape $tag
CASES
# The job's pages are the landscape pages laid out (the queue turns them onto its paper).
landscape_size="$(pdfinfo "$kept" | awk '/^Page size:/ { print ($3 > $5) ? "wide" : "tall" }')"
[ "$landscape_size" = wide ] || fail "--landscape printed $(pdfinfo "$kept" | grep '^Page size')"
[[ "$(pdftotext "$kept" -)" == *"stdin"* ]] || fail "the printed header does not name stdin"
echo "standard input and output as a filter's, refused names, several files in one PDF, the run's" \
  "own layout alone and together, bad values, end signals while waiting, and printed jobs"
