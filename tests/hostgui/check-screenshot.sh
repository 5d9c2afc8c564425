#!/bin/sh
# quorvane-host --screenshot FILE: the picture is a PNG wider than the host's window (1000
# pixels), because the wizard stands beside it.
# Usage: check-screenshot.sh QUORVANE_HOST FILE
set -eu
host=$1
file=$2
rm -f "$file"
"$host" --screenshot "$file"
head -c 8 "$file" | grep -q PNG
width=$(od -An -j16 -N4 -tu1 "$file" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }')
if [ "$width" -le 1000 ]; then
  echo "the picture is $width pixels wide: the wizard is not beside the host's window" >&2
  exit 1
fi
