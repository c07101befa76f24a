#!/usr/bin/env bash
# The real program under the tests' own X server: started on a copy of the sample file with a
# settings file of its own, Print pressed through its access key (Alt+P), the job's document
# looked for in the test queue's output and read page by page, then the window closed with Esc.
#
# Usage: print_from_window.sh PROGRAM SAMPLE. Exits 77 (skipped) without the test X server or
# the test scheduler, which scripts/test starts.
program="$1"
sample="$2"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

name="$(unique_name harbour_log.txt)"
cp "$sample" "$work/$name"
settings_file Header="Harbour works" HeaderSize=11 NumberPage=yes

start_program "$name"
press_print
wait_job "$name"

# Every page carries the header and its number; the body holds the sample's lines in order.
text="$work/job.txt"
pdftotext -layout "$job" "$text" || fail "pdftotext cannot read $job"
pages="$(tr -cd '\f' <"$text" | wc -c)"
[ "$pages" -ge 2 ] || fail "$pages page(s) printed, the sample fills more"
for ((page = 1; page <= pages; page++)); do
  page_text="$(awk -v p="$page" 'BEGIN { RS = "\f" } NR == p' "$text")"
  grep -q "Harbour works" <<<"$page_text" || fail "page $page has no header"
  grep -Eq -- "- *$page *-" <<<"$page_text" || fail "page $page has no number"
done
# A line reaching past the paper's edge is cut there: a printed line is the sample's line or, for
# a long one, the start of it.
tidy() { tr '\t\f' ' \n' | sed -e 's/^ *//' -e 's/ *$//' -e 's/  */ /g' | grep -v '^$' || true; }
mapfile -t body < <(tidy <"$text" | grep -v "Harbour works" | grep -Ev -- '^- *[0-9]+ *-$' || true)
mapfile -t expected < <(tr -d '\r' <"$sample" | tidy)
[ "${#body[@]}" -eq "${#expected[@]}" ] ||
  fail "${#body[@]} lines printed for the sample's ${#expected[@]}"
for ((i = 0; i < ${#expected[@]}; i++)); do
  got="${body[i]}" want="${expected[i]}"
  [ "$got" = "$want" ] && continue
  [[ "$want" == "$got"* && ${#got} -ge 60 ]] || fail "line $((i + 1)): printed \"$got\", not \"$want\""
done

close_program
grep -q '^Zoom=' "$work/FOLVANE.INI" || fail "the close handling did not write the zoom"
echo "printed $pages pages of $name from the window"
