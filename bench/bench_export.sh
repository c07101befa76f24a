#!/usr/bin/env bash
# Times `folvane -q -o OUT.pdf` (on every core, and pinned to one with `taskset -c 0`) against
# enscript (with ps2pdf, and alone), paps, CUPS's own texttopdf (what `lp file.txt` runs) and a2ps
# on the inputs it generates: 200,000 lines of prose (about 9.4 MB), 20,000 lines of mixed
# scripts (accents, combining marks, Arabic, Hebrew, CJK, emoji, math letters above U+FFFF, which
# only our program and paps draw as text), 20 MB of mixed-script text (Latin with accents, Greek,
# Cyrillic, CJK, Arabic, tabs), 20 MB of ASCII prose and a 100 MB log. Each command runs
# BENCH_RUNS times (3 unless set); the table keeps the best wall time and the highest peak RSS
# that GNU time saw, with the output's size and page count and our ratios to each peer. The
# ratios the targets name close the run: ours to `enscript -B` on the 200,000 lines and the log,
# one core to every core, and on the 20 MB of mixed scripts ours to paps and to our own 20 MB of
# ASCII. Last, a one-page export from start to exit, beside `enscript -B` of the same page and
# `/bin/true`: the best of BENCH_PAGE_RUNS runs (20 unless set), in ms by the shell's own clock.
#
#   bench/bench_export.sh [PROGRAM]     PROGRAM defaults to build/src/folvane
#   BENCH_RUNS=1 bench/bench_export.sh  one run of each command
#   BENCH_INPUTS="mixed20 ascii20" bench/bench_export.sh
#                                       only those inputs (of lines, mixed, mixed20, ascii20, log,
#                                       page: the one-page export)
#   BENCH_DIR=DIR bench/bench_export.sh the inputs and outputs in DIR instead of build/
#
# One round of all the commands takes about ten minutes, most of it ps2pdf and paps on the log;
# paps needs some 6 GB of memory there.
#
# MB are 10^6 bytes. A pipeline is timed whole through `bash -c`; its peak is that of its largest
# single process (bash, enscript, gs), not their sum: GNU time reports ru_maxrss of the shell,
# which Linux takes as the largest of the shell and every descendant that was waited for.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/common.sh"
ensure_packages "${FOLVANE_BENCH_PACKAGES[@]}"

program="${1:-$FOLVANE_ROOT/build/src/folvane}"
[ -x "$program" ] || { echo "No program at $program: build it first, or name one." >&2; exit 2; }
program="$(realpath -- "$program")"
runs="${BENCH_RUNS:-3}"
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "BENCH_RUNS must be a whole number above 0." >&2; exit 2; }
page_runs="${BENCH_PAGE_RUNS:-20}"
[[ "$page_runs" =~ ^[1-9][0-9]*$ ]] ||
  { echo "BENCH_PAGE_RUNS must be a whole number above 0." >&2; exit 2; }

# The inputs and outputs come to about 1 GB: under build/ (or BENCH_DIR), on the disk, rather
# than a /tmp that may be in memory and skew the peaks.
parent="${BENCH_DIR:-$FOLVANE_ROOT/build}"
[ -d "$parent" ] || parent="${TMPDIR:-/tmp}"
work="$(mktemp -d "$parent/bench-export.XXXXXX")"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Our layout: Courier New 11 pt, margins of 2 at the sides and 1 at top and bottom, portrait, no
# header, no page numbers, no wrapping.
printf '%s\n' '[Margins]' 'LeftRight=2' 'TopBottom=1' '[Font]' 'Name=Courier New' 'Size=11' \
  'Bold=no' 'Italic=no' '[Setup]' 'Orientation=1' 'Header=' 'NumberPage=no' 'TabSize=8' \
  'Wrap=no' >"$work/settings.ini"

# The inputs come from a fixed seed, so that every run on every machine times the same text; the
# lines are cut from one stream made up front, which makes 100 MB in a few seconds.
echo "Generating the inputs in $work ..."
python3 - "$work/lines.txt" "$work/log.txt" "$work/mixed.txt" "$work/mixed20.txt" \
  "$work/ascii20.txt" <<'EOF'
import random, sys

rng = random.Random(1729)
words = """the of and to in is that for it as with was on be by this are at from or an have not
which but they all were can there one has more when will their been if would about into some
other what time them only could these two may then first any like over new after also made
page line margin printer paper font header column report number letter file text table copy
office morning evening window program setting value order account customer price invoice total
summer winter river station market street garden kitchen teacher student library museum""".split()

def prose(n):
    out = []
    while n > 0:
        s = [rng.choice(words) for _ in range(rng.randint(4, 16))]
        s[0] = s[0].capitalize()
        if len(s) > 7 and rng.random() < 0.4:
            s[len(s) // 2] += ","
        out.append(" ".join(s) + rng.choice("....?!"))
        n -= len(out[-1]) + 1
    return " ".join(out)

def log_stream(n):
    out = []
    while n > 0:
        r = rng.random()
        if r < 0.25:
            t = "id=%d" % rng.randrange(100000)
        elif r < 0.35:
            t = "%dms" % rng.randrange(2000)
        elif r < 0.45:
            t = "/api/v%d/%s/%d" % (rng.randint(1, 3), rng.choice(words), rng.randrange(1000))
        elif r < 0.5:
            t = "status=%d" % rng.choice((200, 200, 200, 201, 204, 301, 404, 500, 503))
        else:
            t = rng.choice(words)
        out.append(t)
        n -= len(t) + 1
    return " ".join(out)

def starts(stream):
    return [i + 1 for i, c in enumerate(stream[:-200]) if c == " "]

def slice_at(stream, at, n):
    o = at[rng.randrange(len(at))]
    s = stream[o:o + n]
    return s[:-1] + "." if s.endswith(" ") else s

# 200,000 lines of 20 to 72 characters, 47 bytes a line on average with the LF.
text = prose(2_000_000)
at = starts(text)
with open(sys.argv[1], "w") as f:
    f.write("".join(slice_at(text, at, rng.randint(20, 72)) + "\n" for _ in range(200_000)))

# 20,000 lines of three to eight words of one script each, the scripts in turn; from a seed of
# their own, so that the other inputs stay as they were.
mixed = random.Random(1730)
scripts = [
    words[:40],
    "café déjà naïve Ångström über façade crème brûlée señor smörgåsbord".split(),
    ["e\u0301te", "a\u0308nder", "o\u0302\u0323", "n\u0303o", "u\u0308ber"],
    "مرحبا بالعالم كتاب مدرسة سلام".split(),
    "שלום עולם ספר בית מים".split(),
    "日本語 文章 東京 漢字 かな 中文 한국어".split(),
    ["\U0001F389", "\U0001F680", "\U0001F600", "\u2764\uFE0F", "\U0001F44D"],
    ["\U0001D400\U0001D401", "\U0001D402", "\U0001D41A\U0001D41B"],
]
with open(sys.argv[3], "w", encoding="utf-8") as f:
    f.write("".join(" ".join(mixed.choice(scripts[i % len(scripts)])
                             for _ in range(mixed.randint(3, 8))) + "\n" for i in range(20_000)))

# 20,000,000 bytes of lines of three to eight words of one script each, the scripts in turn,
# every third line after a tab; from a seed of its own.
big = random.Random(1731)
scripts20 = [
    "café déjà naïve Ångström über façade crème brûlée señor smörgåsbord".split(),
    "καλημέρα ήλιος κόσμε θάλασσα βιβλίο".split(),
    "привет мир солнце море книга".split(),
    "日本語 文章 東京 漢字 中文 한국어".split(),
    "مرحبا بالعالم كتاب مدرسة سلام".split(),
    words[:40],
]
with open(sys.argv[4], "w", encoding="utf-8") as f:
    left, i, chunk = 20_000_000, 0, []
    while True:
        line = ("\t" if i % 3 == 0 else "") + " ".join(
            big.choice(scripts20[i % len(scripts20)]) for _ in range(big.randint(3, 8))) + "\n"
        size = len(line.encode("utf-8"))
        if size > left:
            break
        chunk.append(line)
        left -= size
        i += 1
    f.write("".join(chunk) + "." * (left - 1) + "\n" if left > 1 else "".join(chunk))

# 20,000,000 bytes of ASCII prose in lines of 20 to 72 characters, from the prose above and a
# seed of their own.
prose20 = random.Random(1732)
with open(sys.argv[5], "w") as f:
    left, chunk = 20_000_000, []
    while left > 73:
        o, n = at[prose20.randrange(len(at))], prose20.randint(20, 72)
        line = text[o:o + n]
        line = (line[:-1] + "." if line.endswith(" ") else line) + "\n"
        chunk.append(line)
        left -= len(line)
    f.write("".join(chunk) + "." * (left - 1) + "\n")

# Log lines of 20 to 120 characters, "HH:MM:SS.mmm LEVEL message", 100,000,000 bytes in all: the
# last two lines share what is left, each within the bounds.
levels = ("INFO ",) * 6 + ("DEBUG",) * 2 + ("WARN ", "ERROR")
text = log_stream(2_000_000)
at = starts(text)
ms, left = 8 * 3600 * 1000, 100_000_000

def log_line(n):
    global ms
    ms += rng.randrange(40)
    h, m, s = ms // 3600000 % 24, ms // 60000 % 60, ms // 1000 % 60
    return "%02d:%02d:%02d.%03d %s %s\n" % (h, m, s, ms % 1000, rng.choice(levels),
                                            slice_at(text, at, n - 19))

with open(sys.argv[2], "w") as f:
    chunk = []
    while left > 242:
        n = rng.randint(20, 120)
        chunk.append(log_line(n))
        left -= n + 1
        if len(chunk) == 100_000:
            f.write("".join(chunk))
            chunk = []
    half = left // 2
    chunk += [log_line(half - 1), log_line(left - half - 1)]
    f.write("".join(chunk))
EOF

mb() { awk -v b="$1" 'BEGIN { printf "%.2f", b / 1e6 }'; }
# Ratios under 0.1 keep a third decimal, so a small one does not read as 0.00.
ratio() {
  awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) printf "-"; else printf (a / b < 0.1 ? "%.3f" : "%.2f"), a / b }'
}

# The rows of the current input's table.
names=() secs=() peaks=() sizes=() pages=()

# measure NAME OUT COMMAND...: runs COMMAND $runs times and adds a row: the best wall time, the
# highest peak RSS, the size and page count of OUT. Returns 1, with COMMAND's stderr shown, when
# it fails.
measure() {
  local name="$1" out="$2" i e k best="" peak=0 n
  shift 2
  echo "  $name ..."
  for ((i = 0; i < runs; i++)); do
    rm -f "$out"
    if ! /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/stderr"; then
      echo "$name failed ($(head -n 1 "$work/time")):" >&2
      sed 's/^/    /' "$work/stderr" >&2
      return 1
    fi
    read -r e k < <(tail -n 1 "$work/time")
    if [ -z "$best" ] || awk -v a="$e" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$e"; fi
    if [ "$k" -gt "$peak" ]; then peak="$k"; fi
  done
  if [[ "$out" == *.pdf ]]; then
    n="$(pdfinfo "$out" | awk '/^Pages:/ { print $2 }')"
  else
    n="$(LC_ALL=C grep -a '^%%Pages: [0-9]' "$out" | tail -n 1 | awk '{ print $2 }')"
  fi
  names+=("$name") secs+=("$best") peaks+=("$((peak * 1024))") sizes+=("$(stat -c %s "$out")")
  pages+=("${n:--}")
}

texttopdf=/usr/lib/cups/filter/texttopdf

# Best times by input and command, for the ratios at the end.
declare -A best_of=()

# wanted KEY: whether BENCH_INPUTS names the input (every one when unset).
wanted() {
  case " ${BENCH_INPUTS:-lines mixed mixed20 ascii20 log page} " in
    *" $1 "*) return 0 ;;
    *) return 1 ;;
  esac
}

# bench KEY LABEL FILE: times ours and the peers on FILE and prints the table.
bench() {
  local key="$1" label="$2" file="$3" i
  local bytes lines
  wanted "$key" || return 0
  bytes="$(stat -c %s "$file")" lines="$(wc -l <"$file")"
  names=() secs=() peaks=() sizes=() pages=()
  echo "Timing on the $label ..."
  if ! measure "folvane -o (PDF)" "$work/ours.pdf" env QT_QPA_PLATFORM=offscreen \
    "$program" -q --settings="$work/settings.ini" -o "$work/ours.pdf" "$file"; then
    echo "Our program failed on the $label." >&2
    exit 1
  fi
  measure "folvane -o, 1 core (PDF)" "$work/ours1.pdf" taskset -c 0 env QT_QPA_PLATFORM=offscreen \
    "$program" -q --settings="$work/settings.ini" -o "$work/ours1.pdf" "$file" || true
  # A peer that fails loses its row, not the table.
  measure "enscript -B | ps2pdf (PDF)" "$work/enscript.pdf" \
    bash -c 'enscript -q -B -p - "$1" | ps2pdf - "$2"' _ "$file" "$work/enscript.pdf" || true
  measure "enscript -B (PS)" "$work/enscript.ps" enscript -q -B -p "$work/enscript.ps" "$file" || true
  measure "paps (PS)" "$work/paps.ps" bash -c 'paps "$1" >"$2"' _ "$file" "$work/paps.ps" || true
  # CUPS's filter as the scheduler runs it: job, user, title, copies, options, file; it needs no
  # PPD and no CHARSET (UTF-8 is its default).
  if [ -x "$texttopdf" ]; then
    measure "texttopdf (PDF)" "$work/texttopdf.pdf" \
      bash -c '"$1" 1 user title 1 "" "$2" >"$3"' _ "$texttopdf" "$file" "$work/texttopdf.pdf" ||
      true
  fi
  measure "a2ps -1 -B (PS)" "$work/a2ps.ps" \
    a2ps -q -1 -B --borders=no --portrait -o "$work/a2ps.ps" "$file" || true

  echo
  echo "== $label: $lines lines, $(mb "$bytes") MB; best of $runs run$([ "$runs" -eq 1 ] || echo s)"
  printf '%-28s %8s %8s %8s %7s\n' command "best s" "peak MB" "out MB" pages
  for i in "${!names[@]}"; do
    printf '%-28s %8s %8s %8s %7s\n' "${names[i]}" "${secs[i]}" "$(mb "${peaks[i]}")" \
      "$(mb "${sizes[i]}")" "${pages[i]}"
    best_of["$key|${names[i]}"]="${secs[i]}"
  done
  echo
  # "÷" is two bytes: one more column of padding keeps the table straight.
  printf '%-29s %8s %8s %8s\n' "ours ÷ peer" time peak size
  for ((i = 1; i < ${#names[@]}; i++)); do
    printf '%-28s %8s %8s %8s\n' "${names[i]}" "$(ratio "${secs[0]}" "${secs[i]}")" \
      "$(ratio "${peaks[0]}" "${peaks[i]}")" "$(ratio "${sizes[0]}" "${sizes[i]}")"
  done
  echo
  echo "ours: ${pages[0]} pages, $(awk -v s="${secs[0]}" -v p="${pages[0]}" \
    'BEGIN { printf "%.6f", (p > 0 ? s / p : 0) }') s per page"
  echo
}

# named A KEY_A NAME_A KEY_B NAME_B: the ratio of two best times, or "-" when one is missing.
named() {
  local a="${best_of["$2|$3"]:-}" b="${best_of["$4|$5"]:-}"
  if [ -z "$a" ] || [ -z "$b" ]; then printf '%-58s %8s\n' "$1" -; return; fi
  printf '%-58s %8s\n' "$1" "$(ratio "$a" "$b")"
}

bench lines "200,000 lines" "$work/lines.txt"
bench mixed "20,000 mixed-script lines" "$work/mixed.txt"
bench mixed20 "20 MB of mixed scripts" "$work/mixed20.txt"
bench ascii20 "20 MB of ASCII" "$work/ascii20.txt"
bench log "100 MB log" "$work/log.txt"

ours="folvane -o (PDF)" one="folvane -o, 1 core (PDF)"
echo "== The ratios the targets name ($(nproc) cores; best of $runs)"
named "200,000 lines: ours ÷ enscript -B (PS)" lines "$ours" lines "enscript -B (PS)"
named "100 MB log: ours ÷ enscript -B (PS)" log "$ours" log "enscript -B (PS)"
named "200,000 lines: 1 core ÷ every core" lines "$one" lines "$ours"
named "100 MB log: 1 core ÷ every core" log "$one" log "$ours"
named "20 MB mixed: ours ÷ paps (PS)" mixed20 "$ours" mixed20 "paps (PS)"
named "20 MB mixed: ours ÷ texttopdf (PDF)" mixed20 "$ours" mixed20 "texttopdf (PDF)"
named "20 MB mixed ÷ 20 MB ASCII, ours" mixed20 "$ours" ascii20 "$ours"
named "20 MB mixed ÷ 20 MB ASCII, ours on 1 core" mixed20 "$one" ascii20 "$one"

# best_ms COMMAND...: COMMAND's best wall time of $page_runs runs, ms. GNU time counts in
# hundredths of a second, too coarse for one page: the shell's clock counts in microseconds.
best_ms() {
  local i start end best=""
  for ((i = 0; i < page_runs; i++)); do
    start="${EPOCHREALTIME/[.,]/}"
    "$@" >/dev/null 2>&1 || return 1
    end="${EPOCHREALTIME/[.,]/}"
    if [ -z "$best" ] || ((end - start < best)); then best=$((end - start)); fi
  done
  awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

if wanted page; then
  echo
  head -n 50 "$work/lines.txt" >"$work/page.txt"
  echo "Timing a one-page export ..."
  # Without `env`, whose own start would count: a batch run takes Qt's offscreen platform itself.
  if ! page_ms="$(best_ms "$program" -q --settings="$work/settings.ini" -o "$work/page.pdf" \
    "$work/page.txt")"; then
    echo "Our program failed on the page." >&2
    exit 1
  fi
  page_count="$(pdfinfo "$work/page.pdf" | awk '/^Pages:/ { print $2 }')"
  enscript_ms="$(best_ms enscript -q -B -p "$work/page.ps" "$work/page.txt")" || enscript_ms=-
  true_ms="$(best_ms /bin/true)"
  echo "== A one-page export, start to exit (best of $page_runs, ms)"
  printf '%-58s %8s\n' "folvane -o ($page_count page$([ "$page_count" = 1 ] || echo s))" \
    "$page_ms" "enscript -B (PS), the same page" "$enscript_ms" "/bin/true" "$true_ms"
fi
