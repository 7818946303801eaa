#!/usr/bin/env bash
# Sets up what is missing, builds Zelox with its tests and runs them all.
# Without a display the tests run inside a virtual X server (Xvfb), which
# the real-window tests need. With ccache installed the compiler runs
# through it, paths below the tree taken as relative (CCACHE_BASEDIR), so
# that another clone's builds hit too.
#   BUILD_DIR   where to build (default: build); a build directory that is
#               configured already keeps the source tree it was configured
#               from (CI: the package's build, scripts/package.sh)
#   CMAKE_ARGS  extra arguments for cmake (for example sanitizers)
#   CTEST_ARGS  extra arguments for ctest (for example -R Duel)
#   TEST_JOBS   cases run at once (default: three for each core, at most
#               MAX_TEST_JOBS): the window's and the network's cases spend
#               most of their time waiting on real time, so on two cores six
#               at once use the processor fully and halve the suite's time
set -euo pipefail
MAX_TEST_JOBS=12
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/setup.sh" test
configure=(-DZELOX_TESTS=ON)
if command -v ccache >/dev/null; then
  configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
fi
if [[ -f $build/CMakeCache.txt ]]; then
  where=("$build")
else
  where=(-S "$top" -B "$build")
fi
# shellcheck disable=SC2086
cmake "${where[@]}" "${configure[@]}" ${CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
jobs=${TEST_JOBS:-$(($(nproc) * 3))}
((jobs <= MAX_TEST_JOBS)) || jobs=$MAX_TEST_JOBS
cd "$build"
# shellcheck disable=SC2086
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j"$jobs" ${CTEST_ARGS:-}
else
  exec ctest --output-on-failure -j"$jobs" ${CTEST_ARGS:-}
fi
