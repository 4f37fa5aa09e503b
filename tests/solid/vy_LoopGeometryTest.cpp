// Loop normals, vertex normals and loop triangulation on solids built with
// the Euler operations.
#include <toolkit/solid/vy_Solid.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/vy_Near.h"
#include "support/vy_ReportCapture.h"
#include "vy_SolidTestSupport.h"

namespace {

using vy_test::Near;
using vy_test::reportText;

// A solid with one loop on the inner side of a wire polygon through points.
struct OneLoop {
  vy_Solid solid;
  vy_Loop *loop = nullptr;
  explicit OneLoop(const std::vector<vy_Vector> &points) {
    vy_Half *inner = vy_test::makeWirePolygon(solid, points);
    if (inner != nullptr) loop = solid.makeLoop(inner);
  }
};

std::vector<int> trianglesOf(vy_Loop *loop) { return loop->triangleIndices(); }

TEST(vy_LoopGeometry, ConvexLoopsKeepTheirCornerOrder) {
  OneLoop triangle({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ASSERT_NE(triangle.loop, nullptr);
  EXPECT_TRUE(triangle.loop->isTessellated());
  EXPECT_TRUE(triangle.loop->isTessellationValid());
  EXPECT_EQ(trianglesOf(triangle.loop), (std::vector<int>{2, 0, 1}));

  vy_Solid sheet;
  vy_Half *inner = vy_test::makeSheet(sheet, vy_test::unitSquare());
  ASSERT_NE(inner, nullptr);
  vy_Loop *front = inner->getLoop();
  vy_Loop *back = vy_DataAccess::getMate(inner)->getLoop();
  ASSERT_NE(front->getNormal(), nullptr);
  EXPECT_TRUE(Near(*front->getNormal(), vy_Vector(0, 0, 1), vy_test::kTight));
  ASSERT_NE(back->getNormal(), nullptr);
  EXPECT_TRUE(Near(*back->getNormal(), vy_Vector(0, 0, -1), vy_test::kTight));
  EXPECT_TRUE(front->isTessellated());
  EXPECT_EQ(trianglesOf(front), (std::vector<int>{3, 0, 1, 3, 1, 2}));
  const std::vector<vy_Vertex *> &corners = front->tessellationVertices();
  ASSERT_EQ(corners.size(), 4u);
  EXPECT_TRUE(vy_test::Same(corners[0]->getPosition(), vy_Vector(0, 0, 0)));
  EXPECT_TRUE(vy_test::Same(corners[2]->getPosition(), vy_Vector(1, 1, 0)));
}

TEST(vy_LoopGeometry, ConcaveLoopIsCoveredByItsTriangles) {
  // An L whose reflex corner makes a fan from corner 0 fall outside.
  const std::vector<vy_Vector> outline = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  OneLoop shape(outline);
  ASSERT_NE(shape.loop, nullptr);
  ASSERT_TRUE(shape.loop->isTessellated());
  const std::vector<int> triangles = trianglesOf(shape.loop);
  ASSERT_FALSE(triangles.empty());
  double area = 0;
  const std::vector<vy_Vertex *> &corners = shape.loop->tessellationVertices();
  for (size_t t = 0; t < triangles.size(); t += 3) {
    const vy_Vector a = corners[triangles[t]]->getPosition();
    const vy_Vector b = corners[triangles[t + 1]]->getPosition();
    const vy_Vector c = corners[triangles[t + 2]]->getPosition();
    const double z = ((b - a) ^ (c - a)).z;
    EXPECT_GT(z, 0.0);
    area += z / 2;
    // The reflex corner (1, 1) must never see a triangle across the notch.
    const vy_Vector centre = (a + b + c) / 3.0;
    EXPECT_FALSE(centre.x > 1 && centre.y > 1) << "triangle " << t / 3 << " lies in the notch";
  }
  EXPECT_NEAR(area, 3.0, 1e-12);
}

TEST(vy_LoopGeometry, LoopWithoutAreaReportsOnceAndIsNotTriangulated) {
  OneLoop line({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  ASSERT_NE(line.loop, nullptr);
  const std::string first = vy_test::reportedBy([&] { EXPECT_EQ(line.loop->getNormal(), nullptr); });
  EXPECT_EQ(first, reportText("vy_Loop", "SetNormal", 1, "Normal Undefined Error") +
                       reportText("vy_Loop", "getNormal", 1, "Normal Vector Error."));
  EXPECT_TRUE(line.loop->isNormalFailed());
  const std::string later = vy_test::reportedBy([&] {
    EXPECT_EQ(line.loop->getNormal(), nullptr);
    line.loop->MakeTesselateData();
    EXPECT_FALSE(line.loop->isTessellated());
  });
  EXPECT_EQ(later, "");
  EXPECT_TRUE(line.loop->triangleIndices().empty());
}

TEST(vy_LoopGeometry, SelfCrossingLoopSwitchesTessellationOff) {
  // A pentagram: its area vector exists, but every diagonal crosses an edge.
  std::vector<vy_Vector> star;
  for (int i = 0; i < 5; ++i) {
    const double angle = (2 * i % 5) * 2.0 * vy_test::kPi / 5;
    star.emplace_back(std::cos(angle), std::sin(angle), 0.0);
  }
  OneLoop shape(star);
  ASSERT_NE(shape.loop, nullptr);
  const std::string reported = vy_test::reportedBy([&] { EXPECT_FALSE(shape.loop->isTessellated()); });
  EXPECT_EQ(reported, reportText("vy_Loop", "MakeTesselateData", 1, "Tesselate Error"));
  EXPECT_FALSE(shape.loop->getTessellateMode());
  EXPECT_TRUE(shape.loop->tessellationVertices().empty());
  EXPECT_TRUE(shape.loop->triangleIndices().empty());
  EXPECT_NE(shape.loop->getNormal(), nullptr);  // still drawn, as one polygon
}

TEST(vy_LoopGeometry, MovingACornerTriangulatesAgain) {
  OneLoop square(vy_test::unitSquare());
  ASSERT_NE(square.loop, nullptr);
  ASSERT_TRUE(square.loop->isTessellated());
  EXPECT_EQ(trianglesOf(square.loop), (std::vector<int>{3, 0, 1, 3, 1, 2}));
  // Pull corner 2 inward past the diagonal 1-3: the corner at 2 turns reflex,
  // so the fan through 3 and 1 is no longer valid.
  vy_Vertex *corner = square.loop->tessellationVertices()[2];
  ASSERT_TRUE(square.solid.MoveVertex(corner, vy_Vector(0.25, 0.25, 0)));
  EXPECT_FALSE(square.loop->isTessellationValid());
  ASSERT_TRUE(square.loop->isTessellated());
  EXPECT_EQ(trianglesOf(square.loop), (std::vector<int>{0, 1, 2, 0, 2, 3}));
}

TEST(vy_LoopGeometry, SolidTessellateModeTriangulatesEveryLoopAtOnce) {
  vy_Solid sheet;
  vy_Half *inner = vy_test::makeSheet(sheet, vy_test::unitSquare());
  ASSERT_NE(inner, nullptr);
  vy_Loop *loops[2] = {inner->getLoop(), vy_DataAccess::getMate(inner)->getLoop()};
  sheet.setTessellateMode(true);
  for (vy_Loop *loop : loops) {
    EXPECT_TRUE(loop->isTessellationValid());
    EXPECT_EQ(loop->triangleIndices().size(), 6u);
  }
  sheet.setTessellateMode(false);
  for (vy_Loop *loop : loops) EXPECT_FALSE(loop->isTessellated());
}

TEST(vy_LoopGeometry, VertexNormalAveragesTheLoopsAroundIt) {
  // A hexagon split into two squares along p1-p4 and folded along that
  // edge: square A lies in z = 0, square B in x = 0; the outer side has no loop.
  const std::vector<vy_Vector> points = {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}, {1, 1, 0}};
  vy_Solid solid;
  vy_Half *first = vy_test::makeWirePolygon(solid, points);  // p0 -> p1
  ASSERT_NE(first, nullptr);
  ASSERT_NE(solid.makeLoop(first), nullptr);
  vy_Half *fromP4 = first->getNext()->getNext()->getNext()->getNext();
  ASSERT_TRUE(vy_test::Same(fromP4->getVertex()->getPosition(), points[4]));
  ASSERT_NE(solid.separateLoop(first, fromP4), nullptr);

  vy_Vertex *p1 = first->getNext()->getVertex();
  ASSERT_TRUE(vy_test::Same(p1->getPosition(), points[1]));
  EXPECT_TRUE(Near(p1->getNormal(), vy_Vector(-1, 0, -1) / std::sqrt(2.0), vy_test::kTight));
  EXPECT_TRUE(p1->isNormalValid());
  vy_Vertex *p0 = first->getVertex();  // only square A around it
  EXPECT_TRUE(Near(p0->getNormal(), vy_Vector(0, 0, -1), vy_test::kTight));
}

TEST(vy_LoopGeometry, VertexWithoutNormalGetsTheDefault) {
  vy_Solid solid;
  vy_Vertex *lone = solid.MakeVertex(vy_Vector(1, 2, 3));
  EXPECT_TRUE(vy_test::Same(lone->getNormal(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(lone->isNormalFailed());

  // A square sheet: the two sides cancel out; never NaN.
  vy_Half *inner = vy_test::makeSheet(solid, vy_test::unitSquare());
  ASSERT_NE(inner, nullptr);
  vy_Vertex *corner = inner->getVertex();
  EXPECT_TRUE(vy_test::Same(corner->getNormal(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(corner->isNormalFailed());

  // A wire segment: no loop around at all.
  vy_Vertex *a = solid.MakeVertex(vy_Vector(5, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(6, 0, 0));
  ASSERT_NE(solid.MakeEdge1(a, b), nullptr);
  EXPECT_TRUE(vy_test::Same(a->getNormal(), vy_Vector(0, 0, 1)));

  EXPECT_FALSE(a->setNormal(vy_Vector(0, 0, 0)));
  EXPECT_TRUE(a->isNormalFailed());
  EXPECT_TRUE(vy_test::Same(a->getNormal(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(a->setNormal(vy_Vector(0, 3, 4)));
  EXPECT_TRUE(Near(a->getNormal(), vy_Vector(0, 0.6, 0.8), vy_test::kTight));
}

}  // namespace
