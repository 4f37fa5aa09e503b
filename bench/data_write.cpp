// Solid data file writing speed: the store of a solid of about one million
// triangles (a grid whose triangles share their edges) is written as text
// and as binary, each next to writing the very bytes it wrote, from memory,
// with one fwrite (the physical limit of any writer of that file).
//
// Why the comparison is fair: both sides write a file of the same bytes to
// the same folder, each into a file that is removed (untimed) before its
// turn, so neither pays for dropping the cached pages of an older file;
// CPU time, rounds interleaved with the order rotated, the ratio of the
// medians as the headline with the page faults of each side; huge pages
// for every side (vy_BenchTiming.h).
//
//   bench_data_write [quads per side, default 708] [rounds, default 5, at least 5]
#include <toolkit/solid/vy_DataBase.h>
#include <toolkit/solid/vy_FileOutput.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vy_BenchTiming.h"

namespace {

// Fills the store with a side x side grid of triangle pairs; each inner
// edge is shared by its two triangles (left and right half-edges).
void buildGrid(int side, vy_DataBase *store) {
  const int points = side + 1;
  std::vector<vy_Vertex *> vertices;
  for (int j = 0; j < points; ++j)
    for (int i = 0; i < points; ++i) {
      vy_Vertex *v = store->newVertex();
      v->setPosition(vy_Vector(i * 0.01, j * 0.01, 0.001 * ((i * 7 + j * 3) % 11)));
      vertices.push_back(v);
    }
  std::map<std::pair<int, int>, vy_Edge *> edges;
  auto halfFor = [&](int a, int b) {
    vy_Half *h = store->newHalf();
    h->setVertex(vertices[a]);
    vertices[a]->setOneHalf(h);
    const auto key = std::make_pair(std::min(a, b), std::max(a, b));
    auto found = edges.find(key);
    if (found == edges.end()) {
      vy_Edge *e = store->newEdge();
      e->setRight(h);
      h->setEdge(e);
      edges.emplace(key, e);
    } else {
      found->second->setLeft(h);
      h->setEdge(found->second);
    }
    return h;
  };
  auto triangle = [&](int a, int b, int c) {
    vy_Half *h[3] = {halfFor(a, b), halfFor(b, c), halfFor(c, a)};
    vy_Loop *l = store->newLoop();
    l->setOneHalf(h[0]);
    for (int k = 0; k < 3; ++k) {
      h[k]->setNext(h[(k + 1) % 3]);
      h[(k + 1) % 3]->setPrev(h[k]);
      h[k]->setLoop(l);
    }
  };
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int a = j * points + i;
      triangle(a, a + 1, a + points + 1);
      triangle(a, a + points + 1, a + points);
    }
}

std::string readAll(const std::string &path) {
  std::string bytes;
  FILE *file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  std::vector<char> block(1 << 20);
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) bytes.append(block.data(), got);
  std::fclose(file);
  return bytes;
}

void check(bool ok, const char *what) {
  if (!ok) {
    std::fprintf(stderr, "failed: %s\n", what);
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char **argv) {
  const int side = argc > 1 ? std::max(1, std::atoi(argv[1])) : 708;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 5);
  vy_bench::useSameMemoryPolicy(argv);
  vy_DataBase store;
  buildGrid(side, &store);
  const vy_FileOutput writer(&store);
  const std::string text = "bench_data_write.txt.vyd";
  const std::string binary = "bench_data_write.bin.vyd";
  const std::string raw = "bench_data_write.raw";
  check(writer.write(text, VY_DATA_TEXT) && writer.write(binary, VY_DATA_BINARY), "first write");
  const std::string textBytes = readAll(text), binaryBytes = readAll(binary);
  std::printf("%d loops, %d half-edges; text %.1f MB, binary %.1f MB; %d rounds, CPU time; "
              "ratio = fwrite time / ours\n",
              store.getLoopCount(), store.getHalfCount(), textBytes.size() / 1e6,
              binaryBytes.size() / 1e6, rounds);

  auto rawWrite = [&](const std::string *bytes) {
    return [&, bytes] {
      FILE *file = std::fopen(raw.c_str(), "wb");
      check(file && std::fwrite(bytes->data(), 1, bytes->size(), file) == bytes->size() &&
                std::fclose(file) == 0,
            "raw write");
    };
  };
  auto removing = [](const std::string &path) { return [path] { std::remove(path.c_str()); }; };
  const std::vector<vy_bench::Task> tasks = {
      {"text: vy_FileOutput", [&] { check(writer.write(text, VY_DATA_TEXT), "text write"); },
       removing(text)},
      {"text: fwrite of the same bytes", rawWrite(&textBytes), removing(raw)},
      {"binary: vy_FileOutput",
       [&] { check(writer.write(binary, VY_DATA_BINARY), "binary write"); }, removing(binary)},
      {"binary: fwrite of the same bytes", rawWrite(&binaryBytes), removing(raw)},
  };
  const std::vector<vy_bench::Summary> s = vy_bench::runInterleaved(tasks, rounds);
  vy_bench::printAgainst(tasks[0].name, s[0], tasks[1].name, s[1]);
  vy_bench::printAgainst(tasks[2].name, s[2], tasks[3].name, s[3]);
  for (const std::string &path : {text, binary, raw}) std::remove(path.c_str());
  return 0;
}
