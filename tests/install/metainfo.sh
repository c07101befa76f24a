#!/usr/bin/env bash
# The AppStream metainfo passes `appstreamcli validate` without the network and without an issue
# above the pedantic ones, and its release is the project's version.
#
# Usage: metainfo.sh METAINFO_FILE VERSION
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need appstreamcli

metainfo="$1" version="$2"
unconfigured "$metainfo"
status=0
out="$(appstreamcli validate --no-net --strict --explain "$metainfo" 2>&1)" || status=$?
[ "$status" -eq 0 ] || fail "appstreamcli validate (status $status): $out"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\"" "$metainfo" ||
  fail "no release $version with a date in $metainfo"
echo "$metainfo is valid, release $version"
