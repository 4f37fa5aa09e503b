// Contracting edges of a closed sphere of about a million triangles until a
// tenth of its faces remain: the solid's ContractEdge (each contraction
// made of Euler operations, taken back whole when refused) next to
// OpenMesh's collapse, both working through the same list of candidate
// edges (the first side of every face, shuffled with a fixed seed), each
// keeping the first vertex of the pair at the edge's midpoint. Only the
// contractions are timed; the meshes are built from the same arrays before.
#include <toolkit/solid/vy_Solid.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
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

using Pairs = std::vector<std::pair<int, int>>;  // vertex numbers from 1

Pairs candidates(const vy_bench::SphereMesh &mesh) {
  Pairs pairs;
  pairs.reserve(mesh.faces.size());
  for (const auto &f : mesh.faces) pairs.emplace_back(f[0], f[1]);
  std::shuffle(pairs.begin(), pairs.end(), std::mt19937(20261214));
  return pairs;
}

vy_Edge *edgeBetween(const vy_Solid &solid, vy_Vertex *a, const vy_Vertex *b) {
  vy_Edge *found = nullptr;
  solid.forEachHalfAroundVertex(a, [&](vy_Half *h) {
    if (!found && solid.getMate(h)->getVertex() == b) found = h->getEdge();
  });
  return found;
}

// Contractions done.
int contractSolid(vy_Solid &solid, const Pairs &pairs, int targetFaces) {
  int done = 0;
  for (const auto &[a, b] : pairs) {
    if (solid.getLoopCount() <= targetFaces) break;
    vy_Vertex *va = solid.getVertex(a);
    vy_Vertex *vb = solid.getVertex(b);
    vy_Edge *e = va && vb ? edgeBetween(solid, va, vb) : nullptr;
    if (!e) continue;
    const vy_Vector mid = (va->getPosition() + vb->getPosition()) * 0.5;
    if (solid.ContractEdge(e, mid, e->getRight()->getVertex() == va)) ++done;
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

int contractOpenMesh(OMesh &om, const Pairs &pairs, int targetFaces) {
  int faces = static_cast<int>(om.n_faces());
  int done = 0;
  for (const auto &[a, b] : pairs) {
    if (faces <= targetFaces) break;
    const OMesh::VertexHandle va(a - 1);
    const OMesh::VertexHandle vb(b - 1);
    if (om.status(va).deleted() || om.status(vb).deleted()) continue;
    const OMesh::HalfedgeHandle h = om.find_halfedge(vb, va);  // vb goes into va
    if (!h.is_valid() || !om.is_collapse_ok(h)) continue;
    om.set_point(va, (om.point(va) + om.point(vb)) * 0.5f);
    om.collapse(h);
    faces -= 2;
    ++done;
  }
  return done;
}
#endif

}  // namespace

int main() {
  const vy_bench::SphereMesh mesh = vy_bench::sphereMesh(kRounds);
  const Pairs pairs = candidates(mesh);
  const int target = static_cast<int>(mesh.faces.size() / 10);
  std::vector<double> ours, peer;
  int oursDone = 0, peerDone = 0, oursLeft = 0;
  bool consistent = true;
  for (int round = 0; round < kTimings; ++round) {
    auto solid = std::make_unique<vy_Solid>();
    solid->makeFromData(&mesh.points, &mesh.faces, nullptr, true);
    ours.push_back(vy_bench::cpuMillisecondsOf([&] { oursDone = contractSolid(*solid, pairs, target); }));
    oursLeft = solid->getLoopCount();
    if (round == 0) consistent = solid->getDataBase()->checkAll();
#ifdef VY_HAVE_OPENMESH
    auto om = buildOpenMesh(mesh);
    peer.push_back(vy_bench::cpuMillisecondsOf([&] { peerDone = contractOpenMesh(*om, pairs, target); }));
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
