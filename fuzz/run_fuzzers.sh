#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, 60 by default) on its seed corpus, FUZZ_JOBS targets at a time (the
# build's parallelism, 4 by default). Fails on the first crash, leak, hang or sanitizer
# report; the input that caused it is left in the artifacts folder.
#
#   fuzz/run_fuzzers.sh [build folder]
set -eu

here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
build=${1:-"$source_dir/build/fuzz"}
seconds=${FUZZ_SECONDS:-60}
jobs=${FUZZ_JOBS:-4}

started=$(date +%s)
CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DVORN_SANITIZE=ON -DVORN_BUILD_FUZZ=ON -DVORN_BUILD_TESTS=OFF -DVORN_BUILD_GUI=OFF >/dev/null
cmake --build "$build" -j "$jobs"
echo "== fuzz targets built in $(($(date +%s) - started)) s"

# Each target runs with a temporary folder of this run's own, removed at the end,
# so that files an input left when it crashed or hung do not pile up. Its output is
# kept in the work folder and shown when it ends.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/vorn-fuzz-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
trap 'exit 130' INT TERM

# Runs one target; its status lands in the scratch folder.
fuzz() {
    target=$1
    name=$(basename "$target" _fuzz)
    seeds="$here/corpus/$name"
    work="$build/fuzz/work/$name"
    artifacts="$build/fuzz/artifacts/$name/"
    mkdir -p "$work" "$artifacts" "$seeds"
    # New inputs go to the work folder; the checked-in seeds are only read.
    if TMPDIR="$scratch" "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
            -artifact_prefix="$artifacts" -print_final_stats=1 "$work" "$seeds" >"$scratch/$name.log" 2>&1; then
        echo ok >"$scratch/$name.status"
    else
        echo failed >"$scratch/$name.status"
    fi
}

running=0
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    echo "== $(basename "$target" _fuzz): ${seconds}s"
    fuzz "$target" &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait
        running=0
    fi
done
wait

status=0
for target in "$build"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    name=$(basename "$target" _fuzz)
    if [ "$(cat "$scratch/$name.status" 2>/dev/null)" = ok ]; then
        echo "== $name passed"
        grep '^stat::' "$scratch/$name.log" || true
    else
        cat "$scratch/$name.log"
        echo "== $name FAILED; reproducer in $build/fuzz/artifacts/$name/" >&2
        status=1
    fi
done
exit $status
