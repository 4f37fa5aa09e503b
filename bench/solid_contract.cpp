// Contracting edges of a closed sphere of about a million triangles until a
// tenth of its faces remain. A first, untimed run of the solid's
// ContractEdge over its edges in ID order, pass after pass (keeping the
// vertex of each edge's right half-edge at the edge's midpoint), decides
// which edges go: the list of (kept, removed) vertex pairs. The timed
// rounds then replay that list on a fresh copy of the mesh with the
// solid's ContractEdge, OpenMesh's collapse (TriMesh) and CGAL's
// Euler::collapse_edge (Surface_mesh). The ID-order run with its refusals
// is timed too, on its own line.
//
// Why the comparison is fair: every side gets the same mesh, built from
// the same arrays untimed before each round, and does the same work per
// pair: it finds the edge from the removed vertex to the kept one (a walk
// round the removed vertex: the solid's fan, OpenMesh's find_halfedge,
// CGAL's halfedge(u, v)), checks the link condition before any change
// (inside ContractEdge; OpenMesh's is_collapse_ok; CGAL's
// does_satisfy_link_condition), contracts, and moves the kept vertex to
// the midpoint. Each peer is used in its fastest ordinary way: no garbage
// collection during the run, no properties beyond the status flags
// OpenMesh's deletion needs. The solid keeps more than the peers while it
// contracts (lazy normals marked out of date, its drawing cache, element
// IDs recycled in order). CPU time of one replay per task and round, at
// least five rounds with the order rotated, the ratio of the medians as
// the headline with that of the minima beside it, each side's page faults
// printed; huge pages for every side (vy_BenchTiming.h).
#include <toolkit/solid/vy_Solid.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vy_BenchSphere.h"
#include "vy_BenchTiming.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/Euler_operations.h>
#include <CGAL/boost/graph/graph_traits_Surface_mesh.h>

namespace {

constexpr int kSphereRounds = 9;  // 4 * 4^9 = 1 048 576 triangles
constexpr int kTimedRounds = 5;

// The contracted edges as (kept, removed) vertex numbers from 1.
using Pairs = std::vector<std::pair<int, int>>;

std::unique_ptr<vy_Solid> buildSolid(const vy_bench::SphereMesh &mesh) {
  auto solid = std::make_unique<vy_Solid>();
  if (!solid->makeFromData(&mesh.points, &mesh.faces, nullptr, true)) std::fprintf(stderr, "build failed\n");
  return solid;
}

// Contracts edges in ID order, pass after pass, keeping the vertex of each
// edge's right half-edge, until targetFaces remain or a pass does nothing.
Pairs contractInIDOrder(vy_Solid &solid, int targetFaces) {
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

// The edge of the half-edge from `from` to `to` (a walk round `from`).
vy_Half *halfBetween(const vy_Vertex *from, const vy_Vertex *to) {
  vy_Half *start = from->getOneHalf();
  vy_Half *h = start;
  do {
    vy_Half *mate = vy_DataAccess::getMate(h);
    if (mate->getVertex() == to) return h;
    h = mate->getNext();
  } while (h != start);
  return nullptr;
}

int replaySolid(vy_Solid &solid, const Pairs &pairs) {
  int done = 0;
  for (const auto &[a, b] : pairs) {
    vy_Vertex *kept = solid.getVertex(a);
    vy_Vertex *removed = solid.getVertex(b);
    if (!kept || !removed) continue;
    vy_Half *h = halfBetween(removed, kept);
    if (!h) continue;
    vy_Edge *e = h->getEdge();
    const bool keepRight = e->getRight() != h;  // the half-edge from the removed vertex is the other
    if (solid.ContractEdge(e, (kept->getPosition() + removed->getPosition()) * 0.5, keepRight)) ++done;
  }
  return done;
}

using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;

std::unique_ptr<OMesh> buildOpenMesh(const vy_bench::SphereMesh &mesh) {
  auto om = std::make_unique<OMesh>();
  om->request_vertex_status();
  om->request_edge_status();
  om->request_face_status();
  om->reserve(mesh.points.size(), mesh.points.size() + mesh.faces.size(), mesh.faces.size());
  std::vector<OMesh::VertexHandle> handles;
  handles.reserve(mesh.points.size());
  for (const vy_Vector &p : mesh.points)
    handles.push_back(om->add_vertex(OMesh::Point(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z))));
  for (std::size_t i = 0; i < mesh.corners.size(); i += 3)
    om->add_face(handles[static_cast<std::size_t>(mesh.corners[i])], handles[static_cast<std::size_t>(mesh.corners[i + 1])],
                 handles[static_cast<std::size_t>(mesh.corners[i + 2])]);
  return om;
}

int replayOpenMesh(OMesh &om, const Pairs &pairs) {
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

using CMesh = CGAL::Surface_mesh<CGAL::Simple_cartesian<double>::Point_3>;
using CVertex = CMesh::Vertex_index;

struct CgalMesh {
  CMesh mesh;
  // Collapse keeps the target of the edge's own half-edge, which may be
  // the removed vertex of a pair: the kept number then names that vertex.
  std::vector<CVertex> vertexOf;
};

std::unique_ptr<CgalMesh> buildCgalMesh(const vy_bench::SphereMesh &mesh) {
  auto cg = std::make_unique<CgalMesh>();
  cg->mesh.reserve(static_cast<CMesh::size_type>(mesh.points.size()),
                   static_cast<CMesh::size_type>(mesh.points.size() + mesh.faces.size()),
                   static_cast<CMesh::size_type>(mesh.faces.size()));
  cg->vertexOf.reserve(mesh.points.size() + 1);
  cg->vertexOf.emplace_back();  // numbers count from 1
  for (const vy_Vector &p : mesh.points) cg->vertexOf.push_back(cg->mesh.add_vertex(CMesh::Point(p.x, p.y, p.z)));
  for (std::size_t i = 0; i < mesh.corners.size(); i += 3)
    cg->mesh.add_face(cg->vertexOf[static_cast<std::size_t>(mesh.corners[i]) + 1],
                      cg->vertexOf[static_cast<std::size_t>(mesh.corners[i + 1]) + 1],
                      cg->vertexOf[static_cast<std::size_t>(mesh.corners[i + 2]) + 1]);
  return cg;
}

int replayCgal(CgalMesh &cg, const Pairs &pairs) {
  CMesh &m = cg.mesh;
  int done = 0;
  for (const auto &[a, b] : pairs) {
    const CVertex va = cg.vertexOf[static_cast<std::size_t>(a)];
    const CVertex vb = cg.vertexOf[static_cast<std::size_t>(b)];
    const CMesh::Halfedge_index h = m.halfedge(vb, va);  // a walk round vb
    if (h == CMesh::null_halfedge()) continue;
    const CMesh::Edge_index e = m.edge(h);
    if (!CGAL::Euler::does_satisfy_link_condition(e, m)) continue;
    const CMesh::Point mid = CGAL::midpoint(m.point(va), m.point(vb));
    const CVertex kept = CGAL::Euler::collapse_edge(e, m);
    m.point(kept) = mid;
    cg.vertexOf[static_cast<std::size_t>(a)] = kept;
    ++done;
  }
  return done;
}

}  // namespace

int main(int argc, char **argv) {
  vy_bench::useSameMemoryPolicy(argv);
  const vy_bench::SphereMesh mesh = vy_bench::sphereMesh(kSphereRounds);
  const int target = static_cast<int>(mesh.faces.size() / 10);
  Pairs pairs;
  int facesLeft = 0;
  bool consistent = false;
  {
    const auto solid = buildSolid(mesh);
    pairs = contractInIDOrder(*solid, target);
    facesLeft = solid->getLoopCount();
    consistent = solid->getDataBase()->checkAll();
  }
  // "profile": three replays of the solid alone, for a profiler.
  if (argc > 1 && std::string(argv[1]) == "profile") {
    for (int i = 0; i < 3; ++i) {
      const auto solid = buildSolid(mesh);
      replaySolid(*solid, pairs);
    }
    return 0;
  }
  std::printf("sphere of %zu triangles down to %d: %zu contractions in ID order (%d faces left, consistent: %s)\n",
              mesh.faces.size(), target, pairs.size(), facesLeft, consistent ? "yes" : "NO");

  // Each task replays on the mesh its `before` built; the counts of the
  // last round are checked after.
  std::unique_ptr<vy_Solid> solid;
  int solidDone = 0;
  bool replayConsistent = true;
  std::vector<vy_bench::Task> tasks;
  tasks.push_back({"vy_Solid ContractEdge",
                   [&] { solidDone = replaySolid(*solid, pairs); },
                   [&] {
                     solid.reset();
                     malloc_trim(0);
                     solid = buildSolid(mesh);
                   }});
  std::unique_ptr<OMesh> om;
  int omDone = 0;
  tasks.push_back({"OpenMesh collapse", [&] { omDone = replayOpenMesh(*om, pairs); },
                   [&] {
                     om.reset();
                     malloc_trim(0);
                     om = buildOpenMesh(mesh);
                   }});
  std::unique_ptr<CgalMesh> cg;
  int cgalDone = 0;
  tasks.push_back({"CGAL Euler::collapse_edge", [&] { cgalDone = replayCgal(*cg, pairs); },
                   [&] {
                     cg.reset();
                     malloc_trim(0);
                     cg = buildCgalMesh(mesh);
                   }});
  std::unique_ptr<vy_Solid> searched;
  std::size_t searchedDone = 0;
  tasks.push_back({"vy_Solid ContractEdge in ID order",
                   [&] { searchedDone = contractInIDOrder(*searched, target).size(); },
                   [&] {
                     if (solid) replayConsistent = replayConsistent && solid->getDataBase()->checkAll();
                     searched.reset();
                     malloc_trim(0);
                     searched = buildSolid(mesh);
                   }});
  const auto times = vy_bench::runInterleaved(tasks, vy_bench::roundsFrom(argc > 1 ? argv[1] : nullptr, kTimedRounds));
  std::printf("replayed: vy_Solid %d (consistent: %s, faces left %d)", solidDone, replayConsistent ? "yes" : "NO",
              solid->getLoopCount());
  std::printf(", OpenMesh %d", omDone);
  std::printf(", CGAL %d", cgalDone);
  std::printf(" of %zu pairs; ID-order run again: %zu\n", pairs.size(), searchedDone);
  std::printf("CPU time, %zu tasks interleaved with the order rotated\n", tasks.size());
  for (std::size_t peer = 1; peer + 1 < tasks.size(); ++peer) {
    vy_bench::printAgainst(tasks[0].name, times[0], tasks[peer].name, times[peer]);
  }
  vy_bench::printAlone(tasks.back().name + " (decides the pairs, with refusals)", times.back());
  std::printf("per contraction (medians):");
  for (std::size_t t = 0; t + 1 < tasks.size(); ++t) {
    std::printf(" %s %.2f us%s", tasks[t].name.c_str(), 1e3 * times[t].median / static_cast<double>(pairs.size()),
                t + 2 < tasks.size() ? "," : "\n");
  }
  return consistent && replayConsistent ? 0 : 1;
}
