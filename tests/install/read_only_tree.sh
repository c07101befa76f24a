#!/usr/bin/env bash
# The installed program, started from an install tree it may not write, keeps its settings in
# $XDG_CONFIG_HOME/folvane/FOLVANE.INI: ended by SIGTERM it goes through its close handling, which
# writes the zoom there, and ends with status 143, and the install tree is left as it was.
#
# As root, whom no file mode stops, the program runs as the user nobody (65534).
#
# Usage: read_only_tree.sh BUILD_DIR CONFIG
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build="$1" config="$2"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  need setpriv
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

root="$work/root"
install_into "$root" "$build" "$config" /usr
program="$root/usr/bin/folvane"
mkdir "$work/home" "$work/home/.config" "$work/runtime"
chmod 0700 "$work/runtime"
printf 'one line of text\nand a second one\n' >"$work/small.txt"
chmod -R a-w "$root"
if [ "$(id -u)" -eq 0 ]; then
  chmod 0755 "$work"
  chown -R 65534:65534 "$work/home" "$work/runtime"
fi
# The test itself: the program's user really may not write its directory.
if "${as_user[@]}" touch "$root/usr/bin/probe" 2>/dev/null; then
  fail "the program's user can write the read-only install tree"
fi

snapshot() { (cd "$root" && find . -printf '%p %y %s %m %T@\n' | sort); }
snapshot >"$work/before"

pid=""
stop() { [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true; }
trap 'stop; chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/runtime" \
  "${as_user[@]}" "$program" "$work/small.txt") >"$work/program.log" 2>&1 &
pid=$!
sleep 2
kill -0 "$pid" 2>/dev/null || fail "the program ended at start: $(cat "$work/program.log")"
kill -TERM "$pid"
status=""
for _ in $(seq 1 100); do
  if ! kill -0 "$pid" 2>/dev/null; then
    status=0
    wait "$pid" || status=$?
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || fail "the program did not end within ten seconds of SIGTERM"
pid=""
[ "$status" -eq 143 ] || fail "ended by SIGTERM with status $status, not 143: $(cat "$work/program.log")"

settings="$work/home/.config/folvane/FOLVANE.INI"
[ -f "$settings" ] || fail "no $settings; the program wrote: $(cat "$work/program.log")"
grep -q '^Zoom=' "$settings" || fail "the close handling wrote no Zoom= line into $settings"
snapshot >"$work/after"
diff -u "$work/before" "$work/after" >"$work/tree.diff" ||
  fail "the program changed its install tree: $(cat "$work/tree.diff")"
echo "settings written to \$XDG_CONFIG_HOME/folvane/FOLVANE.INI, install tree untouched"
