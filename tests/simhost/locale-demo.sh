#!/bin/sh
# Usage: locale-demo.sh HOST FEATURE [OPTION...]
# Measures FEATURE with quorvane-host's demo on a plain and on a German desktop (a comma as
# decimal separator) and fails unless both print the same part program and results, byte for byte.
# Exit status 77 (a skip) where the machine lacks de_DE.UTF-8 (scripts/setup.sh generates it).
host=$1
feature=$2
shift 2
locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' || {
  echo "the locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it)"; exit 77; }
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
LC_ALL=C LANG=C "$host" --demo "$feature" "$@" >"$dir/c.txt" || {
  echo "the demo failed in the C locale"; cat "$dir/c.txt"; exit 1; }
LC_ALL=de_DE.UTF-8 LANG=de_DE.UTF-8 LANGUAGE=de "$host" --demo "$feature" "$@" >"$dir/de.txt" || {
  echo "the demo failed in de_DE.UTF-8"; cat "$dir/de.txt"; exit 1; }
grep -q '^Part program:' "$dir/c.txt" || { echo "no part program"; exit 1; }
cmp -s "$dir/c.txt" "$dir/de.txt" || { diff -u "$dir/c.txt" "$dir/de.txt"; exit 1; }
echo "$feature: the same part program and results in the C and the de_DE.UTF-8 locale"
