#!/usr/bin/env bash
# Runs a test program on a virtual X display (1024 x 768) under a stacking window manager that
# draws title bars, so that a window gets a real frame. Exits 77 (skipped) where the X server or
# the window manager is not installed (scripts/setup.sh installs both).
set -euo pipefail

for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "with-window-manager: $tool is not installed: skipped"; exit 77; }
done

work=$(mktemp -d)
server=""
manager=""
finish() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# The server picks a free display and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "with-window-manager: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
manager=$!
sleep 1
kill -0 "$manager" 2>/dev/null || { echo "with-window-manager: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$@"
