// Every benchmark run starts from the tests' one reset (reset_test_process
// in tests/support/test_support.h): the pad, the timers, the options, the
// working directory, the scratch directories of the run before, and the
// headless runner's ten virtual minutes, which a long run of repetitions
// would otherwise use up. Each BENCHMARK gets ->Setup(reset_run).
#pragma once

#include <benchmark/benchmark.h>

#include "test_support.h"

inline void reset_run(const benchmark::State &) { reset_test_process(); }
