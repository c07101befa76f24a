# A CUPS scheduler of the tests' own, sourced by scripts/test.
#
# test_cups_start DIR starts cupsd with its configuration, spool, cache, state, logs and socket
# under DIR (wiped first), listening on a unix socket only, with one queue, folvane-test, as its
# default destination. The queue's backend (tests/support/cups/keepfile) keeps each job's
# document as DIR/output/job-<id>, and the job's options beside it as job-<id>.options. It
# exports for the tests:
#   CUPS_SERVER               the scheduler's socket (libcups and Qt's CUPS plugin read it)
#   FOLVANE_TEST_CUPS_OUTPUT  the directory the kept documents go to
#   FOLVANE_TEST_CUPS_QUEUE   the queue's name
#   FOLVANE_TEST_CUPS_OTHER   a second queue, folvane-other, into the same output: not the default
#   FOLVANE_TEST_CUPS_A4      a third one, folvane-a4, whose paper is A4 (the others' is Letter)
#   FOLVANE_TEST_CUPS_PPD     the test printer's driver, for queues a test makes of its own
# A test that stops, rejects or breaks a queue makes one of its own (lpadmin -p NAME -E -v
# keepfile:$FOLVANE_TEST_CUPS_OUTPUT -P $FOLVANE_TEST_CUPS_PPD; a device URI ending in "?fail"
# fails every job) and deletes it afterwards, so that tests running at the same time never see it.
# test_cups_stop stops that scheduler by its process id. The machine's own CUPS configuration
# (/etc/cups) and scheduler are never touched: everything is passed to cupsd on its command line.
#
# Give each run a DIR of its own (scripts/test uses build/cups/run-<pid>), so that two runs in one
# work tree never share a scheduler; the directories of earlier runs are cleared away.

FOLVANE_TEST_CUPS_PID=""

_test_cups_fail() {
  echo "test scheduler: $*" >&2
  local log
  for log in cupsd.out lpadmin.out error_log; do
    [ -f "${_test_cups_dir:-}/log/$log" ] && tail -20 "$_test_cups_dir/log/$log" >&2
  done
  test_cups_stop
}

test_cups_start() {
  local dir="$1" support="$FOLVANE_ROOT/tests/support/cups" user group backend_mode sub f
  _test_cups_dir="$dir"
  command -v cupsd >/dev/null || { echo "test scheduler: cupsd is not installed" >&2; return 1; }

  clear_finished_runs "$(dirname "$dir")" cupsd.pid "*@DIR@/cupsd.conf*"
  rm -rf "$dir"
  mkdir -p "$dir"
  # cupsd refuses to run jobs as root; as another user it runs them as that user. A backend of
  # mode 0700 is run as root, so under root the output directory needs no opening up for lp.
  if [ "$(id -u)" -eq 0 ]; then
    user=lp group=lp backend_mode=0700
  else
    user="$(id -un)" group="$(id -gn)" backend_mode=0755
  fi
  # The filters and the driver helper run as that user and need the scheduler's tree; a work tree
  # it cannot reach (below root's own 0700 home, say) gets the scheduler's tree in /tmp, its pid
  # file and owner staying in DIR.
  local pids="$dir"
  if [ "$user" != "$(id -un)" ] &&
      ! setpriv --reuid="$user" --regid="$group" --clear-groups test -x "$dir" 2>/dev/null; then
    _test_cups_sockdir="$(mktemp -d /tmp/folvane-cups-XXXXXX)"
    chmod 0755 "$_test_cups_sockdir"
    dir="$_test_cups_sockdir"
    _test_cups_dir="$dir"
  fi
  mkdir -p "$dir"/{root/ppd,root/ssl,spool/tmp,cache,state,log,output,serverbin/backend}
  chmod 0755 "$dir" "$dir/serverbin" "$dir/serverbin/backend" "$dir/output"

  # ServerBin: the system's filters, daemons (cups-exec runs every job), backends and friends,
  # plus ours. cupsd checks each program's owner and mode, hence a copy of ours, not a link.
  for sub in /usr/lib/cups/*; do
    [ -d "$sub" ] || continue
    if [ "$(basename "$sub")" = backend ]; then
      for f in "$sub"/*; do ln -s "$f" "$dir/serverbin/backend/"; done
    else
      ln -s "$sub" "$dir/serverbin/$(basename "$sub")"
    fi
  done
  install -m "$backend_mode" "$support/keepfile" "$dir/serverbin/backend/keepfile"

  # A unix socket's path has room for about 100 bytes; a deep work tree gets one in /tmp.
  local socket="$dir/cups.sock"
  if [ ${#socket} -gt 100 ] && [ -z "${_test_cups_sockdir:-}" ]; then
    _test_cups_sockdir="$(mktemp -d /tmp/folvane-cups-XXXXXX)"
    socket="$_test_cups_sockdir/cups.sock"
  fi

  # The configuration only cupsd reads, where a killed run's scheduler is known by it.
  cat >"$pids/cupsd.conf" <<EOF
Listen $socket
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
LogLevel warn
MaxLogSize 0
JobRetryLimit 0
PreserveJobHistory Yes
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
  cat >"$pids/cups-files.conf" <<EOF
ServerRoot $dir/root
ServerBin $dir/serverbin
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerKeychain $dir/root/ssl
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
User $user
Group $group
SystemGroup root
FileDevice No
Sandboxing Relaxed
EOF

  cupsd -f -c "$pids/cupsd.conf" -s "$pids/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1 &
  FOLVANE_TEST_CUPS_PID=$!
  echo "$FOLVANE_TEST_CUPS_PID" >"$pids/cupsd.pid"
  echo "$$" >"$pids/owner.pid"

  local i
  for i in $(seq 1 100); do
    kill -0 "$FOLVANE_TEST_CUPS_PID" 2>/dev/null || { FOLVANE_TEST_CUPS_PID=""; break; }
    [ -S "$socket" ] && CUPS_SERVER="$socket" lpstat -r >/dev/null 2>&1 && break
    sleep 0.1
  done
  if [ -z "$FOLVANE_TEST_CUPS_PID" ] || ! CUPS_SERVER="$socket" lpstat -r >/dev/null 2>&1; then
    _test_cups_fail "cupsd did not start"
    return 1
  fi

  local queue=folvane-test
  # lpadmin warns that printer drivers (PPD files) are deprecated; that goes to the log.
  CUPS_SERVER="$socket" lpadmin -p "$queue" -E -v "keepfile:$dir/output" \
    -P "$support/folvane-test.ppd" -D "Folvane test printer" 2>>"$dir/log/lpadmin.out" ||
    { _test_cups_fail "lpadmin could not create $queue"; return 1; }
  CUPS_SERVER="$socket" lpadmin -d "$queue" 2>>"$dir/log/lpadmin.out" ||
    { _test_cups_fail "lpadmin could not make $queue the default"; return 1; }
  CUPS_SERVER="$socket" lpadmin -p folvane-other -E -v "keepfile:$dir/output" \
    -P "$support/folvane-test.ppd" -D "Folvane second test printer" 2>>"$dir/log/lpadmin.out" ||
    { _test_cups_fail "lpadmin could not create folvane-other"; return 1; }
  sed 's/^\*Default\(PageSize\|PageRegion\|ImageableArea\|PaperDimension\): Letter$/*Default\1: A4/' \
    "$support/folvane-test.ppd" >"$dir/folvane-a4.ppd"
  CUPS_SERVER="$socket" lpadmin -p folvane-a4 -E -v "keepfile:$dir/output" \
    -P "$dir/folvane-a4.ppd" -D "Folvane test printer on A4" 2>>"$dir/log/lpadmin.out" ||
    { _test_cups_fail "lpadmin could not create folvane-a4"; return 1; }

  export CUPS_SERVER="$socket"
  export FOLVANE_TEST_CUPS_OUTPUT="$dir/output"
  export FOLVANE_TEST_CUPS_QUEUE="$queue"
  export FOLVANE_TEST_CUPS_OTHER=folvane-other
  export FOLVANE_TEST_CUPS_A4=folvane-a4
  export FOLVANE_TEST_CUPS_PPD="$support/folvane-test.ppd"
  echo "test scheduler: cupsd $FOLVANE_TEST_CUPS_PID on $socket, queue $queue"
}

test_cups_stop() {
  [ -n "$FOLVANE_TEST_CUPS_PID" ] && stop_by_pid "$FOLVANE_TEST_CUPS_PID"
  FOLVANE_TEST_CUPS_PID=""
  if [ -n "${_test_cups_sockdir:-}" ]; then
    rm -rf "$_test_cups_sockdir"
    _test_cups_sockdir=""
  fi
  return 0
}
