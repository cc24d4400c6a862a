#!/usr/bin/env bash
# Installs what is missing, builds the two programs (not the tests), and
# starts the authoring program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/build.sh" orvix orvix-engine
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Orvix under a virtual X server (xvfb-run)." >&2
  exec xvfb-run -a "$root/build/apps/orvix/orvix" "$@"
fi
exec "$root/build/apps/orvix/orvix" "$@"
