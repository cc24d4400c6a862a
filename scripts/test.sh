#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Line tables are enough to place a failure; full debug information costs a
# quarter of the compile time and most of the link time. DEBUG_INFO=full keeps it.
DEBUG_INFO="${DEBUG_INFO:-lines}" "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# The tests' work files go to a memory-backed folder when one has room and
# runs programs: every database write otherwise waits for the disk, a third
# of the tests' time. A TMPDIR the caller set is kept.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] \
  && [ "$(df -Pk /dev/shm | awk 'NR == 2 { print $4 }')" -ge 2097152 ]; then
  shm="$(mktemp -d /dev/shm/orvix-tests.XXXXXX)"
  trap 'rm -rf "$shm"' EXIT
  printf '#!/bin/sh\n' > "$shm/probe" && chmod +x "$shm/probe"
  if "$shm/probe" 2>/dev/null; then
    rm -f "$shm/probe"
    export TMPDIR="$shm"
  fi
fi
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j"$(nproc)"
