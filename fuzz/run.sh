#!/usr/bin/env bash
# Builds the libFuzzer targets for the bitmap, PNG, JPEG, Metasequoia, STL, DXF and VRML readers and the solid data file reader with
# clang (fuzzer, address and undefined-behaviour sanitizers) and runs each
# for the given number of seconds, seeded with the test images. Exits
# non-zero when a target finds a crash, a leak or a sanitizer report; the
# reproducer is left in fuzz/build/<target>/.
#   fuzz/run.sh SECONDS [TARGET...]      TARGET: bitmap png jpeg mqo stl dxf vrml data
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS [bitmap|png|jpeg|mqo|stl|dxf|vrml|data ...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(bitmap png jpeg mqo stl dxf vrml data)

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
build=${VY_FUZZ_BUILD:-$here/build}
mkdir -p "$build"

CXX=${CXX_FUZZ:-clang++}
flags=(-std=c++17 -g -O1 -fno-omit-frame-pointer -fsanitize=fuzzer,address,undefined
       -fno-sanitize-recover=undefined -I"$root" ${VY_FUZZ_CXXFLAGS:-})
sources=(
  "$root"/toolkit/io/vy_Image.cpp "$root"/toolkit/io/vy_ImageCodec.cpp
  "$root"/toolkit/io/vy_BitmapFile.cpp "$root"/toolkit/io/vy_PngFile.cpp
  "$root"/toolkit/io/vy_JpegFile.cpp
)
# vy_Image hands colours over as vy_Color, which reports through the
# report facility; both come along when they exist.
for extra in toolkit/shape/vy_Color.cpp toolkit/render/vy_Report.cpp; do
  [ -f "$root/$extra" ] && sources+=("$root/$extra")
done
libs=(-lpng -ljpeg -lz)
if [ -f "$root/toolkit/render/vy_Report.cpp" ]; then
  libs+=($(fltk-config --ldflags))
fi

# The library part is compiled once per run and shared by the targets.
objects=()
for src in "${sources[@]}"; do
  obj="$build/$(basename "${src%.cpp}").o"
  $CXX "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$src" -o "$obj"
  objects+=("$obj")
done

# The model and data file readers fill shapes and solids, which reach into
# most of the toolkit: their targets link every toolkit source.
mqo_objects=()
if [[ " ${targets[*]} " =~ " "(mqo|stl|dxf|vrml|data)" " ]]; then
  mkdir -p "$build/mqo/objects"
  while IFS= read -r src; do
    name=$(basename "${src%.cpp}")
    [ -f "$build/$name.o" ] && { mqo_objects+=("$build/$name.o"); continue; }
    obj="$build/mqo/objects/$name.o"
    $CXX "${flags[@]/-fsanitize=fuzzer,/-fsanitize=fuzzer-no-link,}" -c "$src" -o "$obj"
    mqo_objects+=("$obj")
  done < <(find "$root/toolkit" -name '*.cpp' | sort)
fi

declare -A seeds=([bitmap]="images/*.bmp" [png]="images/*.png" [jpeg]="images/*.jpg"
                  [mqo]="../fuzz/seeds/mqo/*" [stl]="../fuzz/seeds/stl/*" [data]="../fuzz/seeds/data/*"
                  [dxf]="../fuzz/seeds/dxf/*" [vrml]="../fuzz/seeds/vrml/*")
declare -A maxlen=([bitmap]=65536 [png]=65536 [jpeg]=65536 [mqo]=4096 [stl]=4096 [data]=4096
                   [dxf]=4096 [vrml]=4096)
# The image readers must stay within 512 MB for inputs up to 64 KB: no
# forged header may make them take memory the data cannot fill.
declare -A rss=([bitmap]=512 [png]=512 [jpeg]=512 [mqo]=2560 [stl]=2560 [data]=2560
               [dxf]=2560 [vrml]=2560)
declare -A entry=([bitmap]=fuzz_bitmap.cpp [png]=fuzz_png.cpp [jpeg]=fuzz_jpeg.cpp
                  [mqo]=mqo_fuzz.cpp [stl]=stl_fuzz.cpp [data]=data_fuzz.cpp
                  [dxf]=dxf_fuzz.cpp [vrml]=vrml_fuzz.cpp)
status=0
for target in "${targets[@]}"; do
  dir="$build/$target"
  mkdir -p "$dir/corpus"
  cp "$root"/tests/data/${seeds[$target]} "$dir/corpus/" 2>/dev/null || true
  link=("${objects[@]}" "${libs[@]}")
  options=()
  if [[ "$target" =~ ^(mqo|stl|dxf|vrml|data)$ ]]; then
    link=("${mqo_objects[@]}" -lGLEW -lGLU -lGL $(fltk-config --use-gl --ldflags) -lpng -ljpeg -lz)
    options=(-dict="$here/$target.dict")
  fi
  $CXX "${flags[@]}" "$here/${entry[$target]}" "${link[@]}" -o "$dir/fuzz_$target"
  echo "== fuzzing $target for ${seconds}s"
  if ! (cd "$dir" && ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
        ./"fuzz_$target" -max_total_time="$seconds" -max_len="${maxlen[$target]}" \
        "${options[@]}" -rss_limit_mb="${rss[$target]}" -timeout=25 -print_final_stats=1 corpus > log.txt 2>&1); then
    echo "!! $target: failure, see $dir/log.txt"
    grep -E 'ERROR|SUMMARY|runtime error' "$dir/log.txt" | head -5 || true
    status=1
  else
    grep -E 'stat::number_of_executed_units|stat::peak_rss_mb' "$dir/log.txt" || true
  fi
done
exit $status
