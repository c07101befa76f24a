# An X server of the tests' own (Xvfb), sourced by scripts/test after common.sh.
#
# xvfb_start DIR starts Xvfb on a display number it picks itself (the first free one, which it
# reports through -displayfd), on its unix socket only (-nolisten tcp), and exports for the tests
#   FOLVANE_TEST_DISPLAY   the display, ":<number>"
# and FOLVANE_XVFB_PID, its process id. Called again with another DIR it starts another server
# (one for each set of tests that runs at once, so that none takes another's keyboard focus).
# xvfb_stop stops every server started by its process id. Give each server a DIR of its own
# (scripts/test uses build/xvfb/run-<pid>...); the servers that killed runs left behind are
# stopped, and their directories cleared away, by the next start.

FOLVANE_XVFB_PID=""
FOLVANE_XVFB_PIDS=()

xvfb_start() {
  local dir="$1" i
  command -v Xvfb >/dev/null || { echo "test X server: Xvfb is not installed" >&2; return 1; }
  clear_finished_runs "$(dirname "$dir")" xvfb.pid "Xvfb -displayfd 3 -nolisten tcp *"
  rm -rf "$dir"
  mkdir -p "$dir"

  Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$dir/display" </dev/null \
    >"$dir/xvfb.log" 2>&1 &
  FOLVANE_XVFB_PID=$!
  FOLVANE_XVFB_PIDS+=("$FOLVANE_XVFB_PID")
  echo "$FOLVANE_XVFB_PID" >"$dir/xvfb.pid"
  echo "$$" >"$dir/owner.pid"

  # The number is written once the server takes clients.
  for i in $(seq 1 100); do
    [ -s "$dir/display" ] && break
    kill -0 "$FOLVANE_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$dir/display" ]; then
    echo "test X server: Xvfb did not start" >&2
    tail -20 "$dir/xvfb.log" >&2
    xvfb_stop
    return 1
  fi
  export FOLVANE_TEST_DISPLAY=":$(tr -d '[:space:]' <"$dir/display")"
  echo "test X server: Xvfb $FOLVANE_XVFB_PID on $FOLVANE_TEST_DISPLAY"
}

xvfb_stop() {
  local pid
  for pid in "${FOLVANE_XVFB_PIDS[@]}"; do stop_by_pid "$pid"; done
  FOLVANE_XVFB_PIDS=()
  FOLVANE_XVFB_PID=""
  return 0
}
