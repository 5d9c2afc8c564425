#!/usr/bin/env bash
# Builds Quorvane in release mode and runs its main job: one complete measurement of a circle by
# the agent, headless, against a scripted CMM host (scenarios/drive-moves.json), printing what
# went between the agent and the host as a transcript; then the same circle measured on the
# simulated host (a machine with a test block, fitting every feature from its touches), printing
# the part program and the results.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QUORVANE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
bin=build/release/apps
echo "== the classes the agent program serves"
"$bin/quorvane-agent/quorvane-agent" --list
echo "== a circle measured on a DCC machine, against a scripted host"
"$bin/quorvane-scenario/quorvane-scenario" run scenarios/drive-moves.json
echo "== a circle measured on the simulated host"
"$bin/quorvane-host/quorvane-host" --demo circle
