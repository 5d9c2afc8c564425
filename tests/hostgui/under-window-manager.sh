#!/bin/sh
# under-window-manager.sh PROGRAM [ARGS...]: runs PROGRAM on a display of its own, an Xvfb screen
# of 1280 x 800 with the stacking window manager openbox, as a person's desktop would be.
# Exit 77 (skipped) when Xvfb, openbox or xdotool is missing: scripts/setup.sh installs them.
for tool in Xvfb openbox xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "under-window-manager: skipped: $tool is not installed (scripts/setup.sh installs it)"
    exit 77
  fi
done
dir=$(mktemp -d) || exit 1
xvfb=
wm=
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# Xvfb picks a free display and writes its number once it accepts clients.
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
read -r number <"$dir/display" || { echo "under-window-manager: Xvfb did not start" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
export DISPLAY=":$number"

# openbox runs its startup command once it manages the screen.
openbox --startup "touch $dir/wm-ready" >"$dir/wm.log" 2>&1 &
wm=$!
tries=0
while [ ! -e "$dir/wm-ready" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$wm" 2>/dev/null; then
    echo "under-window-manager: openbox did not start" >&2
    cat "$dir/wm.log" >&2
    exit 1
  fi
  sleep 0.1
done

QT_QPA_PLATFORM=xcb QUORVANE_WINDOW_MANAGER=openbox "$@"
status=$?
exit $status
