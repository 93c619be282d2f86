#!/usr/bin/env bash
# Sets up the machine, builds Vorn with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite. Any failing test or sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${VORN_TEST_BUILD:-build/test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build "$build"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The readers and the parser are fuzzed for a bounded time on every run
# (FUZZ_SECONDS per target, 30 by default; 0 skips the fuzzers).
if [ "${FUZZ_SECONDS:-30}" != 0 ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-30} FUZZ_JOBS=$(nproc) fuzz/run_fuzzers.sh build/fuzz
fi
