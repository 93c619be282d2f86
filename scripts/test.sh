#!/usr/bin/env bash
# Sets up the machine, builds Vorn with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs the whole test suite. Any failing test or sanitizer report fails the run.
# At the end it says how long the build, the tests and the fuzzers took.
set -euo pipefail
cd "$(dirname "$0")/.."

timings=()
phase_start=$(date +%s)
run_start=$phase_start
# Notes how long the phase that ends now took.
phase_done() {
  local now
  now=$(date +%s)
  timings+=("$(printf '%-9s %4dm %02ds' "$1:" $(((now - phase_start) / 60)) $(((now - phase_start) % 60)))")
  phase_start=$now
}
report() {
  local status=$? now
  now=$(date +%s)
  echo
  echo "== scripts/test.sh on $(nproc) cores: $([ "$status" = 0 ] && echo passed || echo FAILED)"
  for line in "${timings[@]}"; do echo "   $line"; done
  printf '   %-9s %4dm %02ds\n' "total:" $(((now - run_start) / 60)) $(((now - run_start) % 60))
}
trap report EXIT

bash scripts/setup.sh
phase_done setup

build=${VORN_TEST_BUILD:-build/test}
# Line tables (-g1) are all a sanitizer report needs for its file and line; full
# descriptions of variables cost a third of the compile time and half the disk.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build "$build"
phase_done build

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
phase_done tests

# The readers and the parser are fuzzed for a bounded time on every run
# (FUZZ_SECONDS per target, 30 by default; 0 skips the fuzzers).
if [ "${FUZZ_SECONDS:-30}" != 0 ]; then
  FUZZ_SECONDS=${FUZZ_SECONDS:-30} FUZZ_JOBS=$(nproc) fuzz/run_fuzzers.sh build/fuzz
  phase_done fuzzers
fi
