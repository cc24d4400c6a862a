#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (headless).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Line tables are enough to place a failure; full debug information costs a
# quarter of the compile time and most of the link time. DEBUG_INFO=full keeps it.
DEBUG_INFO="${DEBUG_INFO:-lines}" "$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build" --output-on-failure --timeout 300 -j"$(nproc)"
