#!/usr/bin/env bash
# The real program under the tests' own X server prints a text with tabs and a form feed: read
# back with the positions pdftotext gives each word, its columns stand at multiples of eight
# character widths from the left margin, and the form feed has begun a second page.
#
# Usage: print_tabs_and_form_feeds.sh PROGRAM. Exits 77 (skipped) without the test X server or
# the test scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

name="$(unique_name tabs.txt)"
printf 'c0\tc8\tc16\n12345678\tc16\nab\tc8\t\tc24\n\fnext\tc8\n' >"$work/$name"
settings_file Header= NumberPage=no TabSize=8 Wrap=no

start_program "$name"
press_print
wait_job "$name"
close_program

# Each word: its page, its left edge and its text.
words="$work/words.txt"
pdftotext -bbox "$job" - | awk '
  /<page / { page++ }
  /<word / {
    match($0, /xMin="[0-9.]+"/); x = substr($0, RSTART + 6, RLENGTH - 7)
    match($0, /xMax="[0-9.]+"/); right = substr($0, RSTART + 6, RLENGTH - 7)
    text = $0; sub(/.*">/, "", text); sub(/<\/word>.*/, "", text)
    print page, x, right, text
  }' >"$words"
[ -s "$words" ] || fail "pdftotext found no words in $job"

# One character's width, from the first word (two characters), and the left margin.
read -r _ left right _ < <(grep ' c0$' "$words")
width="$(awk -v l="$left" -v r="$right" 'BEGIN { print (r - l) / 2 }')"
column_at() {  # column_at WORD COLUMN
  local x
  x="$(awk -v w="$1" '$4 == w { print $2; exit }' "$words")"
  [ -n "$x" ] || fail "no word $1 printed"
  awk -v x="$x" -v l="$left" -v w="$width" -v c="$2" \
    'BEGIN { d = x - (l + c * w); if (d < -0.5 || d > 0.5) exit 1 }' ||
    fail "$1 printed at $x, not at column $2 ($left + $2 x $width)"
}
column_at c8 8
column_at 12345678 0
column_at c24 24
[ "$(grep -c ' c16$' "$words")" -eq 2 ] || fail "c16 is not printed twice at column 16"
while read -r page x _ text; do
  if [ "$text" = c16 ]; then
    awk -v x="$x" -v l="$left" -v w="$width" 'BEGIN { d = x - (l + 16 * w); exit (d < -0.5 || d > 0.5) }' ||
      fail "c16 printed at $x, not at column 16"
  fi
done <"$words"

# The form feed: "next" begins page 2, everything before it is on page 1.
[ "$(awk '$4 == "next" { print $1 }' "$words")" = 2 ] || fail "the text after the form feed is not on page 2"
[ "$(awk '$1 == 2' "$words" | wc -l)" -eq 2 ] || fail "page 2 holds more than the line after the form feed"
[ "$(awk '{ print $1 }' "$words" | sort -u | wc -l)" -eq 2 ] || fail "not two pages"
echo "tab columns and the form feed's page break printed as laid out"
