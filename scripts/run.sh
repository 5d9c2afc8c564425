#!/usr/bin/env bash
# Builds Quorvane in release mode and runs its main job.
#
# The wizard's step machine and windows are still to come, so the main job today is what a host
# integrator runs first: list the automation classes this build provides and print the agent's
# own interface (quorvane-introspect). It is replaced by the wizard once that can run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${QUORVANE_JOBS:-$(nproc)}
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"
introspect=build/release/apps/quorvane-introspect/quorvane-introspect
echo "== creatable classes"
"$introspect" --list
echo "== Quorvane.Measure"
"$introspect" Quorvane.Measure
