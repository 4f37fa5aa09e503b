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
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"
tools/with-display.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
