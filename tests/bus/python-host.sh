#!/bin/sh
# The Python example host against the agent program on a private session bus (run under
# dbus-run-session): the measurement runs, ends, and the agent process exits on its own.
set -u
agent=$1 strings=$2 host=$3
config=$(mktemp -d)
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen "$agent" --bus session --strings "$strings" &
pid=$!
# The host's first call waits for the name; give the agent a moment to claim it.
i=0
while [ $i -lt 100 ] && ! busctl --user status org.quorvane.Agent >/dev/null 2>&1; do sleep 0.05; i=$((i + 1)); done
/usr/bin/python3 "$host"
status=$?
i=0
while [ $i -lt 100 ] && kill -0 $pid 2>/dev/null; do sleep 0.05; i=$((i + 1)); done
if kill -0 $pid 2>/dev/null; then
    echo "python-host.sh: the agent process is still running" >&2
    kill $pid
    status=1
fi
rm -rf "$config"
exit $status
