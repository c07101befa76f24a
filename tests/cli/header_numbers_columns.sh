#!/usr/bin/env bash
# A header that says what the page is, line numbers and columns, through the real program's
# export: `{file} page {page} of {pages}` read back on every page (the count exact from the first
# page on, also for a part of the pages and for a UTF-16 text, which is read twice), other words
# and braces as typed; line numbers right-aligned before the text and the text in two columns,
# checked by the positions pdftotext -bbox gives; the options over the settings' keys, and bad
# values refused.
#
# Usage: header_numbers_columns.sh PROGRAM
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# words PDF PAGE: "xMin yMin xMax word" for each word of the page, in the order pdftotext gives.
words() {
  pdftotext -f "$2" -l "$2" -bbox "$1" - |
    sed -n 's/.*<word xMin="\([0-9.]*\)" yMin="\([0-9.]*\)" xMax="\([0-9.]*\)" yMax="[0-9.]*">\(.*\)<\/word>/\1 \2 \3 \4/p'
}

run --help
for option in --line-numbers --no-line-numbers --columns=N '{file}' '{path}' '{page}' '{pages}' \
  '{date}' '{time}' '{modified}'; do
  grep -qF -- "$option" <<<"$out" || fail "--help does not mention $option"
done

# The header on every page, the count exact from page 1 on.
settings head.ini Header="{file} page {page} of {pages}"
printf 'page one\n\fpage two\n\fpage three\n' >pages.txt
run -q --settings=head.ini -o head.pdf pages.txt
expect 0 "export with a header of placeholders"
[ "$(pages_of head.pdf)" -eq 3 ] || fail "$(pages_of head.pdf) pages, not 3"
for page in 1 2 3; do
  [[ "$(page_text head.pdf "$page")" == "pages.txt page $page of 3 "* ]] ||
    fail "page $page reads: $(page_text head.pdf "$page")"
done
# Some of the pages: the count is the document's.
run -q --settings=head.ini --pages=2- -o part.pdf pages.txt
expect 0 "export of pages 2-"
[[ "$(page_text part.pdf 1)" == "pages.txt page 2 of 3 "* ]] || fail "--pages 2-: $(page_text part.pdf 1)"
# A UTF-16 text is decoded alike in the pass that counts and in the one that draws.
printf '\xff\xfe' >utf16.txt
printf 'caf\xc3\xa9 one\n\fcaf\xc3\xa9 two\n' | iconv -f UTF-8 -t UTF-16LE >>utf16.txt
run -q --settings=head.ini -o utf16.pdf utf16.txt
expect 0 "export of a UTF-16 text"
[ "$(page_text utf16.pdf 1)" = "utf16.txt page 1 of 2 café one" ] || fail "UTF-16 page 1: $(page_text utf16.pdf 1)"
[ "$(page_text utf16.pdf 2)" = "utf16.txt page 2 of 2 café two" ] || fail "UTF-16 page 2: $(page_text utf16.pdf 2)"
# Other words and braces as typed; the path, the date and the modification time filled in.
settings typed.ini Header='Costs {in} 100% $n {{page}} {path}'
run -q --settings=typed.ini -o typed.pdf pages.txt
[[ "$(page_text typed.pdf 1)" == "Costs {in} 100% \$n {1} $work/run/pages.txt "* ]] ||
  fail "typed: $(page_text typed.pdf 1)"
touch -d '2021-03-04 05:06:07' pages.txt
settings dates.ini Header='{modified} / {date}'
run -q --settings=dates.ini -o dates.pdf pages.txt
# LC_ALL=C: the C locale's short formats.
[[ "$(page_text dates.pdf 1)" == "4 Mar 2021 05:06:07 / "*" $(date +%Y) "* ]] ||
  fail "dates: $(page_text dates.pdf 1)"

# Line numbers and two columns: each number right-aligned in six digits before its line, the
# text after it, the second column going on with the next line at the first column's top.
seq -f 'text%.0f' 1 150 >lines.txt
settings plain.ini
run -q --settings=plain.ini --line-numbers --columns=2 -o columns.pdf lines.txt
expect 0 "export with line numbers in two columns"
words columns.pdf 1 >"$work/words"
# Each line: a number, then its text. Column by column, every number ends where the column's first
# ends, every text begins where its first begins, one blank after the six digits of the number
# column; the second column lies as far right of the first for both; it begins at the first's top
# with the next line. Prints the lines a column holds, or what is wrong.
checked="$(awk '
  function near(a, b) { return a - b < 0.1 && b - a < 0.1 }
  NR % 2 == 1 { nx = $1; ny = $2; nend = $3; number = $4; next }
  {
    if ($4 != "text" number) { print "line " number " reads " $4; exit }
    if (!near($2, ny)) { print "number " number " and its text are not on one line"; exit }
    if (number == 1) {
      tx[1] = $1; end[1] = nend; top = ny; columns = 1
      char = (nend - nx) / length(number)
      if (!near(($1 - (nend - 6 * char)) / char, 7)) { print "the text begins at " $1 " after a number ending at " nend; exit }
    } else if (!near($1, tx[columns])) {
      if (columns == 2) { print "text" number " stands at " $1; exit }
      columns = 2; tx[2] = $1; end[2] = nend
      if (!near(ny, top)) { print "column 2 begins at " ny ", not " top; exit }
      if (number != per_column + 1) { print "column 2 begins with line " number " after " per_column; exit }
      if (!near(tx[2] - tx[1], end[2] - end[1]) || tx[2] - tx[1] < 200) { print "column 2 stands at " tx[2]; exit }
    }
    if (!near(nend, end[columns])) { print "number " number " ends at " nend ", not " end[columns]; exit }
    if (columns == 1) per_column = number
  }
  END { if (columns == 2) print per_column; else if (columns == 1) print "no second column" }' "$work/words")"
[[ "$checked" =~ ^[0-9]+$ ]] || fail "line numbers in two columns: $checked"
per_column="$checked"
# The page count is the lines over both columns of the pages.
pages="$(pages_of columns.pdf)"
[ "$pages" -eq $(((150 + 2 * per_column - 1) / (2 * per_column))) ] ||
  fail "$pages pages for 150 lines of $per_column a column"

# The keys give the same; the options win over them for one run.
settings keys.ini LineNumbers=yes Columns=2
run -q --settings=keys.ini -o keys.pdf lines.txt
expect 0 "export by the keys"
diff <(words keys.pdf 1) "$work/words" >/dev/null || fail "LineNumbers=yes Columns=2 differ from the options"
run -q --settings=keys.ini --no-line-numbers --columns=1 -o plain.pdf lines.txt
expect 0 "export with --no-line-numbers --columns=1"
[ "$(words plain.pdf 1 | head -1 | cut -d' ' -f4)" = "text1" ] || fail "--no-line-numbers numbers the lines"
[ "$(words plain.pdf 1 | cut -d' ' -f1 | sort -u | wc -l)" -eq 1 ] || fail "--columns=1 gives more columns"
run -q --settings=keys.ini --line-numbers --no-line-numbers -o last.pdf lines.txt
[ "$(words last.pdf 1 | head -1 | cut -d' ' -f4)" = "text1" ] || fail "the last of the two options does not count"
settings three.ini Columns=3
run -q --settings=three.ini -o three.pdf lines.txt
[ "$(words three.pdf 1 | cut -d' ' -f1 | sort -u | wc -l)" -eq 3 ] || fail "Columns=3 gives $(words three.pdf 1 | cut -d' ' -f1 | sort -u | wc -l) columns"
# A wrapped line's continuation has no number.
settings wrap.ini Wrap=yes LineNumbers=yes Columns=2
{ echo short; printf 'long%.0s ' $(seq 1 40); echo; echo after; } >wrap.txt
run -q --settings=wrap.ini -o wrap.pdf wrap.txt
numbers="$(words wrap.pdf 1 | cut -d' ' -f4 | grep -E '^[0-9]+$' | tr '\n' ' ')"
[ "$numbers" = "1 2 3 " ] || fail "the numbers of a wrapped line: $numbers"
[ "$(words wrap.pdf 1 | grep -c ' long$')" -eq 40 ] || fail "the wrapped line lost words"

# Bad values and options for the window alone: status 2, the option named.
while IFS='|' read -r args named; do
  read -ra argv <<<"$args"
  run "${argv[@]}"
  expect 2 "folvane $args"
  grep -qe "$named" <<<"$(head -1 <<<"$err")" || fail "folvane $args: \"$named\" not named: $err"
done <<'CASES'
--columns=0 -o x.pdf lines.txt|--columns
--columns=5 -o x.pdf lines.txt|--columns
--columns=two -o x.pdf lines.txt|--columns
--columns -o x.pdf lines.txt|columns
--columns=2 lines.txt|--columns
--no-line-numbers lines.txt|--no-line-numbers
CASES
[ ! -e x.pdf ] || fail "a PDF was written for a bad value"
echo "header placeholders on every page, line numbers and two columns by position, options and keys"
