// Cost of face and vertex normals on a sphere of about one million
// triangles: the full computation next to OpenMesh's update_face_normals
// and update_normals on the same mesh (the bench is built only where
// OpenMesh is found), and the incremental update after moving 1 %, 0.1 %
// and a single vertex next to the full computation.
//
// Why the comparison is fair: both sides compute the same output (a float
// normal per face, and per vertex the normalised sum of its faces'
// normals) into arrays they already hold (OpenMesh's normal properties are
// requested before, ours exist after the first computation), so neither
// allocates or faults in the timed part (the faults of each are printed);
// CPU time, rounds interleaved with the order rotated, the ratio of the
// medians as the headline; huge pages for every side (vy_BenchTiming.h). The vertices an
// incremental update handles are moved untimed right before it.
//
//   bench_normals [sphere division, default 250] [rounds, default 7, at least 5]
#include "vy_BenchTiming.h"

#include <toolkit/shape/vy_Sphere.h>

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Pushes count vertices, spread evenly over the mesh, slightly outward.
void moveVertices(vy_IndexFaceSet *set, int count, int round) {
  const int vertices = set->getPosSize();
  const int stride = std::max(1, vertices / count);
  for (int k = 0; k < count; ++k) {
    const int v = (k * stride + round * 7919) % vertices;
    set->moveVPosition(v, set->getPosVec(v) * (round % 2 ? 0.99 : 1.01));
  }
}

using PeerMesh = OpenMesh::TriMesh_ArrayKernelT<>;

void copyInto(const vy_IndexFaceSet &set, PeerMesh *mesh) {
  std::vector<PeerMesh::VertexHandle> handles;
  handles.reserve(static_cast<std::size_t>(set.getPosSize()));
  for (const vy_FVector &p : set.getPositions())
    handles.push_back(mesh->add_vertex(PeerMesh::Point(p.x, p.y, p.z)));
  for (int f = 0; f < set.getFaceSize(); ++f)
    mesh->add_face(handles[set.getFaceData(f, 0)], handles[set.getFaceData(f, 1)],
                   handles[set.getFaceData(f, 2)]);
  mesh->request_face_normals();
  mesh->request_vertex_normals();
}

}  // namespace

int main(int argc, char **argv) {
  const int divide = argc > 1 ? std::max(4, std::atoi(argv[1])) : 250;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 7);
  vy_bench::useSameMemoryPolicy(argv);

  vy_Sphere sphere(divide, 1.0);
  std::printf("sphere: division %d, %d vertices, %d triangles; CPU time, %d interleaved rounds; "
              "ratio = anchor time / ours\n",
              divide, sphere.getPosSize(), sphere.getFaceSize(), rounds);

  std::vector<vy_bench::Task> full = {
      {"vy face normals", [&] { sphere.makeFaceNormals(); }},
      {"vy face + vertex normals",
       [&] {
         sphere.makeFaceNormals();
         sphere.makeVertexNormals();
       }},
  };
  PeerMesh peer;
  copyInto(sphere, &peer);
  full.push_back({"OpenMesh update_face_normals", [&] { peer.update_face_normals(); }});
  full.push_back({"OpenMesh update_normals", [&] { peer.update_normals(); }});
  for (const vy_bench::Task &task : full) task.work();  // every array in place, untimed
  const std::vector<vy_bench::Summary> fullTimes = vy_bench::runInterleaved(full, rounds);
  vy_bench::printAgainst(full[0].name, fullTimes[0], full[2].name, fullTimes[2]);
  vy_bench::printAgainst(full[1].name, fullTimes[1], full[3].name, fullTimes[3]);

  // The first incremental update builds the vertex-to-face table once.
  moveVertices(&sphere, 1, 0);
  const double tableMs = vy_bench::cpuMillisecondsOf([&] { sphere.updateVertexNormals(); });
  std::printf("first incremental update (builds the vertex-to-face table): %.2f ms\n", tableMs);

  struct Share {
    const char *name;
    int count;
  };
  const int vertices = sphere.getPosSize();
  const Share shares[] = {{"1%", vertices / 100}, {"0.1%", vertices / 1000}, {"one vertex", 1}};
  // Each update is timed alone; its vertices move untimed right before it.
  int moves = 0;
  std::vector<vy_bench::Task> updates;
  for (const Share &share : shares)
    updates.push_back({std::string("update after moving ") + share.name,
                       [&] { sphere.updateVertexNormals(); },
                       [&, share] { moveVertices(&sphere, share.count, ++moves); }});
  updates.push_back({"full computation", [&] {
                       sphere.makeFaceNormals();
                       sphere.makeVertexNormals();
                     }});
  const std::vector<vy_bench::Summary> updateTimes = vy_bench::runInterleaved(updates, rounds);
  for (std::size_t k = 0; k + 1 < updates.size(); ++k)
    vy_bench::printAgainst(updates[k].name, updateTimes[k], updates.back().name, updateTimes.back());
  return 0;
}
