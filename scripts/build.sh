#!/usr/bin/env bash
# Configures and builds Orvix into ./build (after installing what is missing).
# With target names (e.g. orvix orvix-engine) builds only those and what they
# need; without, builds everything, tests and benchmarks included.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# DEBUG_INFO=lines keeps only line tables (what the test script builds).
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  ${DEBUG_INFO:+-DORVIX_DEBUG_INFO="$DEBUG_INFO"} >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$root/build" -j"$(nproc)" --target "$@"
else
  cmake --build "$root/build" -j"$(nproc)"
fi
