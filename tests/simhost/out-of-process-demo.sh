#!/bin/sh
# Usage: out-of-process-demo.sh HOST FEATURE [OPTION...] [-- OUT-OF-PROCESS-OPTION...]
# Measures FEATURE with quorvane-host's demo twice, the agent in the host's process and in a
# process of its own, and fails unless both print the same part program and results. OPTIONs go
# to both runs, OUT-OF-PROCESS-OPTIONs to the second alone.
host=$1
feature=$2
shift 2
both=""
while [ $# -gt 0 ] && [ "$1" != "--" ]; do both="$both $1"; shift; done
[ "$1" = "--" ] && shift
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
# shellcheck disable=SC2086 # the options are words
"$host" --demo "$feature" $both >"$dir/in-process.txt" || {
  echo "the in-process demo failed"; cat "$dir/in-process.txt"; exit 1; }
# shellcheck disable=SC2086
"$host" --demo "$feature" $both --out-of-process "$@" >"$dir/out-of-process.txt" || {
  echo "the out-of-process demo failed"; cat "$dir/out-of-process.txt"; exit 1; }
grep -q '^Part program:' "$dir/in-process.txt" || { echo "no part program"; exit 1; }
diff -u "$dir/in-process.txt" "$dir/out-of-process.txt" || exit 1
echo "$feature: the same part program and results in and out of process"
