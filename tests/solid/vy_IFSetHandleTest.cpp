// Building solids from position and face lists: shared and unshared edges,
// boundary cycles, refused inputs (each leaving the store empty), per-loop
// materials and the hand-over from an indexed face set.
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>
#include <toolkit/solid/vy_IFSetHandle.h>
#include <toolkit/solid/vy_Solid.h>

#include <solid/vy_SolidTestSupport.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using vy_test::ReportCapture;

namespace {

using Faces = std::vector<std::vector<int>>;

std::vector<vy_Vector> cubeCorners() {
  return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
}

// Outward (counter-clockwise seen from outside) quadrilaterals.
Faces cubeFaces() {
  return {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
}

std::vector<int> idsOf(const std::vector<vy_Vertex *> &vertices) {
  std::vector<int> ids;
  for (const vy_Vertex *v : vertices) ids.push_back(v->getID());
  return ids;
}

// The vertex IDs of the cycle from h along next.
std::vector<int> cycleFrom(vy_Half *h) {
  std::vector<int> ids;
  vy_Half *x = h;
  do {
    ids.push_back(x->getVertex()->getID());
    x = x->getNext();
  } while (x && x != h && ids.size() < 1000);
  return ids;
}

// The loopless cycles of the store, each as its vertex IDs.
std::vector<std::vector<int>> boundaryCycles(const vy_DataBase &store) {
  std::vector<std::vector<int>> cycles;
  std::set<const vy_Half *> seen;
  for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) {
    if (h->getLoop() || seen.count(h)) continue;
    for (vy_Half *x = h; !seen.count(x); x = x->getNext()) seen.insert(x);
    cycles.push_back(cycleFrom(h));
  }
  return cycles;
}

// The same cycle may start anywhere.
bool sameCycle(std::vector<int> a, const std::vector<int> &b) {
  for (std::size_t turn = 0; turn < a.size(); ++turn) {
    if (a == b) return true;
    std::rotate(a.begin(), a.begin() + 1, a.end());
  }
  return false;
}

std::vector<int> reversed(std::vector<int> ids) {
  std::reverse(ids.begin(), ids.end());
  return ids;
}

TEST(IFSetHandleTest, SharedCubeIsOneClosedSurfaceWithLoopKForFaceK) {
  vy_Solid solid;
  const auto corners = cubeCorners();
  const auto faces = cubeFaces();
  ASSERT_TRUE(solid.makeFromData(&corners, &faces, nullptr, true));
  const vy_DataBase &store = *solid.getDataBase();
  EXPECT_EQ(store.getVertexCount(), 8);
  EXPECT_EQ(store.getEdgeCount(), 12);
  EXPECT_EQ(store.getHalfCount(), 24);
  EXPECT_EQ(store.getLoopCount(), 6);
  EXPECT_TRUE(boundaryCycles(store).empty());
  EXPECT_TRUE(store.checkAll());
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(idsOf(solid.getLoopVertices(store.getLoop(k))), faces[k - 1]) << "loop " << k;
  }
  for (vy_Edge *e = store.getNextEdge(nullptr); e; e = store.getNextEdge(e)) {
    // Each edge between two different faces, its halves running opposite ways.
    EXPECT_NE(e->getLeft()->getLoop(), e->getRight()->getLoop());
    EXPECT_EQ(e->getLeft()->getVertex(), e->getRight()->getNext()->getVertex());
  }
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) {
    EXPECT_EQ(solid.countVertexEdges(v), 3);
    // Outward faces give outward corner normals.
    const vy_Vector n = v->getNormal();
    const vy_Vector out = v->getPosition() - vy_Vector(0.5, 0.5, 0.5);
    EXPECT_GT(n.x * out.x + n.y * out.y + n.z * out.z, 0.0);
  }
}

TEST(IFSetHandleTest, SingleTriangleGetsABoundaryCycleAgainstTheFace) {
  vy_Solid solid;
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Faces faces{{1, 2, 3}};
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, true));
  const vy_DataBase &store = *solid.getDataBase();
  EXPECT_EQ(store.getEdgeCount(), 3);
  EXPECT_EQ(store.getLoopCount(), 1);
  const auto cycles = boundaryCycles(store);
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_TRUE(sameCycle(cycles[0], {3, 2, 1}));
  for (vy_Edge *e = store.getNextEdge(nullptr); e; e = store.getNextEdge(e)) {
    EXPECT_EQ(e->getLeft()->getLoop(), nullptr);  // the faces take the right halves
    EXPECT_NE(e->getRight()->getLoop(), nullptr);
  }
  EXPECT_TRUE(store.checkAll());
}

TEST(IFSetHandleTest, UnsharedFacesKeepTheirOwnEdgesAndOppositeCycles) {
  vy_Solid solid;
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const Faces faces{{1, 2, 3}, {1, 3, 4}};
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, false));
  const vy_DataBase &store = *solid.getDataBase();
  EXPECT_EQ(store.getEdgeCount(), 6);
  EXPECT_EQ(store.getHalfCount(), 12);
  EXPECT_EQ(store.getLoopCount(), 2);
  const auto cycles = boundaryCycles(store);
  ASSERT_EQ(cycles.size(), 2u);
  EXPECT_TRUE(sameCycle(cycles[0], reversed(faces[0])));
  EXPECT_TRUE(sameCycle(cycles[1], reversed(faces[1])));
  EXPECT_TRUE(store.checkAll());
}

struct Refusal {
  std::string name;
  std::size_t pointCount;
  Faces faces;
  std::string expected;  // a piece of the report
};

TEST(IFSetHandleTest, RefusedBuildsReportWhyAndLeaveTheStoreEmpty) {
  const std::vector<Refusal> cases = {
      {"missing vertex", 8, {{1, 4, 3, 2}, {5, 6, 7, 9}},
       "vy_IFSetHandle::DefineNewEH -- ErrorCode 1\nNo Exist Vertex Error.\n"},
      {"vertex 0", 3, {{0, 1, 2}}, "No Exist Vertex Error."},
      // Three triangles fanned round the side 1-2: the third use names edge 1.
      {"third use of an edge", 5, {{1, 2, 3}, {2, 1, 4}, {1, 2, 5}},
       "vy_IFSetHandle::DefineNewEH -- ErrorCode 2\nEdge ID ... 1\nVID ... 1, 2\n"
       "RPosition ... (0, 0, 0), LPosition ... (1, 0, 0), "},
      {"two faces the same way along an edge", 4, {{1, 2, 3}, {1, 2, 4}},
       "ErrorCode 3\nEdge ID ... 1\nVID ... 1, 2\n"},
      {"empty face", 3, {{1, 2, 3}, {}}, "vy_IFSetHandle::makeFaceLoop -- ErrorCode 1\nEmpty Face Error."},
      {"side from a vertex to itself", 3, {{1, 2, 2, 3}}, "ErrorCode 4\nDegenerate Face Error"},
      // Two triangles touching at vertex 1 only: two boundaries meet there.
      {"boundaries meeting at a vertex", 5, {{1, 2, 3}, {1, 4, 5}},
       "vy_IFSetHandle::SearchUndefLoop -- ErrorCode 1\nHalf Edge Count Error.\n"},
      // Complex vertices, where no boundary gives the meeting away: the faces
      // round the vertex form two fans.
      {"closed tetrahedra touching at a vertex", 7, vy_test::touchingTetrahedra().faces,
       "vy_IFSetHandle::makeSolidFromFaces -- ErrorCode 1\n"
       "Complex Vertex Error: the faces round vertex 1 form more than one fan.\n"},
      {"two cones sharing an apex", 9, vy_test::conesSharingAnApex().faces,
       "vy_IFSetHandle::makeSolidFromFaces -- ErrorCode 1\n"
       "Complex Vertex Error: the faces round vertex 5 form more than one fan.\n"},
      // A closed tetrahedron and an open triangle at its corner 4: the one
      // boundary through 4 still continues there.
      {"a closed and an open surface touching at a vertex", 6,
       {{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}, {4, 5, 6}},
       "Complex Vertex Error: the faces round vertex 4 form more than one fan."},
  };
  for (const Refusal &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<vy_Vector> points;
    for (std::size_t i = 0; i < c.pointCount; ++i) points.emplace_back(static_cast<double>(i), 0, 0);
    vy_Solid solid;
    ReportCapture capture;
    EXPECT_FALSE(solid.makeFromData(&points, &c.faces, nullptr, true));
    EXPECT_NE(capture.take().find(c.expected), std::string::npos) << c.expected;
    const vy_DataBase &store = *solid.getDataBase();
    EXPECT_EQ(store.getVertexCount() + store.getHalfCount() + store.getEdgeCount() + store.getLoopCount(), 0);
    // The emptied store numbers from 1 again.
    EXPECT_EQ(solid.MakeVertex(vy_Vector())->getID(), 1);
  }
}

TEST(IFSetHandleTest, MaterialsGoToTheLoopsOnlyWithAPalette) {
  const std::vector<int> materials{2, 0, 1};
  const auto corners = cubeCorners();
  const auto faces = cubeFaces();
  vy_Solid solid;
  ASSERT_TRUE(solid.makeFromData(&corners, &faces, &materials, true));
  EXPECT_EQ(solid.getLoop(1)->getMaterialIndex(), -1);
  solid.pushPalette(vy_Material());
  ASSERT_TRUE(solid.makeFromData(&corners, &faces, &materials, true));
  EXPECT_EQ(solid.getLoop(1)->getMaterialIndex(), 2);
  EXPECT_EQ(solid.getLoop(3)->getMaterialIndex(), 1);
  EXPECT_EQ(solid.getLoop(4)->getMaterialIndex(), -1);  // beyond the list
}

TEST(IFSetHandleTest, ABuildReplacesWhatTheSolidHeld) {
  vy_Solid solid;
  solid.MakeVertex(vy_Vector(5, 5, 5));
  const auto corners = cubeCorners();
  const auto faces = cubeFaces();
  ASSERT_TRUE(solid.makeFromData(&corners, &faces, nullptr, true));
  EXPECT_EQ(solid.getVertexCount(), 8);
  EXPECT_TRUE(solid.getVertex(1)->getPosition() == vy_Vector(0, 0, 0));
  const std::vector<vy_Vector> none;
  const Faces noFaces;
  EXPECT_TRUE(solid.makeFromData(&none, &noFaces, nullptr, true));
  EXPECT_EQ(solid.getVertexCount(), 0);
}

TEST(IFSetHandleTest, IndexFaceSetHandsItsMeshToASolid) {
  // A closed octahedron as a face set.
  const std::vector<vy_Vector> points{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const std::vector<int> triangles{0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeIFSet(8, 3, triangles.data(), 6, points.data()));
  vy_Solid solid;
  solid.MakeVertex(vy_Vector());  // replaced
  ASSERT_TRUE(set.putSolid(&solid));
  const vy_DataBase &store = *solid.getDataBase();
  EXPECT_EQ(store.getVertexCount(), 6);
  EXPECT_EQ(store.getEdgeCount(), 12);
  EXPECT_EQ(store.getLoopCount(), 8);
  EXPECT_TRUE(boundaryCycles(store).empty());
  EXPECT_TRUE(store.checkAll());
  EXPECT_EQ(idsOf(solid.getLoopVertices(store.getLoop(2))), (std::vector<int>{3, 2, 5}));
}

// Random subsets of the triangles of a grid: the build succeeds exactly when
// no vertex has more than two boundary sides, and then the loopless cycles
// are the boundary, each side once, every side continuing where it ends.
TEST(IFSetHandleTest, RandomOpenSurfacesGetTheirBoundaryCycles) {
  const int n = 6;
  std::vector<vy_Vector> points;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) points.emplace_back(i, j, 0);
  auto at = [n](int i, int j) { return j * (n + 1) + i + 1; };
  Faces all;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      all.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
      all.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
    }
  std::mt19937 rng(20261214);
  int built = 0;
  int refused = 0;
  for (int round = 0; round < 200; ++round) {
    Faces faces;
    const unsigned keepPercent = 75 + static_cast<unsigned>(round % 25);
    for (const auto &f : all)
      if (rng() % 100 < keepPercent) faces.push_back(f);
    // Sides used by one face only are boundary sides; count them per vertex.
    std::map<std::pair<int, int>, int> sides;
    for (const auto &f : faces)
      for (int k = 0; k < 3; ++k) ++sides[{std::min(f[k], f[(k + 1) % 3]), std::max(f[k], f[(k + 1) % 3])}];
    std::map<int, int> boundaryAt;
    int boundarySides = 0;
    for (const auto &[side, uses] : sides) {
      if (uses != 1) continue;
      ++boundarySides, ++boundaryAt[side.first], ++boundaryAt[side.second];
    }
    bool manifold = true;
    for (const auto &[v, count] : boundaryAt) manifold = manifold && count <= 2;

    vy_Solid solid;
    ReportCapture capture;
    const bool ok = solid.makeFromData(&points, &faces, nullptr, true);
    ASSERT_EQ(ok, manifold) << "round " << round << "\n" << capture.take();
    if (!ok) {
      ++refused;
      continue;
    }
    ++built;
    const vy_DataBase &store = *solid.getDataBase();
    ASSERT_EQ(store.getLoopCount(), static_cast<int>(faces.size()));
    ASSERT_EQ(store.getEdgeCount(), static_cast<int>(sides.size()));
    int cycleSides = 0;
    for (const auto &cycle : boundaryCycles(store)) cycleSides += static_cast<int>(cycle.size());
    ASSERT_EQ(cycleSides, boundarySides);
    for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) {
      ASSERT_EQ(h->getNext()->getVertex(), solid.getMate(h)->getVertex());
    }
    ASSERT_TRUE(store.checkAll());
  }
  EXPECT_GT(built, 10);
  EXPECT_GT(refused, 10);
}

// The build into an empty store relies on the links it makes as it goes
// and walks them no more at the end: random face lists over a few
// vertices, with bad indices, repeated corners, sides used three times or
// twice the same way, faces turned against each other and vertices where
// faces meet in several fans. Every build that succeeds passes the store's
// full checks, and each vertex's walk round it reaches every half-edge that
// starts there; every refused one leaves the store empty.
TEST(IFSetHandleTest, EveryAcceptedBuildPassesTheFullChecks) {
  std::vector<vy_Vector> points;
  for (int i = 0; i < 6; ++i) points.emplace_back(i, i * i, 0);
  std::mt19937 rng(20261215);
  std::map<std::string, int> outcomes;
  for (int round = 0; round < 4000; ++round) {
    Faces faces(1 + rng() % 8);
    for (auto &f : faces) {
      f.resize(3 + (rng() % 4 == 0 ? 1 : 0));
      // Mostly vertices 1 to 6, now and then one out of range.
      for (int &corner : f) corner = rng() % 40 == 0 ? static_cast<int>(rng() % 3) * 7 : 1 + static_cast<int>(rng() % 6);
    }
    vy_Solid solid;
    ReportCapture capture;
    const bool ok = solid.makeFromData(&points, &faces, nullptr, true);
    const std::string report = capture.take();
    const vy_DataBase &store = *solid.getDataBase();
    if (!ok) {
      ASSERT_EQ(store.getVertexCount() + store.getHalfCount() + store.getEdgeCount() + store.getLoopCount(), 0);
      ++outcomes[report.substr(0, report.find('\n'))];
      continue;
    }
    ++outcomes["built"];
    ASSERT_EQ(report, "") << "round " << round;
    ASSERT_TRUE(store.checkAll()) << "round " << round << "\n" << capture.take();
    for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) {
      int starting = 0;
      for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) starting += h->getVertex() == v;
      ASSERT_EQ(solid.countVertexEdges(v), starting) << "round " << round;
    }
  }
  // Each refusal of the builder was met, and builds succeeded too.
  for (const char *what : {"built", "vy_IFSetHandle::DefineNewEH -- ErrorCode 1",
                           "vy_IFSetHandle::DefineNewEH -- ErrorCode 2", "vy_IFSetHandle::DefineNewEH -- ErrorCode 3",
                           "vy_IFSetHandle::DefineNewEH -- ErrorCode 4",
                           "vy_IFSetHandle::SearchUndefLoop -- ErrorCode 1",
                           "vy_IFSetHandle::makeSolidFromFaces -- ErrorCode 1"}) {
    EXPECT_GT(outcomes[what], 0) << what;
  }
}

// The build done the plain way, element by element through the store: a
// side's edge found by a search over all edges made so far, each boundary
// successor by a search over the half-edges from its vertex in ID order.
// Without sharing, every side gets an edge of its own and the far sides a
// loopless cycle.
void buildPlainly(vy_DataBase &store, const vy_test::Mesh &mesh, bool shared) {
  for (const vy_Vector &p : mesh.points) store.newVertex()->setPosition(p);
  std::map<std::pair<int, int>, vy_Edge *> made;  // by (vertex of right, vertex of left)
  for (const auto &face : mesh.faces) {
    std::vector<vy_Half *> own, far;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const int a = face[i], b = face[(i + 1) % face.size()];
      if (shared && made.count({b, a})) {
        own.push_back(made[{b, a}]->getLeft());
        continue;
      }
      vy_Edge *e = store.newEdge();
      vy_Half *r = store.newHalf();
      vy_Half *l = store.newHalf();
      r->setVertex(store.getVertex(a)), r->setEdge(e);
      l->setVertex(store.getVertex(b)), l->setEdge(e);
      e->setRight(r), e->setLeft(l);
      store.getVertex(a)->setOneHalf(r);
      store.getVertex(b)->setOneHalf(l);
      made[{a, b}] = e;
      own.push_back(r);
      far.push_back(l);
    }
    vy_Loop *loop = store.newLoop();
    const std::size_t k = own.size();
    for (std::size_t i = 0; i < k; ++i) {
      own[i]->setNext(own[(i + 1) % k]), own[i]->setPrev(own[(i + k - 1) % k]), own[i]->setLoop(loop);
      if (!shared) far[i]->setNext(far[(i + k - 1) % k]), far[i]->setPrev(far[(i + 1) % k]);
    }
    loop->setOneHalf(own.front());
  }
  if (!shared) return;
  std::map<const vy_Vertex *, std::vector<vy_Half *>> startingAt;  // each in ID order
  for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) startingAt[h->getVertex()].push_back(h);
  for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) {
    if (h->getNext()) continue;
    for (vy_Half *p = h;;) {
      const vy_Vertex *w = vy_DataAccess::getMate(p)->getVertex();
      vy_Half *q = nullptr;
      for (vy_Half *x : startingAt[w]) {
        if (!x->getPrev()) {
          ASSERT_EQ(q, nullptr) << "one boundary successor at vertex " << w->getID();
          q = x;
        }
      }
      ASSERT_NE(q, nullptr);
      p->setNext(q), q->setPrev(p);
      if (q == h) break;
      p = q;
    }
  }
}

// The builder gives the very structure of the plain build: the same IDs for
// the same elements and the same links, on meshes large enough to fill many
// storage blocks, closed and with holes, with and without sharing.
TEST(IFSetHandleTest, BuildEqualsThePlainElementByElementBuild) {
  for (const bool holes : {false, true}) {
    const vy_test::Mesh mesh = vy_test::torus(192, 192, holes);
    for (const bool shared : {true, false}) {
      if (holes && !shared) continue;  // the holes matter only to sharing
      SCOPED_TRACE(std::string(holes ? "with holes" : "closed") + (shared ? ", shared" : ", unshared"));
      vy_Solid solid;
      ASSERT_TRUE(solid.makeFromData(&mesh.points, &mesh.faces, nullptr, shared));
      vy_DataBase plain;
      buildPlainly(plain, mesh, shared);
      const vy_DataBase &built = *solid.getDataBase();
      // Past the small storage blocks of every kind, over several large ones.
      EXPECT_GT(built.getVertexCount(), 32768);
      EXPECT_GT(built.getHalfCount(), 4 * 32768);
      EXPECT_EQ(built.getVertexCount(), plain.getVertexCount());
      EXPECT_EQ(built.getHalfCount(), plain.getHalfCount());
      EXPECT_EQ(built.getEdgeCount(), plain.getEdgeCount());
      EXPECT_EQ(built.getLoopCount(), plain.getLoopCount());
      EXPECT_TRUE(built.compareData(plain));
      EXPECT_TRUE(plain.compareData(built));
      EXPECT_EQ(boundaryCycles(built).size(), holes ? 48u * 48u : shared ? 0u : mesh.faces.size());
    }
  }
}

// What the refusal of complex vertices keeps away: the touching tetrahedra
// linked without the builder. The walk round their common vertex finds one
// tetrahedron only, so removing the vertex with everything round it leaves
// the three edges of the other at a released vertex, which the checks
// report.
TEST(IFSetHandleTest, ComplexVertexLinkedByHandBreaksOnItsRemovalAndTheChecksSayWhere) {
  const vy_test::Mesh mesh = vy_test::touchingTetrahedra();
  vy_DataBase plain;
  buildPlainly(plain, mesh, true);
  vy_Solid solid;
  solid.getDataBase()->copyData(plain);
  ASSERT_TRUE(solid.getDataBase()->checkAll());
  ReportCapture capture;
  ASSERT_NE(solid.dissolveVertex(solid.getVertex(1)), nullptr);
  EXPECT_EQ(solid.getVertex(1), nullptr);
  EXPECT_FALSE(solid.getDataBase()->checkAll());
  const std::string reports = capture.take();
  std::size_t released = 0;
  for (std::size_t at = reports.find("vy_Half::Check -- ErrorCode 3\nHalf["); at != std::string::npos;
       at = reports.find("vy_Half::Check -- ErrorCode 3\nHalf[", at + 1)) {
    ++released;
  }
  EXPECT_EQ(released, 3u) << reports;
  EXPECT_NE(reports.find("... v[-1] ERROR!!"), std::string::npos) << reports;
}

}  // namespace
