#!/usr/bin/env bash
# Another user of the same machine against the one-window-per-user lock and socket, through the
# real program under the tests' own X server. A user of the test's own, without a runtime
# directory, starts the window after another user took the names in /tmp first: a locked
# /tmp/folvane-<uid>.lock (the window comes all the same), and a /tmp/folvane-<uid> open to all (a
# later start still hands its file to the window, which shows it).
#
# Usage: other_user.sh PROGRAM. Exits 77 (skipped) when not run as root (the users are simulated
# with setpriv), or without the test X server or the test scheduler, which scripts/test starts.
program="$1"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ "$(id -u)" -eq 0 ] || skip "the other users are simulated as root"
command -v setpriv >/dev/null || fail "setpriv is not installed"

# Users of the test's own for each run, beside the others that run at once.
user=$((40000 + $$ % 20000))
other=$((user + 20000))
holder=""
end_all() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  cleanup
  # What the two users left in /tmp, and only that.
  find /tmp -maxdepth 1 \( -uid "$user" -o -uid "$other" \) -exec rm -rf {} + 2>/dev/null || true
}
trap end_all EXIT

# The work directory is the user's: the program writes its settings file beside itself.
home="$work/home"
mkdir "$home"
first="$(unique_name first.txt)"
second="$(unique_name second.txt)"
printf 'the first file\n' >"$work/$first"
printf 'the second file\n' >"$work/$second"
settings_file Header= NumberPage=no
chown -R "$user:$user" "$work"
chmod 0755 "$work"
unset XDG_RUNTIME_DIR XDG_CACHE_HOME

# start_as_user NAME: the window as the user on NAME, from the work directory.
start_as_user() {
  start_window 'Text Folvane$' setpriv --reuid="$user" --regid="$user" --clear-groups \
    env HOME="$home" "$work/folvane" "$1"
}
# shown NAME: the window holds the file NAME of the work directory open, as it does while it
# shows it; waited for up to ten seconds.
shown() {
  for _ in $(seq 1 100); do
    ls -l "/proc/$pid/fd" 2>/dev/null | grep -qF -- " -> $work/$1" && return 0
    sleep 0.1
  done
  return 1
}

# The lock where it lay without a runtime directory, made for all and held by the other user.
lock="/tmp/folvane-$user.lock"
rm -rf "/tmp/folvane-$user" "$lock"
# One process from setpriv to sleep, so that its id is the one that holds the lock.
setpriv --reuid="$other" --regid="$other" --clear-groups \
  bash -c 'umask 0 && exec 9>>"$1" && flock -n 9 && exec sleep 600' - "$lock" &
holder=$!
for _ in $(seq 1 100); do
  [ -e "$lock" ] && ! flock -n "$lock" true && break
  sleep 0.1
done
start_as_user "$first"
shown "$first" || fail "beside another user's lock the window does not show its file"
close_program
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

# The directory where the socket lay, taken by the other user and open to all.
rm -rf "/tmp/folvane-$user" "$lock"
setpriv --reuid="$other" --regid="$other" --clear-groups mkdir -m 0777 "/tmp/folvane-$user"
start_as_user "$first"
status=0
(cd "$work" && exec timeout 20 setpriv --reuid="$user" --regid="$user" --clear-groups \
  env HOME="$home" "$work/folvane" "$second") >"$work/later.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the later start ended with status $status: $(cat "$work/later.log")"
shown "$second" || fail "the window did not show the file handed to it"
[ -z "$(ls -A "/tmp/folvane-$user")" ] || fail "the user's files went into the other user's directory"
close_program
echo "another user's lock and directory in /tmp kept neither the window nor a hand-over away"
