#!/usr/bin/env bash
# Runs a command with an X display: the current one when set, otherwise a
# private Xvfb server on a free display number (Xvfb picks it and tells us
# through -displayfd, so parallel runs never collide).
set -euo pipefail
if [ -n "${DISPLAY:-}" ]; then exec "$@"; fi
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -f "$fifo"' EXIT
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"
"$@"
