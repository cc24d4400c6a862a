#!/usr/bin/env bash
# The README's commands, run against stand-ins for cmake, ctest, dpkg-query
# and xvfb-run that only record how they were called: the run command builds
# only the two programs, the test command builds everything.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
for tool in cmake ctest xvfb-run; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\n' "$tool" "$work" > "$work/bin/$tool"
done
# Every package counts as installed: nothing is fetched.
printf '#!/bin/sh\nprintf "install ok installed"\n' > "$work/bin/dpkg-query"
chmod +x "$work/bin/"*

run() {
  : > "$work/calls"
  env -u DISPLAY -u WAYLAND_DISPLAY PATH="$work/bin:$PATH" bash "$root/scripts/$1" > /dev/null 2>&1
}
fail() { echo "FAIL: $*"; cat "$work/calls"; exit 1; }

run run-ide.sh
builds="$(grep -c '^cmake --build' "$work/calls" || true)"
[ "$builds" = 1 ] || fail "run-ide.sh should build once, built $builds times"
grep -q "^cmake --build $root/build .*--target orvix orvix-engine$" "$work/calls" \
  || fail "run-ide.sh should build only orvix and orvix-engine"
grep -q "^xvfb-run -a $root/build/apps/orvix/orvix" "$work/calls" || fail "run-ide.sh should start the program"

run test.sh
grep -q '^cmake --build' "$work/calls" || fail "test.sh should build"
if grep '^cmake --build' "$work/calls" | grep -q -- '--target'; then
  fail "test.sh should build every target"
fi
grep -q '^ctest ' "$work/calls" || fail "test.sh should run the tests"
echo "1 passed, 0 failed"
