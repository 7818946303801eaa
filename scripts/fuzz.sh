#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang++ and libFuzzer and runs
# each for a fixed time, starting from its seed corpus. New inputs go to a
# scratch corpus in the build directory, never into the repository; a fault
# leaves its input there as crash-* and ends the script with an error.
#   scripts/fuzz.sh [SECONDS]   seconds per target (default 4)
#   BUILD_DIR                   where to build (default: build-fuzz)
#   FUZZ_JOBS                   parallel fuzzing processes per target (default 1)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-fuzz}
seconds=${1:-4}
jobs=${FUZZ_JOBS:-1}
"$top/scripts/setup.sh" test
launcher=()
if command -v ccache >/dev/null; then  # as scripts/test.sh
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top}
fi
CXX=clang++ cmake -S "$top" -B "$build" -DZELOX_FUZZ=ON -DZELOX_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" >/dev/null
cmake --build "$build" --target zelox_fuzzers -j"$(nproc)"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for seeds in "$top"/tests/fuzz/corpus/*/; do
  name=$(basename "$seeds")
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work" "$build/fuzz-findings"
  echo "=== fuzzing $name for ${seconds}s"
  # -close_fd_mask=2: the settings parser reports every bad line on stderr;
  # libFuzzer's own report and a sanitizer's still come through.
  log="$build/fuzz-findings/$name.log"
  parallel=()
  # Parallel jobs write their reports to fuzz-N.log in the working directory.
  [[ $jobs -gt 1 ]] && parallel=(-jobs="$jobs" -workers="$jobs")
  rm -f "$build"/fuzz-findings/fuzz-*.log
  status=0
  (cd "$build/fuzz-findings" &&
    "$build/tests/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -close_fd_mask=2 -print_final_stats=1 "${parallel[@]}" \
      -artifact_prefix="$build/fuzz-findings/$name-" "$work" "$seeds") >"$log" 2>&1 || status=$?
  [[ $jobs -gt 1 ]] && cat "$build"/fuzz-findings/fuzz-*.log >>"$log"
  grep -E "stat::number_of_executed_units|^Done|ERROR|SUMMARY|Test unit written" "$log" || true
  grep -qE "^==[0-9]+== ?ERROR|^SUMMARY: " "$log" && status=1
  if [[ $status -ne 0 ]]; then
    echo "fuzz target $name found a fault; its report: $log" >&2
    exit 1
  fi
done
