#!/usr/bin/env bash
# The window's page shows the header the export prints, through the real program under the tests'
# own X server: with the header `{file} page {page} of {pages}` (line numbers and two columns on),
# the export reads "NAME page N of 3" on every page, and the window's page N looks exactly as it
# looks with that text typed as the header; the count is the whole document's once the window has
# found every page.
#
# Usage: header_in_window.sh PROGRAM. Exits 77 (skipped) without the test X server or the test
# scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
command -v xwd >/dev/null || fail "xwd is not installed"

name="$(unique_name pages.txt)"
{
  for page in 1 2 3; do
    [ "$page" -eq 1 ] || printf '\f'
    for i in $(seq 1 30); do echo "page $page, line $i of the harbour log"; done
  done
} >"$work/$name"
keys=(NumberPage=no LineNumbers=yes Columns=2 Wrap=no)

# The export's header line of each page.
settings_file Header="{file} page {page} of {pages}" "${keys[@]}"
(cd "$work" && "$work/folvane" -q -o export.pdf "$name") || fail "folvane -o failed"
pages="$(pdfinfo "$work/export.pdf" | awk '/^Pages:/ { print $2 }')"
[ "$pages" -eq 3 ] || fail "the export has $pages pages, not 3"
for page in 1 2 3; do
  header="$(pdftotext -f "$page" -l "$page" -layout "$work/export.pdf" - | head -1 | tr -s ' ' | sed 's/^ //; s/ $//')"
  [ "$header" = "$name page $page of 3" ] || fail "the export's page $page has the header '$header'"
done

# shots HEADER PAGE...: the window with HEADER, its picture on each PAGE (reached by PageDown
# from page 1), once its pagination has ended; the window closed again.
shots() {
  local header="$1" at=1 page
  shift
  settings_file Header="$header" "${keys[@]}"
  start_program "$name"
  window="$(window_of "$pid" "^$name — Text Folvane\$" "$work/program.log")"
  sleep 1
  for page in "$@"; do
    while [ "$at" -lt "$page" ]; do
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      xdotool key --clearmodifiers Next
      at=$((at + 1))
    done
    sleep 0.5
    xwd -silent -id "$window" >"$work/$(tr -c 'a-z0-9\n' _ <<<"$header")-$page.xwd"
  done
  close_program
}
shot_of() { echo "$work/$(tr -c 'a-z0-9\n' _ <<<"$1")-$2.xwd"; }

placeholders="{file} page {page} of {pages}"
shots "$placeholders" 1 2
for page in 1 2; do
  typed="$name page $page of 3"
  shots "$typed" "$page"
  cmp -s "$(shot_of "$placeholders" "$page")" "$(shot_of "$typed" "$page")" ||
    fail "the window's page $page does not show the header '$typed'"
done
cmp -s "$(shot_of "$placeholders" 1)" "$(shot_of "$placeholders" 2)" && fail "pages 1 and 2 look alike"
echo "the window's pages 1 and 2 show the headers the export prints: '$name page N of 3'"
