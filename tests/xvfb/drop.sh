#!/usr/bin/env bash
# A text file dragged from another program and dropped on the real program's window under the
# tests' own X server opens there: the next print is of the dropped file. The mouse drags it as a
# hand would (pressed on the other program's window, moved onto ours, released); the file's URL
# goes over XDND as a text/uri-list.
#
# Usage: drop.sh PROGRAM DRAG_SOURCE. Exits 77 (skipped) without the test X server or the test
# scheduler, which scripts/test starts.
program="$1"
drag_source="$2"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

shown="$(unique_name shown.txt)"
dropped="$(unique_name dropped.txt)"
printf 'the shown file\n' >"$work/$shown"
printf 'the dropped file\n' >"$work/$dropped"
settings_file Header= NumberPage=no

source_pid=""
button_down=""
pointer_x=""
pointer_y=""
end_drag() {
  # The tests that come next find the button up and the pointer where it was.
  [ -z "$button_down" ] || xdotool mouseup 1 2>/dev/null || true
  [ -z "$pointer_x" ] || xdotool mousemove "$pointer_x" "$pointer_y" 2>/dev/null || true
  if [ -n "$source_pid" ] && kill -0 "$source_pid" 2>/dev/null; then
    kill -TERM "$source_pid" 2>/dev/null || true
    wait "$source_pid" 2>/dev/null || true
  fi
}
trap 'end_drag; cleanup' EXIT

# said LINE: the drag source says LINE within ten seconds.
said() {
  for _ in $(seq 1 100); do
    grep -qx "$1" "$work/drag.log" && return 0
    sleep 0.1
  done
  fail "the drag source did not say '$1': $(cat "$work/drag.log" "$work/drag.err")"
}

# middle WINDOW: the screen position of the window's middle, "X Y".
middle() {
  local geometry
  geometry="$(xdotool getwindowgeometry --shell "$1")"
  local X Y WIDTH HEIGHT
  eval "$(grep -E '^(X|Y|WIDTH|HEIGHT)=[0-9]+$' <<<"$geometry")"
  echo "$((X + WIDTH / 2)) $((Y + HEIGHT / 2))"
}

start_program "$shown"
# Beside the program's window, which the settings file puts at the top left.
"$drag_source" "$work/$dropped" 800 40 >"$work/drag.log" 2>"$work/drag.err" &
source_pid=$!
source_window="$(window_of "$source_pid" '^Drag source$' "$work/drag.err")"

read -r from_x from_y <<<"$(middle "$source_window")"
read -r to_x to_y <<<"$(middle "$window")"
read -r pointer_x pointer_y <<<"$(xdotool getmouselocation | sed -E 's/^x:([0-9]+) y:([0-9]+) .*/\1 \2/')"

xdotool mousemove --sync "$from_x" "$from_y" mousedown 1
button_down=yes
said started
# In steps, as a hand moves it: the source looks for the window under the pointer at each move.
for step in $(seq 1 10); do
  xdotool mousemove --sync "$((from_x + (to_x - from_x) * step / 10))" \
    "$((from_y + (to_y - from_y) * step / 10))"
done
# A release before the window's answer has come back cancels the drag, and the source asks only
# when the pointer moves: a pixel to and fro until the window has said that it would take it.
accepted() { [ "$(tail -n 1 "$work/drag.log")" = accepted ]; }
for nudge in $(seq 1 50); do
  accepted && break
  xdotool mousemove --sync "$((to_x + nudge % 2))" "$to_y"
  sleep 0.2
done
accepted || fail "the window would not take the dragged file: $(cat "$work/drag.log")"
xdotool mouseup 1
button_down=""
said dropped
said taken

press_print
wait_job "$dropped"
text="$(pdftotext "$job" -)"
[[ "$text" == *"the dropped file"* ]] || fail "the job did not print the dropped file: $text"
close_program
echo "the dropped file opened in the window"
