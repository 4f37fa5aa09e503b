// Model files for the reading benchmarks: a generated surface, the
// streaming read of a file's bytes (the physical limit of any reader: one
// pass through a reused block, no whole-file buffer whose fresh pages it
// would have to fault in) and a check that stops the run when a step fails.
#pragma once

#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vy_bench {

// A wavy side x side grid of quads, cut into two triangles each.
inline bool makeSurface(int side, vy_IndexFaceSet *set) {
  const int points = side + 1;
  std::vector<vy_Vector> positions;
  positions.reserve(static_cast<std::size_t>(points) * points);
  for (int j = 0; j < points; ++j)
    for (int i = 0; i < points; ++i)
      positions.emplace_back(i * 0.01, j * 0.01, 0.05 * std::sin(i * 0.1) * std::cos(j * 0.07));
  std::vector<int> indices;
  indices.reserve(static_cast<std::size_t>(side) * side * 6);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int a = j * points + i;
      for (int k : {a, a + 1, a + points + 1, a, a + points + 1, a + points}) indices.push_back(k);
    }
  return set->makeIFSet(static_cast<int>(indices.size() / 3), 3, indices.data(),
                        static_cast<int>(positions.size()), positions.data());
}

// Streams the file through one block that is kept from call to call, as
// a reader that goes through a file once does: handle(bytes, count) sees
// every block in order. The file's size, or -1.
template <typename Handle>
long long streamFile(const std::string &path, Handle handle) {
  static std::vector<char> block(std::size_t{1} << 18);
  FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return -1;
  long long total = 0;
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    handle(block.data(), got);
    total += static_cast<long long>(got);
  }
  std::fclose(file);
  return total;
}

// Reads the whole file and nothing more (the limit of any reader of it):
// its size, or -1.
inline long long readBytes(const std::string &path) {
  return streamFile(path, [](const char *, std::size_t) {});
}

inline void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

}  // namespace vy_bench
