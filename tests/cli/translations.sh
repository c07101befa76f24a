#!/usr/bin/env bash
# The translations: every text of the sources has a finished translation in each .ts file (lupdate
# over the sources adds nothing and leaves nothing unfinished), and the program speaks the user's
# language: Italian and German under LANG, LANGUAGE before LANG, English for a language without a
# translation and for a text without one.
#
# Usage: translations.sh PROGRAM LUPDATE SOURCE_DIR
set -euo pipefail
program="$1" lupdate="$2" source_dir="$3"
fail() { echo "FAILED: $*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for ts in "$source_dir"/translations/folvane_*.ts; do
  name="$(basename "$ts")"
  cp "$ts" "$work/$name"
  # As the build's folvane_lupdate target runs it.
  (cd "$source_dir/src" && find . -name '*.cpp' -o -name '*.h') | sed "s|^\.|$source_dir/src|" \
    >"$work/sources"
  "$lupdate" -silent -no-obsolete -locations none -tr-function-alias translate+=Tr \
    "@$work/sources" -ts "$work/$name" >"$work/lupdate.log" 2>&1 ||
    fail "lupdate on $name: $(cat "$work/lupdate.log")"
  grep -q '<message>' "$work/$name" || fail "$name holds no text"
  unfinished="$(grep -c 'type="unfinished"' "$work/$name" || true)"
  [ "$unfinished" -eq 0 ] || fail "$name: $unfinished texts without a translation: $(grep -B3 'type="unfinished"' "$work/$name" | sed -n 's/.*<source>\(.*\)/\1/p' | head -5)"
  cmp -s "$ts" "$work/$name" || fail "$name is not what lupdate makes of the sources (run the folvane_lupdate target): $(diff "$ts" "$work/$name" | head -20)"
done

# The program's own language, by the environment. Its translations are found from the program's
# directory, so it runs where it was built.
first_line() {
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE "$@" "$program" --help >"$work/help"
  head -1 "$work/help"
}
while IFS='|' read -r environment want; do
  read -ra vars <<<"$environment"
  got="$(first_line "${vars[@]}")"
  [ "$got" = "$want" ] || fail "--help under $environment begins '$got', not '$want'"
done <<'CASES'
LANG=it_IT.UTF-8|Uso:
LANG=de_DE.UTF-8|Aufruf:
LANG=de_AT.UTF-8|Aufruf:
LANG=fr_FR.UTF-8|Usage:
LANG=C.UTF-8|Usage:
LANG=fr_FR.UTF-8 LANGUAGE=it:de|Uso:
LANG=it_IT.UTF-8 LC_MESSAGES=de_DE.UTF-8|Aufruf:
LANG=it_IT.UTF-8 LC_ALL=de_DE.UTF-8|Aufruf:
CASES
env -u LC_ALL -u LANGUAGE LANG=it_IT.UTF-8 "$program" --help >"$work/help"
grep -q '^Il file delle impostazioni: ' "$work/help" ||
  fail "the settings file's line is not in Italian"
# A refused command line, in the user's language with its values in place; the status stays.
status=0
env -u LC_ALL -u LANGUAGE LANG=de_DE.UTF-8 "$program" --tab-size=40 -o out.pdf in.txt \
  2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a bad --tab-size under German ends with $status"
[ "$(cat "$work/err")" = "folvane: Ungültiger Wert für --tab-size: '40' (1 bis 16).
Siehe 'folvane --help'." ] || fail "a bad --tab-size under German says: $(cat "$work/err")"

# The desktop's own texts of the program, in each language it has.
for lang in $(ls "$source_dir"/translations/folvane_*.ts | sed 's/.*folvane_\(.*\)\.ts/\1/'); do
  for key in Name GenericName Comment Keywords; do
    grep -q "^$key\[$lang\]=" "$source_dir/data/io.github.folvane.TextFolvane.desktop" ||
      fail "the desktop entry has no $key[$lang]"
  done
  for tag in name summary; do
    grep -q "<$tag xml:lang=\"$lang\">" "$source_dir/data/io.github.folvane.TextFolvane.metainfo.xml.in" ||
      fail "the metainfo has no $tag in $lang"
  done
done
echo "every text translated in $(ls "$source_dir"/translations/*.ts | wc -l) languages; --help follows the locale"
