#!/bin/sh
# A one-call-per-connection tool (busctl) against the agent program on a private session bus
# (run under dbus-run-session): it creates a PartGraphic for its user, reads its members and
# calls one from later connections, releases it, and the agent exits on its own.
set -u
agent=$1 strings=$2
config=$(mktemp -d)
fail() { echo "busctl-user-object.sh: $*" >&2; kill "$pid" 2>/dev/null; rm -rf "$config"; exit 1; }
XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=offscreen "$agent" --bus session --strings "$strings" &
pid=$!
i=0
while [ $i -lt 100 ] && ! busctl --user status org.quorvane.Agent >/dev/null 2>&1; do sleep 0.05; i=$((i + 1)); done

service=org.quorvane.Agent
created=$(busctl --user call $service /org/quorvane/Agent org.quorvane.Factory CreateUserObject s Quorvane.PartGraphic) ||
    fail "CreateUserObject failed"
path=$(echo "$created" | sed -n 's/^o "\(.*\)"$/\1/p')
[ -n "$path" ] || fail "no object path in: $created"
busctl --user introspect $service "$path" | grep -q '^org.quorvane.Typed.PartGraphic ' || fail "no typed interface at $path"

typed=org.quorvane.Typed.PartGraphic
# A PartGraphic without a surface to draw on reads its defaults; its members answer all the same.
for property in "GraphicType n 0" "CrossHair b false" "Points n 0"; do
    set -- $property
    got=$(busctl --user get-property $service "$path" $typed "$1") || fail "get-property $1 failed"
    [ "$got" = "$2 $3" ] || fail "$1 reads '$got', not '$2 $3'"
done
busctl --user call $service "$path" $typed GraphicClear || fail "GraphicClear failed"
busctl --user call $service "$path" org.quorvane.Automation Invoke siav nonesuch 1 0 2>/dev/null &&
    fail "an unknown member was called"

busctl --user call $service "$path" org.quorvane.Automation Release || fail "Release failed"
i=0
while [ $i -lt 100 ] && kill -0 $pid 2>/dev/null; do sleep 0.05; i=$((i + 1)); done
kill -0 $pid 2>/dev/null && fail "the agent process is still running after the release"
rm -rf "$config"
exit 0
