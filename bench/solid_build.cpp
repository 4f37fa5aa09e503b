// Building a closed triangle mesh of about a million triangles (a sphere: a
// tetrahedron made from its first face with the solid's Euler operations,
// then nine rounds of splitting every edge and cutting every face into
// four): the solid built from its indexed faces with shared edges
// (makeFromData), and the Euler-operation build itself, each next to
// OpenMesh's TriMesh and CGAL's Surface_mesh building the same mesh from
// the same arrays (add_vertex, add_face). Memory is what the heap holds for
// the finished mesh, in bytes per triangle.
//
// Why the comparison is fair: each peer is used in its fastest ordinary
// way, its element arrays reserved for the counts it will hold (vertices,
// edges, faces) before the first add_vertex, as the solid's builder knows
// its counts from its input; every side builds the same connected surface
// (each edge shared by its two faces) from the same arrays into a new
// mesh, and the heap is trimmed untimed before every build, so each one
// starts on memory the system hands out afresh, as in a new process. CPU
// time, rounds interleaved with the order rotated (no build always follows
// the same one and finds its freed pages), the ratio of the medians as the
// headline, the page faults of each side printed; huge pages for every
// side (vy_BenchTiming.h).
#include <toolkit/solid/vy_Solid.h>

#include <malloc.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vy_BenchTiming.h"

#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

namespace {

constexpr int kRounds = 9;  // 4 * 4^9 = 1 048 576 triangles
constexpr int kTimedRounds = 5;

vy_Vector onSphere(const vy_Vector &p) {
  vy_Vector q = p;
  q.normalize();
  return q;
}

// The half-edge of loop l that ends at vertex v (none: null).
vy_Half *endingAt(vy_Loop *l, vy_Vertex *v) {
  vy_Half *h = l->getOneHalf();
  do {
    if (h->getNext()->getVertex() == v) return h;
    h = h->getNext();
  } while (h != l->getOneHalf());
  return nullptr;
}

// A triangle sheet a b c (one face on each side), then a fourth vertex d
// inserted into edge a b; the front face gets the edge d c, the back one
// the edge a b.
bool makeTetrahedron(vy_Solid &solid) {
  const double s = 1.0 / std::sqrt(3.0);
  vy_Vertex *a = solid.MakeVertex(vy_Vector(s, s, s));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(-s, -s, s));
  vy_Vertex *c = solid.MakeVertex(vy_Vector(-s, s, -s));
  vy_Edge *ab = solid.makeEdge(b, a);
  vy_Half *fromB = ab->getLeft();
  vy_Edge *bc = solid.makeEdge(b, c, solid.getMate(fromB), fromB);
  vy_Half *fromC = bc->getRight();
  vy_Half *fromA = a->getOneHalf();
  if (!solid.makeEdge(c, a, solid.getMate(fromC), fromC, solid.getMate(fromA), fromA)) return false;
  vy_Loop *front = solid.makeLoop(fromA);
  vy_Loop *back = solid.makeLoop(solid.getMate(fromA));
  if (!front || !back) return false;
  const vy_Vector apex(s, -s, -s);
  vy_Vertex *d = solid.separateEdge(ab, false, false, false, false, &apex);
  const std::pair<vy_Loop *, std::pair<vy_Vertex *, vy_Vertex *>> cuts[] = {{front, {d, c}},
                                                                           {back, {a, b}}};
  for (const auto &[loop, ends] : cuts) {
    if (!solid.separateLoop(endingAt(loop, ends.first), endingAt(loop, ends.second)->getNext())) return false;
  }
  return true;
}

// Splits every edge at its midpoint (pushed onto the sphere), then cuts the
// three corners off every face, which leaves four triangles per triangle.
bool subdivide(vy_Solid &solid) {
  vy_DataBase &store = *solid.getDataBase();
  const int oldVertices = store.getVertexSlotCount();
  const int oldEdges = store.getEdgeSlotCount();
  const int oldLoops = store.getLoopSlotCount();
  for (int id = 1; id <= oldEdges; ++id) {
    vy_Edge *e = store.getEdge(id);
    const vy_Vector mid = onSphere(e->getLeft()->getVertex()->getPosition() +
                                   e->getRight()->getVertex()->getPosition());
    if (!solid.separateEdge(e, false, false, false, false, &mid)) return false;
  }
  for (int id = 1; id <= oldLoops; ++id) {
    vy_Loop *l = store.getLoop(id);
    vy_Half *a = l->getOneHalf();  // from a new vertex to an old one
    while (a->getVertex()->getID() <= oldVertices) a = a->getNext();
    for (int corner = 0; corner < 3; ++corner) {
      vy_Half *b = a->getNext();
      vy_Half *nextA = b->getNext();
      if (!solid.separateLoop(b, a)) return false;
      a = nextA;
    }
  }
  return true;
}

std::unique_ptr<vy_Solid> buildSolid() {
  auto solid = std::make_unique<vy_Solid>();
  bool ok = makeTetrahedron(*solid);
  for (int r = 0; ok && r < kRounds; ++r) ok = subdivide(*solid);
  if (!ok) std::fprintf(stderr, "building the solid failed\n");
  return solid;
}

struct FaceList {
  std::vector<vy_Vector> points;
  std::vector<int> corners;  // three vertex indices per triangle
  std::vector<std::vector<int>> faces;  // the same, counted from 1, per face
  std::size_t edges = 0;                // of the finished surface
};

FaceList facesOf(const vy_Solid &solid) {
  const vy_DataBase &store = *solid.getDataBase();
  FaceList list;
  list.edges = static_cast<std::size_t>(store.getEdgeCount());
  list.points.resize(static_cast<size_t>(store.getVertexSlotCount()));
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) {
    list.points[static_cast<size_t>(v->getID() - 1)] = v->getPosition();
  }
  for (vy_Loop *l = store.getNextLoop(nullptr); l; l = store.getNextLoop(l)) {
    vy_Half *h = l->getOneHalf();
    list.faces.emplace_back();
    do {
      list.corners.push_back(h->getVertex()->getID() - 1);
      list.faces.back().push_back(h->getVertex()->getID());
      h = h->getNext();
    } while (h != l->getOneHalf());
  }
  return list;
}

std::unique_ptr<vy_Solid> buildFromFaces(const FaceList &list) {
  auto solid = std::make_unique<vy_Solid>();
  if (!solid->makeFromData(&list.points, &list.faces, nullptr, true)) {
    std::fprintf(stderr, "building the solid from its faces failed\n");
  }
  return solid;
}

// A peer mesh built from the face list: its arrays reserved for the
// finished mesh, then every point, then every triangle.
template <typename Mesh, typename ToPoint>
std::unique_ptr<Mesh> buildPeer(const FaceList &list, ToPoint toPoint) {
  auto mesh = std::make_unique<Mesh>();
  mesh->reserve(list.points.size(), list.edges, list.corners.size() / 3);
  std::vector<decltype(mesh->add_vertex(toPoint(vy_Vector())))> handles;
  handles.reserve(list.points.size());
  for (const vy_Vector &p : list.points) handles.push_back(mesh->add_vertex(toPoint(p)));
  for (size_t i = 0; i < list.corners.size(); i += 3) {
    mesh->add_face(handles[static_cast<size_t>(list.corners[i])],
                   handles[static_cast<size_t>(list.corners[i + 1])],
                   handles[static_cast<size_t>(list.corners[i + 2])]);
  }
  return mesh;
}

using OMesh = OpenMesh::TriMesh_ArrayKernelT<>;
std::unique_ptr<OMesh> buildOpenMesh(const FaceList &list) {
  return buildPeer<OMesh>(list, [](const vy_Vector &p) {
    return OMesh::Point(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
  });
}

using CMesh = CGAL::Surface_mesh<CGAL::Simple_cartesian<double>::Point_3>;
std::unique_ptr<CMesh> buildCgalMesh(const FaceList &list) {
  return buildPeer<CMesh>(list, [](const vy_Vector &p) { return CMesh::Point(p.x, p.y, p.z); });
}

// Heap bytes in use (small blocks and mapped large ones), with the large
// element blocks the solids map for themselves.
long long heapBytes() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd + vy_LargeBlocks::heldBytes());
}

// Heap bytes the result of build holds while alive.
template <typename Build>
long long heldBytes(Build build) {
  const long long before = heapBytes();
  auto result = build();
  return heapBytes() - before;
}

}  // namespace

int main(int argc, char **argv) {
  vy_bench::useSameMemoryPolicy(argv);
  // "profile": three builds from the faces only, "profile-euler" three
  // Euler-operation builds, for a profiler.
  if (argc > 1 && std::string(argv[1]) == "profile-euler") {
    for (int i = 0; i < 3; ++i) buildSolid();
    return 0;
  }
  const auto reference = buildSolid();
  const FaceList list = facesOf(*reference);
  if (argc > 1 && std::string(argv[1]) == "profile") {
    for (int i = 0; i < 3; ++i) buildFromFaces(list);
    return 0;
  }
  const double triangles = static_cast<double>(list.corners.size() / 3);
  std::printf("mesh: %zu vertices, %.0f triangles, closed: %s, store consistent: %s\n",
              list.points.size(), triangles,
              reference->getDataBase()->getHalfCount() == 3 * static_cast<int>(triangles) ? "yes" : "no",
              reference->getDataBase()->checkAll() ? "yes" : "no");

  {
    const auto built = buildFromFaces(list);
    std::printf("from faces: equal to the Euler build: %s\n",
                built->getDataBase()->checkAll() && built->getLoopCount() == reference->getLoopCount() &&
                        built->getEdgeCount() == reference->getEdgeCount()
                    ? "same counts, consistent"
                    : "NO");
  }
  // Ours first, then the peers; each of ours is printed against each peer
  // (ratio = peer time / ours).
  std::vector<vy_bench::Task> tasks = {{"vy_Solid makeFromData", [&list] { buildFromFaces(list); }},
                                       {"vy_Solid Euler operations", [] { buildSolid(); }}};
  const size_t ours = tasks.size();
  tasks.push_back({"OpenMesh TriMesh add_face", [&list] { buildOpenMesh(list); }});
  tasks.push_back({"CGAL Surface_mesh add_face", [&list] { buildCgalMesh(list); }});
  // Every build starts on memory the system must hand out afresh, as in a
  // new process: otherwise a build runs faster or slower depending on how
  // much of the heap the one before it left behind.
  std::printf("CPU time, %d interleaved rounds, the order rotated\n", kTimedRounds);
  for (auto &task : tasks) task.before = [] { malloc_trim(0); };
  const auto times = vy_bench::runInterleaved(tasks, kTimedRounds);
  for (size_t i = 0; i < ours; ++i) {
    for (size_t peer = ours; peer < tasks.size(); ++peer) {
      vy_bench::printAgainst(tasks[i].name, times[i], tasks[peer].name, times[peer]);
    }
  }

  const double bytes = static_cast<double>(heldBytes([&list] { return buildFromFaces(list); })) / triangles;
  std::printf("memory  %-26s %7.1f bytes per triangle (store's own count %.1f)\n", "vy_Solid from faces", bytes,
              static_cast<double>(reference->getDataBase()->memoryBytes()) / triangles);
  const double om = static_cast<double>(heldBytes([&list] { return buildOpenMesh(list); })) / triangles;
  std::printf("memory  %-26s %7.1f bytes per triangle | vy_Solid uses %.2fx\n", "OpenMesh TriMesh", om,
              bytes / om);
  const double cg = static_cast<double>(heldBytes([&list] { return buildCgalMesh(list); })) / triangles;
  std::printf("memory  %-26s %7.1f bytes per triangle | vy_Solid uses %.2fx\n", "CGAL Surface_mesh", cg,
              bytes / cg);
  std::printf("element sizes: vertex %zu, half-edge %zu, edge %zu, loop %zu bytes\n", sizeof(vy_Vertex),
              sizeof(vy_Half), sizeof(vy_Edge), sizeof(vy_Loop));
  return 0;
}
