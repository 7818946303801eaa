#!/usr/bin/env bash
# Sets up what is missing, builds Zelox with its tests and runs them all.
# Without a display the tests run inside a virtual X server (Xvfb), which
# the real-window tests need.
#   BUILD_DIR   where to build (default: build)
#   CMAKE_ARGS  extra arguments for cmake (for example sanitizers)
#   CTEST_ARGS  extra arguments for ctest (for example -R Duel)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/setup.sh" test
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" -DZELOX_TESTS=ON ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
cd "$build"
# shellcheck disable=SC2086
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
else
  exec ctest --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
fi
