// OBJ and PLY speed on a surface of about one million triangles, every
// row next to its anchor, all measured in one interleaved run:
//  - OBJ read (the positions and triangles written by vy_OBJOut without
//    normals): vy_OBJParser into a face set, against assimp's OBJ reader
//    and against the read-plus-parse limit, the file streamed through one
//    reused block with every number parsed by fast_float
//    (vy_BenchParseLimit.h);
//  - binary PLY read (written by vy_PLYOut): vy_PLYParser into a face set,
//    against assimp's PLY reader and against a memcpy-speed read of the
//    file, its bytes streamed through one reused block;
//  - writers: vy_OBJOut and vy_PLYOut against fwrite of the very bytes
//    they write, from memory, to a file of the same name.
// Each reader is also shown handing its arrays to a target that keeps them
// as they are, without the face set's build (edge table and normals), which
// is the same work whatever file the face set came from.
//
// Why the comparison is fair: every reader reads the same file into a mesh
// of its own (assimp with no post-processing step, so that it is asked for
// no more than positions and faces); the limits stream instead of filling a
// fresh whole-file buffer, whose page faults no reader needs to pay; the
// heap keeps what is freed and hands out no separate mappings (for every
// side alike), so after the untimed warm-up no side faults for memory an
// earlier round had; huge pages for every side (vy_BenchTiming.h). The
// faults of each side are printed. CPU time, rounds interleaved with the
// order rotated, the ratio of the medians as the headline, minima beside.
//
//   bench_model_obj_ply [quads per side, default 708] [rounds, default 7, at least 5]
#include "vy_BenchModels.h"
#include "vy_BenchParseLimit.h"
#include "vy_BenchTiming.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <toolkit/io/vy_OBJOut.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/io/vy_PLYOut.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/io/vy_ParserData.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using vy_bench::check;

// A target that keeps the packed arrays a reader hands over, as they are.
class PackedSink : public vy_ParserData {
 public:
  bool makeFromPackedData(vy_PackedMesh &&mesh, bool) override {
    kept = std::move(mesh);
    return true;
  }
  bool makeFromData(const std::vector<vy_Vector> *, const std::vector<std::vector<int>> *,
                    const std::vector<int> *, bool) override {
    return false;
  }
  void clearData() override { kept = vy_PackedMesh(); }
  bool readSMFFile(const std::string &) override { return false; }
  bool readVRMLFile(const std::string &, bool, bool) override { return false; }
  bool readSTLFile(const std::string &, bool, double) override { return false; }
  bool readHRCFile(const std::string &) override { return false; }
  bool readRDSFile(const std::string &, bool) override { return false; }
  bool readDXFFile(const std::string &, bool) override { return false; }
  bool readMQOFile(const std::string &, const std::string &, bool, bool, bool) override { return false; }
  bool writeVRMLFile(const std::string &, const std::vector<double> *, const std::vector<vy_Vector> *,
                     const vy_Material *, bool) override {
    return false;
  }
  bool writeVRMLFile(const std::string &, const vy_Material *, bool) override { return false; }
  bool writeSTLFile(const std::string &) override { return false; }
  bool writeDXFFile(const std::string &, bool) override { return false; }

  vy_PackedMesh kept;
};

template <typename Parser>
void readInto(vy_ParserData *target, const std::string &path, std::size_t triangles) {
  Parser parser;
  parser.setParserData(target);
  check(parser.read(path) && parser.getFaceCount() == triangles, path.c_str());
}

void readWithAssimp(const std::string &path, std::size_t triangles) {
  Assimp::Importer importer;
  const aiScene *scene = importer.ReadFile(path, 0);
  check(scene && scene->mNumMeshes == 1 && scene->mMeshes[0]->mNumFaces == triangles, "assimp");
}

void writeBytes(const std::string &path, const std::string &bytes) {
  FILE *file = std::fopen(path.c_str(), "wb");
  check(file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size(), "fwrite");
  check(std::fclose(file) == 0, "fclose");
}

std::string fileBytes(const std::string &path) {
  std::string bytes;
  vy_bench::streamFile(path, [&](const char *block, std::size_t count) { bytes.append(block, count); });
  return bytes;
}

}  // namespace

int main(int argc, char **argv) {
  const int side = argc > 1 ? std::max(1, std::atoi(argv[1])) : 708;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 7);
  vy_bench::useSameMemoryPolicy(argv);

  vy_IndexFaceSet surface;
  check(vy_bench::makeSurface(side, &surface), "building the surface");
  const std::size_t triangles = static_cast<std::size_t>(surface.getFaceSize());
  const std::string obj = "bench_model_obj_ply.obj", ply = "bench_model_obj_ply.ply";
  const std::string objOut = "bench_model_obj_ply_out.obj", plyOut = "bench_model_obj_ply_out.ply";
  vy_OBJOut objWriter(&surface);
  objWriter.setNormals(false);
  check(objWriter.write(obj), "writing the OBJ file");
  check(vy_PLYOut(&surface).write(ply), "writing the PLY file");
  // What the writers write, for the fwrite anchors: OBJ with normals.
  check(vy_OBJOut(&surface).write(objOut) && vy_PLYOut(&surface).write(plyOut), "writing");
  const std::string objBytes = fileBytes(objOut), plyBytes = fileBytes(plyOut);
  std::printf("%zu triangles, %d vertices; OBJ %.1f MB, binary PLY %.1f MB; written: OBJ with "
              "normals %.1f MB; CPU time, %d interleaved rounds; ratio = anchor time / ours\n",
              triangles, surface.getPosSize(), vy_bench::readBytes(obj) / 1e6,
              vy_bench::readBytes(ply) / 1e6, objBytes.size() / 1e6, rounds);

  const std::vector<vy_bench::Task> tasks = {
      {"OBJ: vy_OBJParser -> face set", [&] { vy_IndexFaceSet set; readInto<vy_OBJParser>(&set, obj, triangles); }},
      {"OBJ: vy_OBJParser -> arrays", [&] { PackedSink sink; readInto<vy_OBJParser>(&sink, obj, triangles); }},
      {"OBJ: assimp", [&] { readWithAssimp(obj, triangles); }},
      {"OBJ: read + parse limit", [&] { vy_bench::readAndParseEveryNumber(obj); }},
      {"PLY: vy_PLYParser -> face set", [&] { vy_IndexFaceSet set; readInto<vy_PLYParser>(&set, ply, triangles); }},
      {"PLY: vy_PLYParser -> arrays", [&] { PackedSink sink; readInto<vy_PLYParser>(&sink, ply, triangles); }},
      {"PLY: assimp", [&] { readWithAssimp(ply, triangles); }},
      {"PLY: memcpy-speed read", [&] { check(vy_bench::readBytes(ply) > 0, "reading the bytes"); }},
      {"write: vy_OBJOut", [&] { check(vy_OBJOut(&surface).write(objOut), "vy_OBJOut"); }},
      {"write: fwrite of its bytes", [&] { writeBytes(objOut, objBytes); }},
      {"write: vy_PLYOut", [&] { check(vy_PLYOut(&surface).write(plyOut), "vy_PLYOut"); }},
      {"write: fwrite of its bytes ", [&] { writeBytes(plyOut, plyBytes); }},
  };
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
  for (const vy_bench::Task &task : tasks) task.work();  // warm-up
  const std::vector<vy_bench::Summary> s = vy_bench::runInterleaved(tasks, rounds);
  auto against = [&](std::size_t ours, std::size_t anchor) {
    vy_bench::printAgainst(tasks[ours].name, s[ours], tasks[anchor].name, s[anchor]);
  };
  std::printf("\n-- OBJ read\n");
  against(0, 2);
  against(0, 3);
  against(1, 3);
  std::printf("\n-- binary PLY read\n");
  against(4, 6);
  against(4, 7);
  against(5, 7);
  std::printf("\n-- writers\n");
  against(8, 9);
  against(10, 11);
  for (const std::string &path : {obj, ply, objOut, plyOut, vy_OBJOut::materialFileOf(obj)}) std::remove(path.c_str());
  return 0;
}
