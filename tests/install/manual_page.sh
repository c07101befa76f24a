#!/usr/bin/env bash
# The manual page renders without a warning from groff or man, has the usual sections, has an
# entry for exactly the options the program's --help names, lists exactly the settings README's
# table lists (each key under its section), and names the program's version.
#
# Usage: manual_page.sh PAGE PROGRAM README VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need groff man

page="$1" program="$2" readme="$3" version="$4"
unconfigured "$page"

MANROFFSEQ='' groff -ww -z -man "$page" 2>"$work/groff.err" || fail "groff failed: $(cat "$work/groff.err")"
[ ! -s "$work/groff.err" ] || fail "groff warns: $(cat "$work/groff.err")"
# Wide lines, so that no name is hyphenated.
MANWIDTH=250 MANPAGER=cat man -l "$page" >"$work/page.txt" 2>"$work/man.err" ||
  fail "man -l failed: $(cat "$work/man.err")"
[ ! -s "$work/man.err" ] || fail "man -l warns: $(cat "$work/man.err")"

for section in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS FILES "THE SETTINGS FILE" "EXIT STATUS" \
    "SEE ALSO"; do
  grep -qx "$section" "$work/page.txt" || fail "no section $section"
done

# The options: those the usage names, short and long, and those of the entries of OPTIONS (lines
# of options alone, such as "-o, --output=OUT.pdf").
"$program" --help >"$work/help.txt" || fail "$program --help failed"
grep -oE '(^|[ ,])--?[A-Za-z][A-Za-z-]*' "$work/help.txt" | tr -d ' ,' | sort -u >"$work/help.options"
[ "$(wc -l <"$work/help.options")" -ge 10 ] || fail "too few options in --help: $(cat "$work/help.options")"
awk '/^[A-Z]/ { on = ($0 == "OPTIONS"); next } on' "$work/page.txt" |
  grep -E '^ {7}--?[A-Za-z][^ ]*(, --?[A-Za-z][^ ]*)*$' | tr ',' '\n' | sed 's/^ *//; s/=.*//' |
  sort -u >"$work/page.options"
diff -u "$work/help.options" "$work/page.options" >"$work/options.diff" ||
  fail "the options of --help (-) and of OPTIONS (+) differ: $(cat "$work/options.diff")"

# The settings as Section.Key: README's table rows, and the tags of the entries under each [Section]
# subheading of THE SETTINGS FILE.
grep -E '^\| `[A-Za-z]+` \| `' "$readme" | awk -F'|' '{
    section = $2; gsub(/[` ]/, "", section)
    keys = $3; gsub(/[`,]/, " ", keys)
    n = split(keys, key, " ")
    for (i = 1; i <= n; i++) print section "." key[i]
  }' | sort >"$work/readme.keys"
[ "$(wc -l <"$work/readme.keys")" -ge 10 ] || fail "no settings table in $readme"
awk '/^\.SH/ { on = /THE SETTINGS FILE/; next }
  on && /^\.SS / { section = $2; next }
  on && tag && section ~ /^\[/ {
    line = $0; sub(/^\.[A-Z]+ /, "", line); gsub(/"[^"]*"/, " ", line)
    n = split(line, key, " ")
    for (i = 1; i <= n; i++) print substr(section, 2, length(section) - 2) "." key[i]
  }
  { tag = /^\.TP/ }' "$page" | sort >"$work/page.keys"
diff -u "$work/readme.keys" "$work/page.keys" >"$work/keys.diff" ||
  fail "the settings of README (-) and of the manual page (+) differ: $(cat "$work/keys.diff")"

tail -1 "$work/page.txt" | grep -qw "folvane $version" || fail "the footer does not name version $version"
echo "$page renders cleanly; $(wc -l <"$work/help.options") options, $(wc -l <"$work/page.keys") settings"
