#!/usr/bin/env bash
# The desktop entry passes desktop-file-validate without a single error, warning or hint.
#
# Usage: desktop_entry.sh DESKTOP_FILE
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need desktop-file-validate

status=0
out="$(desktop-file-validate "$1" 2>&1)" || status=$?
[ "$status" -eq 0 ] && [ -z "$out" ] || fail "desktop-file-validate (status $status): $out"
echo "$1 is valid"
