// STL reading speed: a generated surface of about one million triangles,
// written once as text and once as binary STL, is read into a face set
// without and with merging of shared corners, next to assimp reading the
// same file without and with merging, and next to reading the bytes alone
// (the physical limit).
//
// Why the comparison is fair: assimp is asked for the same output. Merged,
// that is one vertex per distinct position, which assimp's
// JoinIdenticalVertices gives only once DropNormals has taken each facet's
// normal off its corners (with the normals kept it keeps a corner per facet
// and normal, six times as many vertices); the vertex counts of both are
// printed. Unmerged, both keep three corners per facet and a normal to draw
// with. Each side builds a new mesh every round; the heap keeps what is
// freed for every side (vy_BenchTiming.h), so after an untimed warm-up
// round no side faults for memory an earlier round had (the faults of each
// are printed); the limit streams the file through one reused block, as a
// reader that goes through it once does. CPU time, rounds interleaved with
// the order rotated, the ratio of the medians as the headline; huge pages
// for every side (vy_BenchTiming.h).
//
//   bench_stl_read [quads per side, default 708] [rounds, default 5, at least 5]
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <toolkit/io/vy_STLOut.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vy_BenchModels.h"
#include "vy_BenchTiming.h"

namespace {

using vy_bench::check;
using vy_bench::makeSurface;
using vy_bench::readBytes;

}  // namespace

int main(int argc, char **argv) {
  const int side = argc > 1 ? std::max(1, std::atoi(argv[1])) : 708;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 5);
  vy_bench::useSameMemoryPolicy(argv);
  vy_bench::keepFreedMemory();
  const int triangles = 2 * side * side;
  vy_IndexFaceSet surface;
  check(makeSurface(side, &surface), "building the surface");
  const std::string text = "bench_stl_read_text.stl";
  const std::string binary = "bench_stl_read_binary.stl";
  check(surface.writeSTLFile(text, false), "writing the text file");
  check(surface.writeSTLFile(binary, true), "writing the binary file");
  std::printf("%d triangles; text %.1f MB, binary %.1f MB; %d rounds, CPU time; ratio = anchor time / ours\n", triangles,
              readBytes(text) / 1e6, readBytes(binary) / 1e6, rounds);

  // The vertex count of each read, for the check that both give the same.
  auto ourVertices = [&](const std::string &path, bool merge) {
    vy_IndexFaceSet set;
    check(set.readSTLFile(path, merge, 0) && set.getFaceSize() == triangles, "our read");
    return set.getPosSize();
  };
  const unsigned assimpMerge = aiProcess_DropNormals | aiProcess_JoinIdenticalVertices;
  auto assimpVertices = [&](const std::string &path, unsigned flags) {
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(path, flags);
    check(scene && scene->mNumMeshes == 1 &&
              scene->mMeshes[0]->mNumFaces == static_cast<unsigned>(triangles),
          "assimp read");
    return static_cast<int>(scene->mMeshes[0]->mNumVertices);
  };
  auto ours = [&](const std::string &path, bool merge) {
    return [&, path, merge] { ourVertices(path, merge); };
  };
  auto theirs = [&](const std::string &path, bool merge) {
    return [&, path, merge] { assimpVertices(path, merge ? assimpMerge : 0u); };
  };
  for (const std::string &path : {text, binary})
    std::printf("%s: vertices unmerged %d (assimp %d), merged %d (assimp %d)\n",
                path == text ? "text" : "binary", ourVertices(path, false), assimpVertices(path, 0),
                ourVertices(path, true), assimpVertices(path, assimpMerge));
  auto bytes = [&](const std::string &path) {
    return [&, path] { check(readBytes(path) > 0, "reading the bytes"); };
  };

  const std::vector<vy_bench::Task> tasks = {
      {"text: bytes", bytes(text)},
      {"text: vy_STLParser", ours(text, false)},
      {"text: assimp", theirs(text, false)},
      {"text: vy_STLParser, merged", ours(text, true)},
      {"text: assimp, DropNormals|JoinIdentical", theirs(text, true)},
      {"binary: bytes", bytes(binary)},
      {"binary: vy_STLParser", ours(binary, false)},
      {"binary: assimp", theirs(binary, false)},
      {"binary: vy_STLParser, merged", ours(binary, true)},
      {"binary: assimp, DropNormals|JoinIdentical", theirs(binary, true)},
  };
  for (const vy_bench::Task &task : tasks) task.work();  // warm-up
  const std::vector<vy_bench::Summary> s = vy_bench::runInterleaved(tasks, rounds);
  for (int form = 0; form < 2; ++form) {
    const int b = form * 5;
    vy_bench::printAgainst(tasks[b + 1].name, s[b + 1], tasks[b + 2].name, s[b + 2]);
    vy_bench::printAgainst(tasks[b + 3].name, s[b + 3], tasks[b + 4].name, s[b + 4]);
    vy_bench::printAgainst(tasks[b + 1].name, s[b + 1], tasks[b].name, s[b]);
  }
  std::remove(text.c_str());
  std::remove(binary.c_str());
  return 0;
}
