#!/usr/bin/env bash
# Builds the depth-of-field demo in Release and runs it.
# With a display the demo runs until its window is closed. Without one it
# runs inside a private Xvfb for a few seconds, turns the camera with a short
# drag, saves a screenshot of its window as build-release/demo.png, prints
# that path and exits 0.
#   ./demo.sh                   run the demo (or take the screenshot)
#   ./demo.sh --readme-picture  take the screenshot, also without a display,
#                               and make it the README's picture (demo.png)
set -euo pipefail
cd "$(dirname "$0")"

readme_picture=false
case "${1:-}" in
  "") ;;
  --readme-picture) readme_picture=true ;;
  *) echo "usage: ./demo.sh [--readme-picture]" >&2; exit 2 ;;
esac

tools/install-deps.sh

build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DVY_BUILD_TESTS=OFF -DVY_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target vydemo
demo="$PWD/$build/bin/vydemo"

if [ -n "${DISPLAY:-}" ] && ! $readme_picture; then
  exec "$demo"
fi

seconds=${VY_DEMO_SECONDS:-4}
shot="$PWD/$build/demo.png"
fifo=$(mktemp -u)
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
demo_pid=""
cleanup() {
  local status=$?
  set +e
  if [ -n "$demo_pid" ]; then
    kill "$demo_pid" 2>/dev/null
    wait "$demo_pid" 2>/dev/null
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  rm -f "$fifo"
  exit "$status"
}
trap cleanup EXIT
read -r -t 20 number <"$fifo"
export DISPLAY=":$number"

"$demo" &
demo_pid=$!

window=""
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^VY TEST$' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then
  echo "demo.sh: the demo window did not appear" >&2
  exit 1
fi

# A right-button drag in small steps, a few frames apart, turns the camera
# so that the picture shows the guide's ground grid and Z axis, which the
# start view sees edge-on.
drag() { xdotool "$@" >/dev/null 2>&1 || true; sleep 0.25; }
drag mousemove --window "$window" 480 150
drag mousedown 3
for step in 1 2 3 4 5 6; do
  drag mousemove --window "$window" $((480 - 12 * step)) $((150 + 14 * step))
done
drag mouseup 3
drag mousemove --window "$window" 950 530
sleep "$seconds"
import -window "$window" "$shot"
echo "Saved $shot"
if $readme_picture; then
  cp "$shot" demo.png
  echo "Updated demo.png, the README's picture"
fi
