#!/usr/bin/env bash
# The web engine's sandbox is turned off by scripts/run for the super-user only, whatever other
# flags the caller set.
set -u
here="$(cd "$(dirname "$0")/../.." && pwd)"
failed=0

# Runs scripts/web-engine-env as the given user id (id is stood in for) with the given flags set
# beforehand, and prints the flags it leaves.
flags_for() {
  (
    user="$1"
    id() { echo "$user"; }
    if [ "$2" = "-" ]; then unset QTWEBENGINE_CHROMIUM_FLAGS; else export QTWEBENGINE_CHROMIUM_FLAGS="$2"; fi
    . "$here/scripts/web-engine-env"
    echo "${QTWEBENGINE_CHROMIUM_FLAGS-<unset>}"
  )
}

check() {
  local got
  got="$(flags_for "$1" "$2")"
  if [ "$got" != "$3" ]; then
    echo "FAIL: user $1, flags before '$2': got '$got', expected '$3'"
    failed=1
  fi
}

#     user  flags before        flags after
check 0     -                   --no-sandbox
check 1000  -                   '<unset>'
check 65534 -                   '<unset>'
check 0     --disable-gpu       '--disable-gpu --no-sandbox'
check 1000  --disable-gpu       --disable-gpu
check 0     '--no-sandbox --disable-gpu' '--no-sandbox --disable-gpu'
check 0     '--disable-gpu --no-sandbox' '--disable-gpu --no-sandbox'
check 0     ''                  --no-sandbox
check 0     --no-sandboxed      '--no-sandboxed --no-sandbox'

[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"
