// DXF and VRML reading speed: a generated surface of about one million
// triangles, written by our own writers, is read into a face set without
// and with merging of shared corners; the DXF file also by assimp (without
// and with merging; assimp reads no VRML 2.0), and both next to reading
// their bytes alone.
//
// Why the comparison is fair: assimp is asked for the same output, merged
// one vertex per distinct position (DropNormals before
// JoinIdenticalVertices, so that no normal keeps corners apart); the vertex
// counts of both are printed. Each side builds a new mesh every round; the
// heap keeps what is freed for every side (vy_BenchTiming.h), so after an
// untimed warm-up round no side faults for memory an earlier round had (the
// faults of each are printed); the limit streams the file through one
// reused block. CPU time, rounds interleaved with the order rotated, the
// ratio of the medians as the headline; huge pages for every side (vy_BenchTiming.h).
//
//   bench_model_read [quads per side, default 708] [rounds, default 5, at least 5]
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vy_BenchModels.h"
#include "vy_BenchTiming.h"

using vy_bench::check;

int main(int argc, char **argv) {
  const int side = argc > 1 ? std::max(1, std::atoi(argv[1])) : 708;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 5);
  vy_bench::useSameMemoryPolicy(argv);
  vy_bench::keepFreedMemory();
  const int triangles = 2 * side * side;
  vy_IndexFaceSet surface;
  check(vy_bench::makeSurface(side, &surface), "building the surface");
  const std::string dxf = "bench_model_read.dxf";
  const std::string vrml = "bench_model_read.wrl";
  check(surface.writeDXFFile(dxf, false), "writing the DXF file");
  check(surface.writeVRMLFile(vrml, nullptr, false), "writing the VRML file");
  std::printf("%d triangles; DXF %.1f MB, VRML %.1f MB; %d rounds, CPU time; ratio = anchor time / ours\n", triangles,
              vy_bench::readBytes(dxf) / 1e6, vy_bench::readBytes(vrml) / 1e6, rounds);

  auto ourDXFVertices = [&](bool merge) {
    vy_IndexFaceSet set;
    check(set.readDXFFile(dxf, merge) && set.getFaceSize() == triangles, "our DXF read");
    return set.getPosSize();
  };
  auto ourVRML = [&](bool merge) {
    return [&, merge] {
      vy_IndexFaceSet set;
      check(set.readVRMLFile(vrml, false, merge) && set.getFaceSize() == triangles, "our VRML read");
    };
  };
  auto assimpDXFVertices = [&](bool merge) {
    Assimp::Importer importer;
    const aiScene *scene = importer.ReadFile(
        dxf, merge ? unsigned(aiProcess_DropNormals | aiProcess_JoinIdenticalVertices) : 0u);
    unsigned faces = 0, vertices = 0;
    for (unsigned m = 0; scene && m < scene->mNumMeshes; ++m) {
      faces += scene->mMeshes[m]->mNumFaces;
      vertices += scene->mMeshes[m]->mNumVertices;
    }
    check(faces == static_cast<unsigned>(triangles), "assimp DXF read");
    return static_cast<int>(vertices);
  };
  auto ourDXF = [&](bool merge) { return [&, merge] { ourDXFVertices(merge); }; };
  auto assimpDXF = [&](bool merge) { return [&, merge] { assimpDXFVertices(merge); }; };
  std::printf("DXF: vertices unmerged %d (assimp %d), merged %d (assimp %d)\n", ourDXFVertices(false),
              assimpDXFVertices(false), ourDXFVertices(true), assimpDXFVertices(true));
  auto bytes = [&](const std::string &path) {
    return [&, path] { check(vy_bench::readBytes(path) > 0, "reading the bytes"); };
  };

  const std::vector<vy_bench::Task> tasks = {
      {"DXF: bytes", bytes(dxf)},
      {"DXF: vy_DXFParser", ourDXF(false)},
      {"DXF: assimp", assimpDXF(false)},
      {"DXF: vy_DXFParser, merged", ourDXF(true)},
      {"DXF: assimp, DropNormals|JoinIdentical", assimpDXF(true)},
      {"VRML: bytes", bytes(vrml)},
      {"VRML: vy_VRMLParser", ourVRML(false)},
      {"VRML: vy_VRMLParser, merged", ourVRML(true)},
  };
  for (const vy_bench::Task &task : tasks) task.work();  // warm-up
  const std::vector<vy_bench::Summary> s = vy_bench::runInterleaved(tasks, rounds);
  vy_bench::printAgainst(tasks[1].name, s[1], tasks[2].name, s[2]);
  vy_bench::printAgainst(tasks[3].name, s[3], tasks[4].name, s[4]);
  vy_bench::printAgainst(tasks[1].name, s[1], tasks[0].name, s[0]);
  vy_bench::printAgainst(tasks[6].name, s[6], tasks[5].name, s[5]);
  vy_bench::printAgainst(tasks[7].name, s[7], tasks[5].name, s[5]);
  std::printf("peak resident memory %.1f MB\n", vy_bench::peakResidentBytes() / 1e6);
  std::remove(dxf.c_str());
  std::remove(vrml.c_str());
  return 0;
}
