#!/usr/bin/env bash
# The real program's window in the user's language, on the test X server where there is one:
# started under LANG=it_IT.UTF-8, de_DE.UTF-8 and fr_FR.UTF-8 (no translation: English), its
# controls' captions, accessible names and tooltips, as it writes them for FOLVANE_ACCESS_DUMP
# once loaded, are Italian, German and English; --help and a refused command line in Italian too.
#
# Usage: window_languages.sh PROGRAM TRANSLATIONS_DIR
set -euo pipefail
program="$1" translations="$(cd "$2" && pwd)"
fail() { echo "FAILED: $*" >&2; exit 1; }
work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The program keeps its settings beside itself: a copy of its own, on a text file of its own.
cp "$program" "$work/folvane"
printf 'one\ntwo\n' >"$work/text.txt"
mkdir -m 0700 "$work/runtime"
# The program's environment: only LANG names the language. The window is shown on the test X
# server where there is one, else Qt draws it without a display.
if [ -n "${FOLVANE_TEST_DISPLAY:-}" ]; then
  screen=(DISPLAY="$FOLVANE_TEST_DISPLAY" QT_QPA_PLATFORM=xcb)
else
  screen=(QT_QPA_PLATFORM=offscreen)
fi
run_env=(env -u LC_ALL -u LC_MESSAGES -u LANGUAGE FOLVANE_TRANSLATIONS="$translations"
  XDG_RUNTIME_DIR="$work/runtime" "${screen[@]}"
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent/folvane-tests-have-no-bus")

# window_texts LANG: the window's texts under LANG, in $work/dump.
window_texts() {
  rm -f "$work/dump" "$work/FOLVANE.INI"
  (cd "$work" && exec "${run_env[@]}" LANG="$1" FOLVANE_ACCESS_DUMP="$work/dump" ./folvane \
    text.txt) >"$work/program.log" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/dump" ] && break
    kill -0 "$pid" 2>/dev/null || fail "under $1 the program ended: $(cat "$work/program.log")"
    sleep 0.1
  done
  [ -s "$work/dump" ] || fail "under $1 the window wrote no texts"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

# Each case: the language, then lines as the dump has them (class, name, caption, tooltip; the
# description left off), tab-separated.
check() {
  local lang="$1" line
  window_texts "$lang"
  cut -f1-4 "$work/dump" >"$work/shown"
  while IFS= read -r line; do
    [ -z "$line" ] && continue
    grep -qxF "$line" "$work/shown" ||
      fail "under $lang the window has no '$line' in: $(cat "$work/shown")"
  done
}

tab=$'\t'
check it_IT.UTF-8 <<EOF
QPushButton${tab}Stampa${tab}&Stampa${tab}Stampa (Alt+S, Ctrl+P)
QPushButton${tab}Chiudi${tab}Chiudi${tab}Chiudi (Esc)
QPushButton${tab}Imposta stampante${tab}&Imposta stampante${tab}Imposta stampante (Alt+I)
QPushButton${tab}Carattere...${tab}&Carattere...${tab}Carattere... (Alt+C)
QCheckBox${tab}Intestazione${tab}I&ntestazione${tab}Intestazione (Alt+N)
QCheckBox${tab}Numero Pagina${tab}Numero &Pagina${tab}Numero Pagina (Alt+P)
QLabel${tab}${tab}Pa&gina${tab}
QRadioButton${tab}40 percento${tab}40${tab}
QRadioButton${tab}Adatta alla pagina${tab}Pagina${tab}Adatta alla pagina (Ctrl+0)
EOF
check de_DE.UTF-8 <<EOF
QPushButton${tab}Drucken${tab}&Drucken${tab}Drucken (Alt+D, Strg+P)
QPushButton${tab}Schließen${tab}Schließen${tab}Schließen (Esc)
QCheckBox${tab}Umbruch${tab}&Umbruch${tab}Umbruch (Alt+U)
QRadioButton${tab}100 Prozent${tab}100${tab}
EOF
check fr_FR.UTF-8 <<EOF
QPushButton${tab}Print${tab}&Print${tab}Print (Alt+P, Ctrl+P)
QCheckBox${tab}Wrap Lines${tab}&Wrap Lines${tab}Wrap Lines (Alt+W)
QLabel${tab}${tab}Pa&ge${tab}
QRadioButton${tab}60 per cent${tab}60${tab}
EOF

# The command line in Italian: the help and a refusal with its value in place.
"${run_env[@]}" LANG=it_IT.UTF-8 "$work/folvane" --help >"$work/help"
[ "$(head -1 "$work/help")" = "Uso:" ] || fail "--help in Italian begins: $(head -1 "$work/help")"
status=0
(cd "$work" && "${run_env[@]}" LANG=it_IT.UTF-8 ./folvane --tab-size=40 -o out.pdf in.txt) \
  2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a bad --tab-size under Italian ends with $status"
[ "$(cat "$work/err")" = "folvane: Valore non valido per --tab-size: '40' (da 1 a 16).
Provare 'folvane --help'." ] || fail "a bad --tab-size under Italian says: $(cat "$work/err")"
echo "the window speaks Italian and German, English without a translation; the command line Italian"
