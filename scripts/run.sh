#!/usr/bin/env bash
# Builds Quorvane in release mode and runs its main job: one complete measurement of a circle by
# the agent against a scripted CMM host (scenarios/drive-moves.json), printing what went between
# the agent and the host as a transcript; the same circle measured on the simulated host (a
# machine with a test block, fitting every feature from its touches), printing the part program
# and the results, and once more with the agent in a process of its own (over D-Bus), which
# must give the same; then the simulated host itself: its window with the wizard when there is a
# display, otherwise a picture of its window after a measurement with the wizard beside it, saved
# below build/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QUORVANE_JOBS:-$(nproc)}
display=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
  display=1
else
  export QT_QPA_PLATFORM=offscreen
fi
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
bin=build/release/apps
echo "== the classes the agent program serves"
"$bin/quorvane-agent/quorvane-agent" --list
echo "== a circle measured on a DCC machine, against a scripted host"
"$bin/quorvane-scenario/quorvane-scenario" run scenarios/drive-moves.json
echo "== a circle measured on the simulated host"
in_process=$("$bin/quorvane-host/quorvane-host" --demo circle)
printf '%s\n' "$in_process"
echo "== the same circle with the agent in a process of its own, reached peer to peer over D-Bus"
if diff <(printf '%s\n' "$in_process") <("$bin/quorvane-host/quorvane-host" --demo circle --out-of-process); then
  echo "the part program and the results are the same as with the agent in the host's process"
else
  echo "the agent in its own process gave a different part program or results (above)" >&2
  exit 1
fi
if [ "$display" = 1 ]; then
  echo "== the simulated host: pick a feature in its Measure menu; the wizard leads you through it"
  exec "$bin/quorvane-host/quorvane-host"
fi
mkdir -p build/screenshots
"$bin/quorvane-host/quorvane-host" --screenshot build/screenshots/host-circle.png --demo circle
echo "== no display: the simulated host's window and the wizard after measuring a circle are in build/screenshots/host-circle.png"
echo "   (with a display, scripts/run.sh opens the host; or: xvfb-run scripts/run.sh to try it headless)"
