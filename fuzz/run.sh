#!/usr/bin/env bash
# Builds the libFuzzer targets of the file readers (fuzz/fuzz_<name>.cpp)
# through CMake with clang (-DVY_BUILD_FUZZ=ON: fuzzer, address and
# undefined-behaviour sanitizers) and runs each for the given number of
# seconds, seeded with the test data and fuzz/seeds/<name>/. Exits non-zero
# when a target finds a crash, a leak or a sanitizer report; the reproducer
# is left in fuzz/build/<name>/.
#   fuzz/run.sh SECONDS [NAME...]      NAME: the <name> of a fuzz_<name>.cpp
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [NAME...]}
shift

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${VY_FUZZ_BUILD:-$here/build}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

CC=${CC_FUZZ:-clang} CXX=${CXX_FUZZ:-clang++} cmake -S "$root" -B "$build/cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="${VY_FUZZ_CXXFLAGS:-}" \
  -DVY_BUILD_FUZZ=ON -DVY_BUILD_TESTS=OFF -DVY_BUILD_APP=OFF -DVY_BUILD_BENCH=OFF -DVY_INSTALL=OFF >/dev/null
cmake --build "$build/cmake" -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

# Seeds beyond fuzz/seeds/<name>/, and input size limits other than 4096.
declare -A seeds=([bitmap]="images/*.bmp" [png]="images/*.png" [jpeg]="images/*.jpg")
declare -A maxlen=([jpeg]=2048)
status=0
for target in "${targets[@]}"; do
  dir="$build/$target"
  mkdir -p "$dir/corpus"
  [ -n "${seeds[$target]:-}" ] && cp "$root"/tests/data/${seeds[$target]} "$dir/corpus/" 2>/dev/null || true
  [ -d "$here/seeds/$target" ] && cp "$here/seeds/$target"/* "$dir/corpus/" 2>/dev/null || true
  options=()
  [ -f "$here/$target.dict" ] && options=(-dict="$here/$target.dict")
  echo "== fuzzing $target for ${seconds}s"
  if ! (cd "$dir" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        "$build/cmake/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len="${maxlen[$target]:-4096}" \
        "${options[@]}" -rss_limit_mb=2560 -timeout=25 -print_final_stats=1 corpus > log.txt 2>&1); then
    echo "!! $target: failure, see $dir/log.txt"
    grep -E 'ERROR|SUMMARY|runtime error' "$dir/log.txt" | head -5 || true
    status=1
  else
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$dir/log.txt" || true
  fi
done
exit $status
