#!/bin/sh
# Builds the fuzz preset (clang, libFuzzer with AddressSanitizer and UBSan) and runs every fuzz
# target from its shipped seed corpus and dictionary for SECONDS each (default 60), one after the
# other. Fails when any target finds a crash, a failed check, a leak or a hang; the input that
# did it is kept below build/fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [SECONDS]
#
# Targets are the folders fuzz/<area>/<target>/ holding corpus/ (and <target>.dict); new inputs a
# run finds go to build/fuzz/corpus/<target>/, so the shipped corpus only changes on purpose.
set -eu

seconds=${1:-60}
case $seconds in
'' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"

targets=""
for dir in fuzz/*/fuzz_*/; do
    targets="$targets $(basename "$dir")"
done
cmake --preset fuzz
# shellcheck disable=SC2086 # one word per target
cmake --build --preset fuzz -j"${FUZZ_BUILD_JOBS:-2}" --target $targets

# The settings-file target writes a file per input; in memory that costs no disk syncs.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi

status=0
summary=""
for dir in fuzz/*/fuzz_*/; do
    dir=${dir%/}
    target=$(basename "$dir")
    area=$(basename "$(dirname "$dir")")
    binary="build/fuzz/fuzz/$area/$target"
    work="build/fuzz/corpus/$target"
    findings="build/fuzz/findings/$target"
    log="build/fuzz/logs/$target.log"
    mkdir -p "$work" "$findings" "$(dirname "$log")"
    if [ ! -x "$binary" ]; then
        echo "fuzz.sh: $binary was not built" >&2
        status=1
        continue
    fi
    dict=""
    if [ -f "$dir/$target.dict" ]; then
        dict="-dict=$dir/$target.dict"
    fi
    echo "== $target: $seconds s"
    # shellcheck disable=SC2086 # $dict is one option or nothing
    if "$binary" $dict -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "$dir/corpus" >"$log" 2>&1; then
        result="ok"
    else
        result="FINDING (see $log and $findings/)"
        status=1
    fi
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
    rate=$(grep -E '^stat::average_exec_per_sec' "$log" | sed 's/.*: *//' || true)
    line="$target: $result; ${rate:-?} exec/s; ${done_line:-no final line}"
    echo "$line"
    summary="$summary$line
"
done

echo
echo "== summary"
printf '%s' "$summary"
exit $status
