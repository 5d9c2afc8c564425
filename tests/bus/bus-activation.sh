#!/bin/sh
# The agent program started by the bus itself, through its .service file, when a tool calls it
# by its well-known name; and ended with that bus. Runs a bus daemon of its own, so that the
# daemon can be ended under the agent.
set -u
services=$1
work=$(mktemp -d)
daemon= agent=
fail() { echo "bus-activation.sh: $*" >&2; kill $daemon $agent 2>/dev/null; rm -rf "$work"; exit 1; }
gone() { [ ! -d "/proc/$1" ] || grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }

cat > "$work/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <servicedir>$services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
start_bus() {
    rm -f "$work/address"
    dbus-daemon --config-file="$work/session.conf" --nofork --print-address=1 > "$work/address" 2>/dev/null &
    daemon=$!
    i=0
    while [ $i -lt 100 ] && [ ! -s "$work/address" ]; do sleep 0.05; i=$((i + 1)); done
    [ -s "$work/address" ] || fail "the bus daemon did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/address")
    export DBUS_SESSION_BUS_ADDRESS
    busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus UpdateActivationEnvironment \
        'a{ss}' 2 XDG_CONFIG_HOME "$work" QT_QPA_PLATFORM offscreen || fail "cannot set the activation environment"
    busctl --user status $service >/dev/null 2>&1 && fail "the agent runs before anyone called it"
}
# Ends the bus under the agent: nobody can reach the agent any more, and it must end.
end_bus() {
    agent=$(busctl --user status $service | sed -n 's/^PID=//p')
    [ -n "$agent" ] || fail "no process owns $service"
    kill $daemon
    wait $daemon 2>/dev/null
    i=0
    while [ $i -lt 100 ] && ! gone "$agent"; do sleep 0.05; i=$((i + 1)); done
    gone "$agent" || fail "the agent outlived its bus ($1)"
}
service=org.quorvane.Agent

# Started by name and never used.
start_bus
busctl --user call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus StartServiceByName su $service 0 >/dev/null ||
    fail "the bus cannot start the agent"
end_bus "idle"

# Started by a call to its name, and holding an object for the caller when the bus ends.
start_bus
created=$(busctl --user call $service /org/quorvane/Agent org.quorvane.Factory CreateUserObject s Quorvane.PartGraphic) ||
    fail "calling the agent by its name did not start it"
path=$(echo "$created" | sed -n 's/^o "\(.*\)"$/\1/p')
[ -n "$path" ] || fail "no object path in: $created"
got=$(busctl --user get-property $service "$path" org.quorvane.Typed.PartGraphic CrossHair) || fail "get-property failed"
[ "$got" = "b false" ] || fail "CrossHair reads '$got'"
end_bus "holding an object"
rm -rf "$work"
exit 0
