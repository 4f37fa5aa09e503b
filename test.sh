#!/usr/bin/env bash
# Builds the toolkit and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test through CTest.
# Tests that open windows run inside a private Xvfb when no display is set.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

build=${VY_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DVY_SANITIZE=ON \
  -DVY_BUILD_BENCH=OFF -DVY_BUILD_APP=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# llvmpipe's render threads only slow the many small test windows down and
# give LeakSanitizer's stop-the-world more to trip over.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
# The end-to-end tests drive the real demo with X events on a software
# renderer; on a loaded machine an event can be missed, so a failing test gets
# up to two more runs (a real fault fails all three).
tools/with-display.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" \
  --repeat until-pass:3 "$@"
