#!/usr/bin/env bash
# Builds the toolkit, the demo and the tests and runs every test through
# CTest: by default with AddressSanitizer and UndefinedBehaviorSanitizer,
# with VY_TEST_CONFIG=release as a Release build. Window test programs start
# an X server of their own, so no display is needed (nor used).
# Arguments go to both ctest runs, e.g. ./test.sh -R test_math
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

case "${VY_TEST_CONFIG:-sanitize}" in
  sanitize)
    build=${VY_TEST_BUILD_DIR:-build-test}
    options=(-DCMAKE_BUILD_TYPE=Debug -DVY_SANITIZE=ON) ;;
  release)
    build=${VY_TEST_BUILD_DIR:-build-test-release}
    options=(-DCMAKE_BUILD_TYPE=Release -DVY_SANITIZE=OFF) ;;
  *)
    echo "test.sh: VY_TEST_CONFIG must be sanitize or release" >&2
    exit 2 ;;
esac
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR=$PWD
  options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" "${options[@]}" -DVY_BUILD_TESTS=ON -DVY_BUILD_APP=ON -DVY_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# llvmpipe's render threads only slow the many small test windows down and
# give LeakSanitizer's stop-the-world more to trip over.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}

status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -LE e2e "$@" || status=1
# The end-to-end tests drive the real demo with X events on a software
# renderer; on a loaded machine an event can be missed, so a failing one gets
# up to two more runs (a real fault fails all three). No other test is retried.
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" -L e2e --repeat until-pass:3 "$@" || status=1
exit $status
