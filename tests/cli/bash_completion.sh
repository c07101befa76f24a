#!/usr/bin/env bash
# The bash completion, run as bash runs it (COMP_WORDS and COMP_CWORD set, the function called,
# COMPREPLY read) in a shell that is not interactive: it offers exactly the options --help names,
# queue names after -P, -d and --printer (from lpstat -e, else from the program's
# --list-printers), paper names after --paper that the program takes, font families after
# --font, PDF files and - after -o, settings files after --settings, and files elsewhere.
# lpstat and fc-list are stand-ins of the test's own, so that no machine's printer or font is
# asked.
#
# Usage: bash_completion.sh PROGRAM COMPLETION_FILE
program="$1" completion="$2"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

mkdir "$work/fake" "$work/no-lpstat"
cat >"$work/fake/lpstat" <<'EOF'
#!/bin/sh
[ "$1" = -e ] || exit 1
printf '%s\n' Office Lab_2 Office/duplex
EOF
cat >"$work/fake/fc-list" <<'EOF'
#!/bin/sh
printf '%s\n' 'DejaVu Sans Mono' 'DejaVu Sans,DejaVu Sans Condensed' 'Liberation Mono' 'DejaVu Sans'
EOF
# A print system that does not answer: lpstat fails, the program's list is the one left.
printf '#!/bin/sh\nexit 1\n' >"$work/no-lpstat/lpstat"
cat >"$work/fake/folvane-lister" <<'EOF'
#!/bin/sh
[ "$1" = --list-printers ] || exit 2
echo 'Office    idle  default, in use  Laser on the second floor'
echo 'Basement  stopped                Old one'
EOF
chmod +x "$work/fake/"* "$work/no-lpstat/lpstat"

# completions WORD...: what the completion offers for the command line WORD... (the last word the
# one being completed), one a line, in its order. FAKE_PATH goes before PATH.
completions() {
  PATH="${FAKE_PATH:-$work/fake}:$PATH" bash -c '
    source "$1" || exit 1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _folvane
    [ "${#COMPREPLY[@]}" -eq 0 ] || printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
# offers WHAT WORDS EXPECTED...: the completion of WORDS (one string, the words separated by "|",
# a "|" at its end for an empty last word) offers exactly EXPECTED, in any order.
offers() {
  local what="$1" words expected
  IFS='|' read -ra words <<<"$2"
  [[ "$2" == *"|" ]] && words+=("")
  shift 2
  expected="$(printf '%s\n' "$@" | sort)"
  got="$(completions folvane "${words[@]}" | sort)"
  [ "$got" = "$expected" ] || fail "$what: offered $(tr '\n' ' ' <<<"$got"), not $(tr '\n' ' ' <<<"$expected")"
}

[ "$(bash -c 'source "$1" && complete -p folvane' _ "$completion")" = "complete -F _folvane folvane" ] ||
  fail "the file does not make _folvane the completion of folvane"

# Every option --help names, and no other.
run --help
expect 0 "--help"
grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' <<<"$out" | tr -d ' ,' | sort -u >"$work/help.options"
completions folvane - | sed 's/=$//' | sort -u >"$work/offered.options"
diff -u "$work/help.options" "$work/offered.options" >"$work/options.diff" ||
  fail "the options of --help (-) and of the completion (+) differ: $(cat "$work/options.diff")"
offers "--pa" "--pa" --pages= --paper= --page-numbers
offers "--no-" "--no-" --no-bold --no-italic --no-header --no-page-numbers --no-wrap --no-line-numbers

# Queues: from lpstat -e, also after "=" (which bash makes a word of its own) and inside one word.
offers "-P" "-P|" Office Lab_2 Office/duplex
offers "-d O" "-d|O" Office Office/duplex
offers "--printer=L" "--printer|=|L" Lab_2
offers "--printer=" "--printer|=" Office Lab_2 Office/duplex
got="$(COMP_WORDBREAKS=' ' completions folvane --printer=La)"
[ "$got" = "--printer=Lab_2" ] || fail "--printer=La as one word: $got"
# Without an answering lpstat, the program's own list names them.
got="$(FAKE_PATH="$work/no-lpstat" completions "$work/fake/folvane-lister" -P "" | sort | tr '\n' ' ')"
[ "$got" = "Basement Office " ] || fail "-P from --list-printers: $got"

# Papers: each one offered is one the program takes.
papers="$(completions folvane --paper "")"
[ "$(wc -l <<<"$papers")" -ge 20 ] || fail "too few papers offered: $papers"
grep -qx A4 <<<"$papers" && grep -qx Letter <<<"$papers" || fail "A4 or Letter not offered: $papers"
offers "--paper=Le" "--paper|=|Le" Legal Letter Ledger
printf 'text\n' >t.txt
for paper in $papers; do
  run -q --paper="$paper" -o paper.pdf t.txt
  expect 0 "--paper=$paper, as completed"
done

# Fonts, quoted as the shell wants them; what was typed may be quoted too.
offers "--font=DejaVu S" "--font|=|DejaVu\\ S" 'DejaVu\ Sans' 'DejaVu\ Sans\ Mono'
offers "--font 'Lib" "--font|'Lib" 'Liberation\ Mono'
# Numbers with a range, and none for values of the user's own.
offers "--tab-size 1" "--tab-size|1" 1 10 11 12 13 14 15 16
offers "--columns" "--columns|" 1 2 3 4
offers "--margins" "--margins|"
offers "--title" "--title|"
offers "-O s" "-O|s" sides=

# Files: PDF files, directories and - after -o; settings files after --settings; any elsewhere.
mkdir files && cd files
mkdir sub
: >a.pdf
: >B.PDF
: >notes.txt
: >my.ini
offers "-o" "-o|" - a.pdf B.PDF sub
offers "--output=" "--output|=" - a.pdf B.PDF sub
offers "--settings" "--settings|" my.ini sub
offers "a file" "-p|" a.pdf B.PDF my.ini notes.txt sub
offers "n" "-o|x.pdf|n" notes.txt
echo "the completion offers every option of --help, queues, papers the program takes, fonts," \
  "numbers and files"
