#!/bin/sh
# on_virtual_display.sh [-s "Xvfb options"] command [arguments...]
#
# Runs a command on an X display of its own and ends the display afterwards; exits with the
# command's status (128 + the signal when the command was killed). Xvfb chooses a free
# display number itself and writes it once it accepts clients, so test programs running
# side by side never share a display. The server keeps its state between clients
# (-noreset): a client that connects while the server resets after the previous client
# left would be turned away.
set -u
options="-screen 0 1280x1024x24"
if [ "${1:-}" = "-s" ]; then
  options=$2
  shift 2
fi
numberfile=$(mktemp "${TMPDIR:-/tmp}/display.XXXXXX") || exit 1
# shellcheck disable=SC2086
Xvfb -displayfd 3 -nolisten tcp -noreset $options 3>"$numberfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$numberfile"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

tries=0
while ! grep -q . "$numberfile"; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tries" -ge 600 ]; then
    echo "on_virtual_display: Xvfb did not start" >&2
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done

DISPLAY=":$(head -n 1 "$numberfile")" "$@"
