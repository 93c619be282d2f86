#!/usr/bin/env bash
# Runs the commands of the rows of docs/performance.md, each once, with the load beside
# it, from a fresh clone: builds the benchmarks in release first (build/bench).
#
#   scripts/performance_rows.sh [pattern]
#
# With a pattern (an extended regular expression), only the rows whose line in the table
# matches it run, e.g. scripts/performance_rows.sh 'Once|FirstLevel', or
# scripts/performance_rows.sh 'taskset -c 4 ' for the rows pinned to core 4.
set -euo pipefail
cd "$(dirname "$0")/.."
pattern=${1:-.}

# Runs of this script side by side (a pattern each, on other cores) build one after another.
mkdir -p build/bench
{
  flock 9
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVORN_BUILD_BENCH=ON >/dev/null
  # The benchmark programs and the program they start; the tests are not needed here.
  targets=$(ninja -C build/bench -t targets all |
    sed -n 's/^\(bench_[A-Za-z0-9_]*_bench\|bench_bare_main_window\|vorn\): phony$/\1/p')
  cmake --build build/bench -j "${VORN_BENCH_JOBS:-3}" --target $targets
} 9>build/bench/.performance_rows.lock

# The first backquoted text of each table row's third cell ("command"); a "|" escaped
# for the table is a "|" of the command.
commands=$(grep '^| ' docs/performance.md | grep -E -- "$pattern" | sed 's/\\|/\x01/g' |
  awk -F'|' '{print $4}' | sed -n 's/^ *`\([^`]*\)`.*/\1/p' | tr '\001' '|' | awk '!seen[$0]++')

cd build/bench/bench
while IFS= read -r command; do
  [ -n "$command" ] || continue
  echo "== $command"
  echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
  bash -c "$command" || echo "== failed: $command"
  echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
done <<<"$commands"
