#!/usr/bin/env bash
# Sets up the machine, builds Vorn without sanitizers in build/run and starts it.
# Arguments are passed to Vorn: project packages (".vornproject" folders) to open.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

build=${VORN_BUILD:-build/run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORN_SANITIZE=OFF -DVORN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target vorn

program="$build/app/Vorn.app/Contents/MacOS/vorn"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting Vorn under Xvfb (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$program" "$@"
fi
exec "$program" "$@"
