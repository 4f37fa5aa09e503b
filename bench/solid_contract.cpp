// Contracting edges of a closed sphere of about a million triangles until a
// tenth of its faces remain: the solid's ContractEdge (each contraction
// made of Euler operations, taken back whole when refused), going over its
// edges in ID order pass after pass, next to OpenMesh's collapse of the
// same edges in the same order (each checked with is_collapse_ok), both
// keeping one end at the edge's midpoint. Only the contractions are timed;
// the meshes are built from the same arrays before.
#include <toolkit/solid/vy_Solid.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "vy_BenchSphere.h"
#include "vy_BenchTiming.h"

#ifdef VY_HAVE_OPENMESH
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#endif

namespace {

constexpr int kRounds = 9;  // 4 * 4^9 = 1 048 576 triangles
constexpr int kTimings = 2;

// The contracted edges as (kept, removed) vertex numbers from 1.
using Pairs = std::vector<std::pair<int, int>>;

// Contracts edges in ID order, pass after pass, keeping the vertex of each
// edge's right half-edge, until targetFaces remain or a pass does nothing.
Pairs contractSolid(vy_Solid &solid, int targetFaces) {
  Pairs done;
  vy_DataBase &store = *solid.getDataBase();
  for (std::size_t before = done.size() + 1; before != done.size() && solid.getLoopCount() > targetFaces;) {
    before = done.size();
    for (int id = 1; id <= store.getEdgeSlotCount() && solid.getLoopCount() > targetFaces; ++id) {
      vy_Edge *e = store.getEdge(id);
      if (!e) continue;
      vy_Vertex *kept = e->getRight()->getVertex();
      vy_Vertex *removed = e->getLeft()->getVertex();
      const int keptID = kept->getID(), removedID = removed->getID();
      if (solid.ContractEdge(e, (kept->getPosition() + removed->getPosition()) * 0.5, true)) {
        done.emplace_back(keptID, removedID);
      }
    }
  }
  return done;
}

#ifdef VY_HAVE_OPENMESH
using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;

std::unique_ptr<OMesh> buildOpenMesh(const vy_bench::SphereMesh &mesh) {
  auto om = std::make_unique<OMesh>();
  om->request_vertex_status();
  om->request_edge_status();
  om->request_face_status();
  std::vector<OMesh::VertexHandle> handles;
  for (const vy_Vector &p : mesh.points)
    handles.push_back(om->add_vertex(OMesh::Point(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z))));
  for (std::size_t i = 0; i < mesh.corners.size(); i += 3)
    om->add_face(handles[static_cast<std::size_t>(mesh.corners[i])], handles[static_cast<std::size_t>(mesh.corners[i + 1])],
                 handles[static_cast<std::size_t>(mesh.corners[i + 2])]);
  return om;
}

int contractOpenMesh(OMesh &om, const Pairs &pairs) {
  int done = 0;
  for (const auto &[a, b] : pairs) {
    const OMesh::VertexHandle va(a - 1);
    const OMesh::VertexHandle vb(b - 1);
    if (om.status(va).deleted() || om.status(vb).deleted()) continue;
    const OMesh::HalfedgeHandle h = om.find_halfedge(vb, va);  // vb goes into va
    if (!h.is_valid() || !om.is_collapse_ok(h)) continue;
    om.set_point(va, (om.point(va) + om.point(vb)) * 0.5f);
    om.collapse(h);
    ++done;
  }
  return done;
}
#endif

}  // namespace

int main() {
  const vy_bench::SphereMesh mesh = vy_bench::sphereMesh(kRounds);
  Pairs pairs;
  const int target = static_cast<int>(mesh.faces.size() / 10);
  std::vector<double> ours, peer;
  int oursDone = 0, peerDone = 0, oursLeft = 0;
  bool consistent = true;
  for (int round = 0; round < kTimings; ++round) {
    auto solid = std::make_unique<vy_Solid>();
    solid->makeFromData(&mesh.points, &mesh.faces, nullptr, true);
    ours.push_back(vy_bench::cpuMillisecondsOf([&] { pairs = contractSolid(*solid, target); }));
    oursDone = static_cast<int>(pairs.size());
    oursLeft = solid->getLoopCount();
    if (round == 0) consistent = solid->getDataBase()->checkAll();
#ifdef VY_HAVE_OPENMESH
    auto om = buildOpenMesh(mesh);
    peer.push_back(vy_bench::cpuMillisecondsOf([&] { peerDone = contractOpenMesh(*om, pairs); }));
#endif
  }
  std::printf("sphere of %zu triangles down to %d: vy_Solid %d contractions (%d faces left, consistent: %s)",
              mesh.faces.size(), target, oursDone, oursLeft, consistent ? "yes" : "NO");
#ifdef VY_HAVE_OPENMESH
  std::printf(", OpenMesh %d collapses\n", peerDone);
  vy_bench::printAgainst("vy_Solid ContractEdge", vy_bench::summarize(ours), "OpenMesh collapse",
                         vy_bench::summarize(peer));
  std::printf("per contraction: vy_Solid %.2f us, OpenMesh %.2f us\n", 1e3 * vy_bench::summarize(ours).min / oursDone,
              1e3 * vy_bench::summarize(peer).min / peerDone);
#else
  std::printf("\nvy_Solid ContractEdge min %.2f ms (no OpenMesh found)\n", vy_bench::summarize(ours).min);
#endif
  return consistent ? 0 : 1;
}
