#!/usr/bin/env bash
# Sets up the machine, builds Vorn and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${VORN_BUILD:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"

if [ -x "$build/app/vorn" ]; then
  exec "$build/app/vorn" "$@"
fi
echo "Vorn's libraries are built in $build, but the desktop program is not there yet."
