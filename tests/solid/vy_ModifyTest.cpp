// Polygons, vertex removal and edge contraction built from the Euler
// operations: the shapes they leave, their refusals (nothing changed), and
// that history follows them.
#include <toolkit/solid/vy_Solid.h>

#include <solid/vy_SolidTestSupport.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

using vy_test::ReportCapture;

namespace {

using Faces = std::vector<std::vector<int>>;

std::vector<vy_Vector> positionsOf(const std::vector<vy_Vertex *> &vertices) {
  std::vector<vy_Vector> out;
  for (const vy_Vertex *v : vertices) out.push_back(v->getPosition());
  return out;
}

vy_Edge *edgeBetween(const vy_Solid &solid, int a, int b) {
  const vy_DataBase &store = *solid.getDataBase();
  for (vy_Edge *e = store.getNextEdge(nullptr); e; e = store.getNextEdge(e)) {
    const int l = e->getLeft()->getVertex()->getID();
    const int r = e->getRight()->getVertex()->getID();
    if ((l == a && r == b) || (l == b && r == a)) return e;
  }
  return nullptr;
}

// Top 1, bottom 2, the square 3 4 5 6 around z.
void makeOctahedron(vy_Solid &solid) {
  const std::vector<vy_Vector> points{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
  const Faces faces{{1, 3, 4}, {1, 4, 5}, {1, 5, 6}, {1, 6, 3}, {2, 4, 3}, {2, 5, 4}, {2, 6, 5}, {2, 3, 6}};
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, true));
}

bool allTriangles(const vy_Solid &solid) {
  const vy_DataBase &store = *solid.getDataBase();
  for (vy_Loop *l = store.getNextLoop(nullptr); l; l = store.getNextLoop(l)) {
    if (solid.getLoopSize(l) != 3) return false;
  }
  return true;
}

int eulerCharacteristic(const vy_Solid &solid) {
  return solid.getVertexCount() - solid.getEdgeCount() + solid.getLoopCount();
}

TEST(ModifyTest, PolygonRunsThroughItsPointsInOrder) {
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  vy_Solid solid;
  solid.MakeVertex(vy_Vector(9, 9, 9));  // init empties the solid first
  vy_Loop *loop = solid.makePolygon(&points, false, true);
  ASSERT_TRUE(loop);
  EXPECT_EQ(solid.getVertexCount(), 3);
  EXPECT_EQ(solid.getEdgeCount(), 3);
  EXPECT_EQ(solid.getLoopCount(), 1);
  std::vector<vy_Vector> cycle = positionsOf(solid.getLoopVertices(loop));
  ASSERT_EQ(cycle.size(), 3u);
  // The same cyclic order as the points.
  while (!(cycle[0] == points[0])) std::rotate(cycle.begin(), cycle.begin() + 1, cycle.end());
  EXPECT_TRUE(cycle[1] == points[1] && cycle[2] == points[2]);
  EXPECT_TRUE(*loop->getNormal() == vy_Vector(0, 0, 1));
  EXPECT_TRUE(solid.getDataBase()->checkAll());
}

TEST(ModifyTest, PolygonNeedsThreePointsAndOpenMakesAChain) {
  vy_Solid solid;
  const std::vector<vy_Vector> two{{0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(solid.makePolygon(&two, false, true), nullptr);
  EXPECT_EQ(solid.getVertexCount(), 0);
  const std::vector<vy_Vector> three{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  EXPECT_EQ(solid.makePolygon(three, true), nullptr);
  EXPECT_EQ(solid.getVertexCount(), 3);
  EXPECT_EQ(solid.getEdgeCount(), 2);
  EXPECT_EQ(solid.getLoopCount(), 0);
  // A second polygon beside the chain, from the array form.
  ASSERT_TRUE(solid.makePolygon(3, three.data(), false));
  EXPECT_EQ(solid.getVertexCount(), 6);
  EXPECT_TRUE(solid.getDataBase()->checkAll());
}

TEST(ModifyTest, PushedPointsGrowAChainOrRebuildTheClosedPolygon) {
  vy_Solid solid;
  solid.pushPolygonVertex(vy_Vector(0, 0, 0), true);
  solid.pushPolygonVertex(vy_Vector(1, 0, 0), true);
  EXPECT_EQ(solid.getEdgeCount(), 1);
  solid.pushPolygonVertex(vy_Vector(1, 1, 0), true);
  solid.pushPolygonVertex(vy_Vector(0, 1, 0), true);
  EXPECT_EQ(solid.getVertexCount(), 4);
  EXPECT_EQ(solid.getEdgeCount(), 3);
  // The newest vertex is a free end with one edge to the one before.
  vy_Vertex *newest = solid.getVertex(4);
  EXPECT_EQ(solid.countVertexEdges(newest), 1);
  EXPECT_TRUE(solid.getMate(newest->getOneHalf())->getVertex()->getPosition() == vy_Vector(1, 1, 0));

  vy_Solid closed;
  const std::vector<vy_Vector> triangle{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
  ASSERT_TRUE(closed.makePolygon(&triangle, false, true));
  closed.pushPolygonVertex(vy_Vector(0, 1, 0), false);
  ASSERT_EQ(closed.getLoopCount(), 1);
  vy_Loop *quad = closed.getDataBase()->getNextLoop(nullptr);
  EXPECT_EQ(closed.getLoopSize(quad), 4);
  EXPECT_EQ(closed.getEdgeCount(), 4);
}

TEST(ModifyTest, DissolvedPyramidTipLeavesTheBaseClosedOnBothSides) {
  vy_Solid solid;
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
  const Faces faces{{1, 4, 3, 2}, {1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}};
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, true));
  vy_Loop *square = solid.dissolveVertex(solid.getVertex(5));
  ASSERT_TRUE(square);
  EXPECT_EQ(solid.getVertexCount(), 4);
  EXPECT_EQ(solid.getEdgeCount(), 4);
  EXPECT_EQ(solid.getLoopCount(), 2);
  EXPECT_EQ(solid.getLoopSize(square), 4);
  EXPECT_TRUE(*square->getNormal() == vy_Vector(0, 0, 1));  // the free side faces up
  EXPECT_TRUE(solid.getDataBase()->checkAll());
  for (vy_Edge *e = solid.getDataBase()->getNextEdge(nullptr); e; e = solid.getDataBase()->getNextEdge(e)) {
    EXPECT_EQ(solid.getEdgeStatus(e), VY_EDGE_BOTH_DEFINED);
  }
}

TEST(ModifyTest, RefusedDissolvesChangeNothing) {
  // The square's corners have two edges each.
  vy_Solid solid;
  vy_test::makeSheet(solid, vy_test::unitSquare());
  const auto before = vy_test::snapshot(solid);
  EXPECT_EQ(solid.dissolveVertex(solid.getVertex(1)), nullptr);
  EXPECT_TRUE(solid.getDataBase()->compareData(*before));
  vy_Vertex *alone = solid.MakeVertex(vy_Vector(5, 5, 5));
  const auto withAlone = vy_test::snapshot(solid);
  EXPECT_EQ(solid.dissolveVertex(alone), nullptr);
  EXPECT_TRUE(solid.getDataBase()->compareData(*withAlone));
}

TEST(ModifyTest, ContractionMergesTheEndsAtTheMidpoint) {
  for (bool keepRight : {true, false}) {
    SCOPED_TRACE(keepRight ? "keep right" : "keep left");
    vy_Solid solid;
    makeOctahedron(solid);
    vy_Edge *e = edgeBetween(solid, 1, 3);
    ASSERT_TRUE(e);
    const int keptID = (keepRight ? e->getRight() : e->getLeft())->getVertex()->getID();
    ASSERT_TRUE(solid.contractEdge(e, keepRight));
    EXPECT_EQ(solid.getVertexCount(), 5);
    EXPECT_EQ(solid.getLoopCount(), 6);
    EXPECT_EQ(eulerCharacteristic(solid), 2);
    EXPECT_TRUE(allTriangles(solid));
    EXPECT_TRUE(solid.getDataBase()->checkAll());
    EXPECT_TRUE(solid.getVertex(keptID)->getPosition() == vy_Vector(0.5, 0, 0.5));
    EXPECT_EQ(solid.getVertex(keptID == 1 ? 3 : 1), nullptr);
  }
}

// Two caps over one triangle that is no face: its corners are neighbours
// of each other without sharing a face, so contracting one of its sides
// would give two edges between the same vertices.
TEST(ModifyTest, ContractionThatWouldDoubleAnEdgeIsRefused) {
  std::vector<vy_Vector> points;
  for (double z : {0.0, 1.0, -1.0}) {
    const double radius = z == 0.0 ? 2.0 : 1.0;
    for (int i = 0; i < 3; ++i) {
      const double a = 2.0 * M_PI * i / 3.0;
      points.emplace_back(radius * std::cos(a), radius * std::sin(a), z);
    }
  }
  auto e = [](int i) { return 1 + i % 3; };
  auto t = [](int i) { return 4 + i % 3; };
  auto b = [](int i) { return 7 + i % 3; };
  Faces faces{{4, 5, 6}, {9, 8, 7}};
  for (int i = 0; i < 3; ++i) {
    faces.push_back({e(i), e(i + 1), t(i + 1)});
    faces.push_back({e(i), t(i + 1), t(i)});
    faces.push_back({b(i + 1), e(i + 1), e(i)});
    faces.push_back({b(i), b(i + 1), e(i)});
  }
  vy_Solid solid;
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, true));
  solid.setHistoryMode(true);
  const auto before = vy_test::snapshot(solid);
  const vy_DataBase &store = *solid.getDataBase();
  auto nextIDs = [&store] {
    return std::vector<int>{store.getVertexIDAdmin().peekNewID(), store.getHalfIDAdmin().peekNewID(),
                            store.getEdgeIDAdmin().peekNewID(), store.getLoopIDAdmin().peekNewID()};
  };
  const std::vector<int> idsBefore = nextIDs();
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) v->getNormal();
  ReportCapture capture;
  EXPECT_FALSE(solid.contractEdge(edgeBetween(solid, 1, 2), true));
  EXPECT_EQ(capture.take(), "vy_Modify::ContractEdge -- ErrorCode 2\nNon Manifold Error.\n");
  EXPECT_TRUE(solid.getDataBase()->compareData(*before));
  EXPECT_EQ(solid.getHistory()->getCommandCount(), 0);  // nothing recorded
  // Known before any change: the next IDs and the computed normals stay.
  EXPECT_EQ(nextIDs(), idsBefore);
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) EXPECT_TRUE(v->isNormalValid());
  EXPECT_TRUE(solid.getDataBase()->checkAll());
  // A side of a cap is fine.
  EXPECT_TRUE(solid.contractEdge(edgeBetween(solid, 1, 5), true));
  EXPECT_TRUE(allTriangles(solid));
}

TEST(ModifyTest, ContractionIsOneUndoStepAwayInHistoryMode) {
  vy_Solid solid;
  makeOctahedron(solid);
  solid.setHistoryMode(true);
  const auto start = vy_test::snapshot(solid);
  ASSERT_TRUE(solid.contractEdge(edgeBetween(solid, 1, 3), true));
  solid.setHistoryMark();
  const auto once = vy_test::snapshot(solid);
  ASSERT_TRUE(solid.dissolveVertex(solid.getVertex(2)));
  EXPECT_GT(solid.getHistory()->getCommandCount(), 2);
  ASSERT_TRUE(solid.undoHistory());
  EXPECT_TRUE(solid.getDataBase()->compareData(*once));
  ASSERT_TRUE(solid.undoHistory());
  EXPECT_TRUE(solid.getDataBase()->compareData(*start));
  ASSERT_TRUE(solid.redoHistory());
  EXPECT_TRUE(solid.getDataBase()->compareData(*once));
}


// A fingerprint of a store: every element in ID order with the IDs of what
// it links to, and the vertex positions to 1e-9.
std::uint64_t fingerprint(const vy_DataBase &store) {
  std::uint64_t hash = 1469598103934665603ull;
  auto mix = [&hash](long long x) { hash = (hash ^ static_cast<std::uint64_t>(x)) * 1099511628211ull; };
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) {
    mix(v->getID()), mix(vy_LinkID(v->getOneHalf()));
    for (double c : {v->getPosition().x, v->getPosition().y, v->getPosition().z}) mix(std::llround(c * 1e9));
  }
  for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) {
    for (const vy_Topology *x : std::initializer_list<const vy_Topology *>{h, h->getVertex(), h->getNext(), h->getPrev(),
                                                                         h->getEdge(), h->getLoop()}) {
      mix(vy_LinkID(x));
    }
  }
  for (vy_Edge *e = store.getNextEdge(nullptr); e; e = store.getNextEdge(e)) {
    mix(e->getID()), mix(vy_LinkID(e->getLeft())), mix(vy_LinkID(e->getRight()));
  }
  for (vy_Loop *l = store.getNextLoop(nullptr); l; l = store.getNextLoop(l)) mix(l->getID()), mix(vy_LinkID(l->getOneHalf()));
  return hash;
}


// Whether every vertex and loop still holds the normal computed for it.
bool everyNormalValid(const vy_DataBase &store) {
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) {
    if (!v->isNormalValid()) return false;
  }
  for (vy_Loop *l = store.getNextLoop(nullptr); l; l = store.getNextLoop(l)) {
    if (!l->isNormalValid()) return false;
  }
  return true;
}

// Contractions pass after pass over a torus, each with every normal
// computed before it: a contraction done leaves no vertex or loop normal
// that its changed surroundings made stale; one refused is refused before
// any change (the structure, the next IDs and every computed normal stay)
// and says why; the contractions give the structure they have always
// given (its fingerprint).
TEST(ModifyTest, ContractionsGiveTheirKnownResultAndLeaveNoStaleNormals) {
  const vy_test::Mesh mesh = vy_test::torus(16, 16, false);
  vy_Solid solid;
  ASSERT_TRUE(solid.makeFromData(&mesh.points, &mesh.faces, nullptr, true));
  const vy_DataBase &store = *solid.getDataBase();
  const int startVertices = solid.getVertexCount();
  std::map<std::string, int> refusals;  // by report, "" for none
  int done = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (int id = 1; id <= store.getEdgeSlotCount(); ++id) {
      vy_Edge *e = store.getEdge(id);
      if (!e) continue;
      vy_test::computeEveryNormal(store);
      const std::uint64_t before = fingerprint(store);
      const int nextVertex = store.getVertexIDAdmin().peekNewID();
      const vy_Vector mid = (e->getLeft()->getVertex()->getPosition() + e->getRight()->getVertex()->getPosition()) * 0.5;
      ReportCapture capture;
      if (!solid.ContractEdge(e, mid, id % 3 != 0)) {
        ++refusals[capture.take()];
        ASSERT_EQ(fingerprint(store), before) << "refused contraction of edge " << id;
        ASSERT_EQ(store.getVertexIDAdmin().peekNewID(), nextVertex) << "refused contraction of edge " << id;
        ASSERT_TRUE(everyNormalValid(store)) << "refused contraction of edge " << id;
        continue;
      }
      ++done;
      ASSERT_EQ(capture.take(), "") << "after contracting edge " << id;
      ASSERT_EQ(vy_test::staleNormals(store), std::vector<int>()) << "after contracting edge " << id;
    }
  }
  EXPECT_TRUE(store.checkAll());
  // Each contraction takes one vertex and keeps the surface closed and of
  // genus one.
  EXPECT_EQ(done, 243);
  EXPECT_EQ(solid.getVertexCount(), startVertices - done);
  EXPECT_EQ(eulerCharacteristic(solid), 0);
  EXPECT_EQ(solid.getLoopCount(), 18);
  EXPECT_EQ(refusals, (std::map<std::string, int>{
                          {"", 52},
                          {"vy_Modify::ContractEdge -- ErrorCode 1\nIllegal Loop Error.\n", 70},
                          {"vy_Modify::ContractEdge -- ErrorCode 2\nNon Manifold Error.\n", 29}}));
  EXPECT_EQ(fingerprint(store), 12941325333631137714u);
}

}  // namespace
