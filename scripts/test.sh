#!/usr/bin/env bash
# Builds and runs every test: the debug build with all tests, then the non-GUI libraries'
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, in the de_DE.UTF-8 locale.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${QUORVANE_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
# Lets ccache reuse objects compiled in another checkout of the same sources.
export CCACHE_BASEDIR="$PWD"

cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

if [ "${QUORVANE_SKIP_ASAN:-0}" != 1 ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$jobs"
  # On a German desktop (a comma as decimal separator): nothing may depend on the locale, and a
  # test that needs a particular number setting sets it itself.
  LC_ALL=de_DE.UTF-8 ctest --preset asan -j "$jobs"
fi
