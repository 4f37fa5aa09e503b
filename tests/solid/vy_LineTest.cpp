// Line shapes: segments pushed, moved by their vertex numbering, replaced
// and cleared.
#include <toolkit/solid/vy_Line.h>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "support/vy_Near.h"
#include "support/vy_ReportCapture.h"

namespace {

using vy_test::Same;

// Returns (-999, -999, -999) when getVertex finds nothing, so a missing vertex fails the Same
// check instead of being dereferenced.
vy_Vector positionOf(const vy_Line &line, int vertexID) {
  const vy_Vertex *v = line.getVertex(vertexID);
  return v != nullptr ? v->getPosition() : vy_Vector(-999, -999, -999);
}

TEST(vy_Line, IsALineKindSolid) {
  vy_Line line;
  EXPECT_EQ(line.getObjectKind(), VY_KIND_LINE);
  EXPECT_EQ(line.getVertexCount(), 0);
  EXPECT_TRUE(vy_IsSolidLineKind(line.getObjectKind()));
  EXPECT_FALSE(vy_IsSolidFaceKind(line.getObjectKind()));
}

TEST(vy_Line, SegmentIsTwoVerticesJoinedByOneEdge) {
  vy_Line line;
  vy_Edge *edge = line.pushLine(vy_Vector(1, 2, 3), vy_Vector(4, 5, 6));
  ASSERT_NE(edge, nullptr);
  vy_Half *p = edge->getLeft();
  vy_Half *q = edge->getRight();
  ASSERT_NE(p, nullptr);
  ASSERT_NE(q, nullptr);
  // The two halves of a lone segment form a two-element cycle, each being both next and previous
  // of the other, and no loop is made.
  EXPECT_EQ(p->getNext(), q);
  EXPECT_EQ(p->getPrev(), q);
  EXPECT_EQ(q->getNext(), p);
  EXPECT_TRUE(Same(p->getVertex()->getPosition(), vy_Vector(1, 2, 3)));
  EXPECT_TRUE(Same(q->getVertex()->getPosition(), vy_Vector(4, 5, 6)));
  EXPECT_EQ(p->getVertex()->getID(), 1);
  EXPECT_EQ(q->getVertex()->getID(), 2);
  EXPECT_EQ(line.getLoopCount(), 0);
  EXPECT_TRUE(line.getDataBase()->checkAll());
}

TEST(vy_Line, ChangeLineMovesTheVerticesOfThatSegment) {
  vy_Line line;
  // Segment k (counting from 0) holds vertices 2k+1 and 2k+2, so three segments give vertices 1 to
  // 6 and segment 2 owns vertices 5 and 6.
  for (int i = 0; i < 3; ++i) line.pushLine(vy_Vector(i, 0, 0), vy_Vector(i, 1, 0));
  EXPECT_TRUE(line.changeLine(2, vy_Vector(7, 7, 7), vy_Vector(8, 8, 8)));
  EXPECT_TRUE(Same(positionOf(line, 5), vy_Vector(7, 7, 7)));
  EXPECT_TRUE(Same(positionOf(line, 6), vy_Vector(8, 8, 8)));
  EXPECT_TRUE(Same(positionOf(line, 4), vy_Vector(1, 1, 0)));  // segment 1 untouched

  // In the end-index form, end 1 of segment 0 is vertex 0·2 + 2 = 2.
  EXPECT_TRUE(line.changeLine(0, 1, vy_Vector(9, 9, 9)));
  EXPECT_TRUE(Same(positionOf(line, 2), vy_Vector(9, 9, 9)));

  // Missing segments and ends change nothing and report nothing.
  const std::string reported = vy_test::reportedBy([&] {
    EXPECT_FALSE(line.changeLine(3, vy_Vector(), vy_Vector()));
    EXPECT_FALSE(line.changeLine(-1, vy_Vector(), vy_Vector()));
    EXPECT_FALSE(line.changeLine(INT_MAX, 0, vy_Vector()));
    EXPECT_FALSE(line.changeLine(3, 0, vy_Vector()));
    // End 2 would be the start of the next segment.
    EXPECT_FALSE(line.changeLine(0, 2, vy_Vector(5, 5, 5)));
  });
  EXPECT_EQ(reported, "");
  // Vertex 3 is the start of segment 1, pushed at (1, 0, 0), so the refused change of end 2 of
  // segment 0 left it where it was.
  EXPECT_TRUE(Same(positionOf(line, 3), vy_Vector(1, 0, 0)));
  EXPECT_EQ(line.getVertexCount(), 6);
}

TEST(vy_Line, SetVertexMakesTheFirstSegmentWhenEmpty) {
  vy_Line line;
  // On an empty line, end 2 has no segment to belong to, so nothing is created.
  EXPECT_FALSE(line.setVertex(2, vy_Vector(1, 1, 1)));
  EXPECT_EQ(line.getVertexCount(), 0);

  // End 1 on an empty line creates the first segment, putting vertex 1 at the origin and vertex 2
  // at the given point. End 0 then moves vertex 1 without adding an edge.
  EXPECT_TRUE(line.setVertex(1, vy_Vector(3, 4, 5)));
  EXPECT_EQ(line.getEdgeCount(), 1);
  EXPECT_TRUE(Same(positionOf(line, 1), vy_Vector(0, 0, 0)));
  EXPECT_TRUE(Same(positionOf(line, 2), vy_Vector(3, 4, 5)));
  EXPECT_TRUE(line.setVertex(0, vy_Vector(-1, 0, 0)));
  EXPECT_EQ(line.getEdgeCount(), 1);
  EXPECT_TRUE(Same(positionOf(line, 1), vy_Vector(-1, 0, 0)));
}

TEST(vy_Line, SetLineReplacesAllSegments) {
  const std::vector<vy_Vector> five = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  // Points are paired as (0,1) and (2,3) and the odd fifth point is dropped, so vertex 4 sits at
  // the fourth point, (3, 0, 0).
  vy_Line line(&five);
  EXPECT_EQ(line.getEdgeCount(), 2);
  EXPECT_EQ(line.getVertexCount(), 4);
  EXPECT_TRUE(Same(positionOf(line, 4), vy_Vector(3, 0, 0)));

  const vy_Vector two[2] = {vy_Vector(5, 5, 5), vy_Vector(6, 6, 6)};
  line.setLine(two);
  EXPECT_EQ(line.getEdgeCount(), 1);
  EXPECT_TRUE(Same(positionOf(line, 1), vy_Vector(5, 5, 5)));

  // A null vector leaves the line unchanged, and a null array makes pushLine return null and add
  // nothing.
  line.setLine(static_cast<const std::vector<vy_Vector> *>(nullptr));
  EXPECT_EQ(line.getEdgeCount(), 1);
  EXPECT_EQ(line.pushLine(static_cast<const vy_Vector *>(nullptr)), nullptr);
  EXPECT_NE(line.pushLine(two), nullptr);
  EXPECT_EQ(line.getEdgeCount(), 2);
}

TEST(vy_Line, ClearAllStartsTheNumberingAgain) {
  vy_Line line;
  line.pushLine(vy_Vector(0, 0, 0), vy_Vector(1, 0, 0));
  line.pushLine(vy_Vector(0, 1, 0), vy_Vector(1, 1, 0));
  line.refreshDrawCache();
  // getDrawEdges holds only what the last refreshDrawCache put there. clearAll(true) empties it
  // and restarts vertex IDs at 1.
  ASSERT_EQ(line.getDrawEdges().size(), 2u);

  line.clearAll(true);
  EXPECT_EQ(line.getVertexCount(), 0);
  EXPECT_TRUE(line.getDrawEdges().empty());
  vy_Edge *edge = line.pushLine(vy_Vector(2, 0, 0), vy_Vector(3, 0, 0));
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->getLeft()->getVertex()->getID(), 1);
  EXPECT_EQ(edge->getRight()->getVertex()->getID(), 2);
  line.refreshDrawCache();
  ASSERT_EQ(line.getDrawEdges().size(), 1u);
  EXPECT_EQ(line.getDrawEdges()[0], edge);
}

}  // namespace
