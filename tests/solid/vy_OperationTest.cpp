/*
 * Tests for single Euler operations on a vy_Solid, each built up from vertices, wires, loops or
 * sheets and then checked link by link, through the store's own checkAll, through the commands the
 * fixture's recorder collected, and through the vertex and loop flags and draw cache the
 * operations update. Every consistency check runs inside a ReportCapture and also demands that
 * nothing was reported. Refusals are checked against an exact report text and against a snapshot
 * taken beforehand, so a refused call must leave the store as it was and record nothing. Records
 * appear only after setHistoryMode(true), which each recording test switches on itself.
 */
#include <toolkit/solid/vy_Solid.h>

#include <solid/vy_SolidTestSupport.h>
#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vy_test::codesOf;
using vy_test::makeSheet;
using vy_test::makeWirePolygon;
using vy_test::Near;
using vy_test::ReportCapture;
using vy_test::reportText;
using vy_test::snapshot;
using vy_test::unitSquare;

namespace {

class OperationTest : public testing::Test {
 protected:
  // The recorder appends each recorded command to records; records is built after solid, but
  // before this body runs, so the pointer is valid when it is handed over.
  OperationTest() { solid.setRecorder(std::make_unique<vy_test::ListRecorder>(&records)); }

  vy_DataBase &store() { return *solid.getDataBase(); }
  // A consistent store passes checkAll and reports nothing, so a report counts as a failure even
  // when checkAll returns true.
  bool consistent() {
    ReportCapture capture;
    const bool ok = store().checkAll();
    EXPECT_EQ(capture.take(), "");
    return ok;
  }

  vy_Solid solid;
  std::vector<vy_OperationRecord> records;
};

// MakeEdge1 on two isolated vertices gives a lone segment: its two half-edges form one two-element
// cycle, and the first vertex points at the left half.
TEST_F(OperationTest, SegmentComesAndGoesWithItsVertices) {
  solid.setHistoryMode(true);
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(1, 0, 0));
  vy_Edge *e = solid.MakeEdge1(a, b);
  ASSERT_NE(e, nullptr);
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  EXPECT_EQ(p->getNext(), q);
  EXPECT_EQ(p->getPrev(), q);
  EXPECT_EQ(q->getNext(), p);
  EXPECT_EQ(p->getVertex(), a);
  EXPECT_EQ(q->getVertex(), b);
  EXPECT_EQ(a->getOneHalf(), p);
  EXPECT_TRUE(consistent());

  ASSERT_TRUE(solid.deleteEdge(e));
  EXPECT_EQ(a->getOneHalf(), nullptr);
  EXPECT_EQ(b->getOneHalf(), nullptr);
  EXPECT_EQ(store().getEdgeCount(), 0);
  EXPECT_EQ(store().getHalfCount(), 0);
  EXPECT_TRUE(solid.DeleteVertex(a));
  EXPECT_TRUE(solid.DeleteVertex(b));
  // Codes in call order: each MakeVertex gives 1, MakeEdge1 gives 4, deleteEdge gives 7 and each
  // DeleteVertex gives 2.
  EXPECT_EQ(codesOf(records), (std::vector<int>{1, 1, 4, 7, 2, 2}));
  EXPECT_EQ(records[2].ints, (std::vector<int>{1, 2, 1, 1, 2}));
}

// makeWirePolygon leaves the cycle without loops; makeLoop then puts one loop on the whole cycle,
// starting at the half-edge it was given.
TEST_F(OperationTest, WirePolygonAndItsLoop) {
  vy_Half *h = makeWirePolygon(solid, {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)});
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(store().getEdgeCount(), 3);
  EXPECT_TRUE(consistent());
  vy_Loop *loop = solid.makeLoop(h);
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(solid.getLoopSize(loop), 3);
  EXPECT_EQ(loop->getOneHalf(), h);
  std::vector<int> ids;
  for (vy_Vertex *v : solid.getLoopVertices(loop)) ids.push_back(v->getID());
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(consistent());

  // makeLoop goes through SetLoop, so the refusal of a half-edge that already has a loop is
  // reported under SetLoop with code 1.
  ReportCapture capture;
  EXPECT_EQ(solid.makeLoop(h), nullptr);
  EXPECT_EQ(capture.take(), reportText("vy_Operation", "SetLoop", 1, "Loop Definition Error."));
  EXPECT_EQ(store().getLoopCount(), 1);
}

// With the corners in cycle order A, B, C, D and h1 running A to B, h2 = h1->getPrev() runs D to
// A; the new diagonal joins B and D, so r (B to D) closes the corner triangle D, A, B while s
// stays with the old square loop.
TEST_F(OperationTest, SeparatedSquareUnitesAgain) {
  vy_Half *h1 = makeWirePolygon(solid, unitSquare());
  vy_Loop *square = solid.makeLoop(h1);
  ASSERT_NE(square, nullptr);
  vy_Half *h2 = h1->getPrev();
  const auto before = snapshot(solid);

  vy_Edge *diagonal = solid.separateLoop(h1, h2);
  ASSERT_NE(diagonal, nullptr);
  vy_Half *r = diagonal->getLeft();
  vy_Half *s = diagonal->getRight();
  EXPECT_EQ(square->getOneHalf(), s);
  EXPECT_EQ(solid.getLoopSize(square), 3);
  EXPECT_EQ(solid.getLoopSize(r->getLoop()), 3);
  EXPECT_NE(r->getLoop(), square);
  EXPECT_EQ(r->getVertex(), h1->getNext()->getVertex());  // from the end of h1 ...
  EXPECT_EQ(s->getVertex(), h2->getVertex());             // ... to the start of h2
  EXPECT_TRUE(consistent());

  // The ID is kept because uniteLoop releases the corner loop object, after which
  // store().getLoop(cornerLoop) must return nullptr.
  const int cornerLoop = r->getLoop()->getID();
  ASSERT_TRUE(solid.uniteLoop(diagonal));
  EXPECT_EQ(store().getLoop(cornerLoop), nullptr);
  EXPECT_EQ(store().getLoopCount(), 1);
  EXPECT_EQ(solid.getLoopSize(square), 4);
  EXPECT_TRUE(consistent());
  // The loop's one half-edge moved on from s to the half-edge after it.
  EXPECT_EQ(square->getOneHalf(), h1->getNext());
  EXPECT_EQ(store().getEdgeCount(), before->getEdgeCount());
}

// separateEdge without options puts the new vertex at the middle of the edge: this edge runs from
// (0,0,0) to (1,0,0), so the vertex lands at (0.5,0,0) and the face grows from 4 to 5 half-edges.
TEST_F(OperationTest, SplitEdgeAtMidpointAndJoinItBack) {
  vy_Half *inner = makeSheet(solid, unitSquare());
  ASSERT_NE(inner, nullptr);
  const auto before = snapshot(solid);
  vy_Vertex *mid = solid.separateEdge(inner->getEdge());
  ASSERT_NE(mid, nullptr);
  EXPECT_TRUE(Near(mid->getPosition(), vy_Vector(0.5, 0, 0)));
  EXPECT_EQ(solid.countVertexEdges(mid), 2);
  EXPECT_EQ(solid.getLoopSize(inner->getLoop()), 5);
  EXPECT_TRUE(consistent());

  // uniteEdge is the exact inverse here: compareData with the earlier snapshot also requires the
  // same IDs to come back.
  ASSERT_TRUE(solid.uniteEdge(mid));
  EXPECT_TRUE(consistent());
  EXPECT_TRUE(store().compareData(*before));
}

TEST_F(OperationTest, SplitEdgeAtAFreeEndKeepsTheChain) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(2, 0, 0));
  vy_Vertex *c = solid.MakeVertex(vy_Vector(2, 2, 0));
  vy_Edge *ab = solid.MakeEdge1(a, b);
  vy_Half *atB = ab->getRight();
  ASSERT_NE(solid.makeEdge(b, c, solid.getMate(atB), atB), nullptr);
  // The list is built once: ab and the edge after ab's left half, which is bc. Each is split
  // twice, once for each value of useLeft, and after each split the edge is still part of the
  // chain, so the ends a and c keep a single edge each.
  for (vy_Edge *e : {ab, ab->getLeft()->getNext()->getEdge()}) {
    for (bool useLeft : {true, false}) {
      SCOPED_TRACE(useLeft);
      vy_Vertex *v = solid.separateEdge(e, useLeft, true, false, false, nullptr);
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(consistent());
      EXPECT_EQ(solid.countVertexEdges(v), 2);
      EXPECT_EQ(solid.countVertexEdges(a), 1);
      EXPECT_EQ(solid.countVertexEdges(c), 1);
    }
  }
  // The chain now runs a ... b ... c with five inner vertices: 7 vertices,
  // a free chain of 12 half-edges.
  EXPECT_EQ(store().getVertexCount(), 7);
  int chain = 0;
  // A free chain has no loop, so its one cycle goes out along every edge and back: 6 edges give 12
  // half-edges.
  solid.forEachHalfOfCycle(a->getOneHalf(), [&chain](vy_Half *) { ++chain; });
  EXPECT_EQ(chain, 12);
}

TEST_F(OperationTest, SplitLoneSegment) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(0, 0, 4));
  vy_Edge *e = solid.MakeEdge1(a, b);
  vy_Vertex *v = solid.separateEdge(e);
  ASSERT_NE(v, nullptr);
  EXPECT_TRUE(consistent());
  // The midpoint of (0,0,0) and (0,0,4).
  EXPECT_TRUE(Near(v->getPosition(), vy_Vector(0, 0, 2)));
  EXPECT_EQ(solid.countVertexEdges(v), 2);
  EXPECT_EQ(solid.countVertexEdges(a), 1);
  EXPECT_EQ(solid.countVertexEdges(b), 1);
}

// Start: a square sheet with loops on both sides, a loopless wire triangle, and a loopless chain a
// - b - c.
TEST_F(OperationTest, SetLoopKeepsEveryLoopOnOneCycle) {
  vy_Half *sheet = makeSheet(solid, unitSquare());
  vy_Half *wire = makeWirePolygon(solid, {vy_Vector(0, 0, 1), vy_Vector(1, 0, 1), vy_Vector(0, 1, 1)});
  // A chain a - b - c: its one cycle runs a b, b c, c b, b a.
  vy_Vertex *a = solid.MakeVertex(vy_Vector(5, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(6, 0, 0));
  vy_Half *ab = solid.MakeEdge1(a, b)->getLeft();
  ASSERT_NE(solid.makeEdge(b, solid.MakeVertex(vy_Vector(7, 0, 0)), ab, ab->getNext()), nullptr);
  const auto before = snapshot(solid);
  ReportCapture capture;
  // The sheet's loop would keep its own cycle as well.
  EXPECT_EQ(solid.SetLoop(wire, false, sheet->getLoop()), nullptr);
  // The other side's loop would lose the half-edge.
  EXPECT_EQ(solid.SetLoop(sheet, false, solid.getMate(sheet)->getLoop()), nullptr);
  // The two reports arrive in call order: code 4 for the wire cycle offered to the sheet's loop,
  // code 1 for taking the mate side's loop.
  EXPECT_EQ(capture.take(), reportText("vy_Operation", "SetLoop", 4, "Loop Definition Error.") +
                                reportText("vy_Operation", "SetLoop", 1, "Loop Definition Error."));
  // A cycle that meets both sides of an edge is refused without a report.
  EXPECT_EQ(solid.SetLoop(ab, false, nullptr), nullptr);
  EXPECT_EQ(capture.take(), "");
  // None of the three refusals changed anything.
  EXPECT_TRUE(store().compareData(*before));

  // The same loop again over its own cycle is fine.
  EXPECT_EQ(solid.SetLoop(sheet->getNext(), false, sheet->getLoop()), sheet->getLoop());
  // Setting the same loop again moves its one half-edge to the half-edge passed in.
  EXPECT_EQ(sheet->getLoop()->getOneHalf(), sheet->getNext());
  EXPECT_TRUE(consistent());
}

TEST_F(OperationTest, HistoryRecordsSuccessesOnly) {
  vy_Vertex *v = solid.MakeVertex(vy_Vector(1, 2, 3));
  EXPECT_TRUE(records.empty());  // history mode is off
  solid.setHistoryMode(true);
  ASSERT_TRUE(solid.MoveVertex(v, vy_Vector(4, 5, 6)));
  ASSERT_EQ(records.size(), 1u);
  // The record keeps the vertex ID with the old position before the new one, which is what moving
  // the vertex back needs.
  EXPECT_EQ(records[0].code, VY_OP_MOVE_VERTEX);
  EXPECT_EQ(records[0].ints, std::vector<int>{1});
  EXPECT_EQ(records[0].vectors, (std::vector<vy_Vector>{vy_Vector(1, 2, 3), vy_Vector(4, 5, 6)}));

  vy_Vertex *w = solid.MakeVertex(vy_Vector());
  solid.MakeEdge1(v, w);
  records.clear();
  {
    ReportCapture capture;
    // The refusal of a connected vertex reports, so it is captured here; the records must stay
    // empty.
    EXPECT_FALSE(solid.DeleteVertex(v));
  }
  EXPECT_TRUE(records.empty());
  solid.MakeVertex(vy_Vector());
  EXPECT_EQ(records.size(), 1u);
  solid.setHistoryMode(false);
  // Switching history mode off also leaves the list empty.
  EXPECT_TRUE(records.empty());
}

TEST_F(OperationTest, RecordsHoldWhatTheInverseNeeds) {
  vy_Half *h1 = makeWirePolygon(solid, unitSquare());
  vy_Loop *square = solid.makeLoop(h1);
  solid.makeLoop(solid.getMate(h1));
  solid.setHistoryMode(true);
  vy_Half *h2 = h1->getPrev();
  vy_Edge *e = solid.separateLoop(h1, h2);
  ASSERT_NE(e, nullptr);
  const vy_OperationRecord split = records.back();
  EXPECT_EQ(split.code, VY_OP_SEPARATE_LOOP);
  // The record holds h1, h2, the new edge, its left and right half-edges and the new loop, then
  // two -1 entries and h1 again.
  EXPECT_EQ(split.ints, (std::vector<int>{h1->getID(), h2->getID(), e->getID(), e->getLeft()->getID(),
                                          e->getRight()->getID(), e->getLeft()->getLoop()->getID(), -1,
                                          -1, h1->getID()}));
  EXPECT_EQ(split.bools, (std::vector<bool>{false, false}));

  // Uniting gives the values of the split back: the separateLoop that
  // inverts it takes the same edge, half-edge and loop IDs.
  const int p = e->getLeft()->getID();
  ASSERT_TRUE(solid.uniteLoop(e));
  const vy_OperationRecord unite = records.back();
  EXPECT_EQ(unite.code, VY_OP_UNITE_LOOP);
  EXPECT_EQ(unite.ints[2], split.ints[2]);
  EXPECT_EQ(unite.ints[3], p);
  EXPECT_EQ(unite.ints[4], split.ints[4]);
  EXPECT_EQ(unite.ints[5], split.ints[5]);
  // After the union the record's last entry follows the square loop's current one half-edge.
  EXPECT_EQ(unite.ints[8], square->getOneHalf()->getID());

  vy_Vertex *mid = solid.separateEdge(h1->getEdge());
  ASSERT_TRUE(solid.uniteEdge(mid));
  // uniteEdge added the last record, so the separateEdge record is the one before it.
  const vy_OperationRecord split2 = records[records.size() - 2];
  const vy_OperationRecord join = records.back();
  EXPECT_EQ(split2.code, VY_OP_SEPARATE_EDGE);
  EXPECT_EQ(join.code, VY_OP_UNITE_EDGE);
  // Split and join are each other's inverse and carry identical data, so replaying one in reverse
  // takes exactly the values recorded for the other.
  EXPECT_EQ(join.ints, split2.ints);
  EXPECT_EQ(join.bools, split2.bools);
  EXPECT_EQ(join.vectors, split2.vectors);
}

TEST_F(OperationTest, ReplayWithChosenIdsRebuildsTheSameElements) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(1, 0, 0));
  vy_Edge *e = solid.MakeEdge1(a, b);
  vy_Half *p = e->getLeft();
  const auto before = snapshot(solid);
  ASSERT_TRUE(solid.deleteEdge(e));
  // The second segment reuses the released IDs before being deleted again, so by the end edge 1
  // and half-edges 1 and 2 are free and vertices 3 and 4 are gone.
  solid.MakeEdge1(solid.MakeVertex(vy_Vector()), solid.MakeVertex(vy_Vector()));
  ASSERT_TRUE(solid.deleteEdge(store().getEdge(1)));
  ASSERT_TRUE(solid.DeleteVertex(store().getVertex(3)));
  ASSERT_TRUE(solid.DeleteVertex(store().getVertex(4)));

  // The IDs given back in another order than they were released.
  vy_Edge *again = solid.MakeEdge1(a, b, 1, 1, 2);
  // The same ID gives back the same object, so pointers taken before the deletion point at the
  // rebuilt elements.
  ASSERT_EQ(again, e);
  EXPECT_EQ(again->getLeft(), p);
  EXPECT_TRUE(store().compareData(*before));

  ReportCapture capture;
  vy_Vertex *c = solid.MakeVertex(vy_Vector());
  vy_Vertex *d = solid.MakeVertex(vy_Vector());
  EXPECT_EQ(solid.MakeEdge1(c, d, 1, 3, 4), nullptr);  // edge 1 is in use
  EXPECT_EQ(solid.MakeEdge1(c, d, -1, 5, 5), nullptr);  // one ID twice
  EXPECT_EQ(solid.MakeVertex(vy_Vector(), 9), nullptr);
  // Each ID refusal is reported with code 0 and creates nothing, which leaves the edge count at
  // one.
  const std::string idError = reportText("vy_Operation", "MakeEdge1", 0, "Element ID Error.");
  EXPECT_EQ(capture.take(), idError + idError + reportText("vy_Operation", "MakeVertex", 0, "Element ID Error."));
  EXPECT_EQ(store().getEdgeCount(), 1);
}

TEST_F(OperationTest, ChosenIdIsIssuedBeforeTheNextFreeOne) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector());
  vy_Vertex *b = solid.MakeVertex(vy_Vector());
  solid.MakeEdge1(a, b);
  solid.deleteEdge(store().getEdge(1));
  // Half-edge 1 was released last, so the next free ID is 1: the left one
  // must not take it before the right one claims it.
  vy_Edge *e = solid.MakeEdge1(a, b, -1, -1, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getRight()->getID(), 1);
  EXPECT_EQ(e->getLeft()->getID(), 2);
}

// The foreign half-edge belongs to other; both calls are refused with code 0 before anything in
// solid is touched.
TEST_F(OperationTest, ElementsOfAnotherSolidAreRefused) {
  vy_Solid other;
  vy_Half *foreign = makeWirePolygon(other, unitSquare());
  makeWirePolygon(solid, unitSquare());
  const auto before = snapshot(solid);
  ReportCapture capture;
  EXPECT_EQ(solid.makeLoop(foreign), nullptr);
  EXPECT_FALSE(solid.deleteEdge(foreign->getEdge()));
  EXPECT_EQ(capture.take(), reportText("vy_Operation", "SetLoop", 0, "Foreign Element Error.") +
                                reportText("vy_Operation", "deleteEdge", 0, "Foreign Element Error."));
  EXPECT_TRUE(store().compareData(*before));
}

TEST_F(OperationTest, OperationsMarkTheGeometryAroundThemOutOfDate) {
  vy_Half *inner = makeSheet(solid, unitSquare());
  vy_Loop *front = inner->getLoop();
  vy_Loop *back = solid.getMate(inner)->getLoop();
  // validate resets every flag so that each check below sees only what the following operation
  // marked.
  auto validate = [&] {
    for (vy_Loop *l : {front, back}) {
      l->setNormalValid(true);
      l->setTessellationValid(true);
    }
    for (vy_Vertex *v = store().getNextVertex(nullptr); v; v = store().getNextVertex(v)) v->setNormalValid(true);
  };
  validate();
  // Moving one corner of the sheet marks both loops and all four vertices out of date.
  solid.MoveVertex(store().getVertex(1), vy_Vector(0, 0, 1));
  for (vy_Loop *l : {front, back}) {
    EXPECT_FALSE(l->isNormalValid());
    EXPECT_FALSE(l->isTessellationValid());
  }
  for (vy_Vertex *v = store().getNextVertex(nullptr); v; v = store().getNextVertex(v)) {
    EXPECT_FALSE(v->isNormalValid()) << v->getID();
  }

  validate();
  front->setNormalFailed(true);
  solid.separateEdge(inner->getEdge());
  EXPECT_FALSE(front->isNormalValid());
  EXPECT_FALSE(back->isTessellationValid());
  // separateEdge clears the valid flags but does not reset the failed flag set just before it.
  EXPECT_TRUE(front->isNormalFailed());  // a failed normal stays failed
  EXPECT_FALSE(store().getVertex(1)->isNormalValid());
  EXPECT_FALSE(store().getVertex(2)->isNormalValid());
}

TEST_F(OperationTest, DrawCacheFollowsTheTopology) {
  makeSheet(solid, unitSquare());
  solid.refreshDrawCache();
  EXPECT_EQ(solid.getDrawVertices().size(), 4u);
  EXPECT_EQ(solid.getDrawEdges().size(), 4u);
  EXPECT_EQ(solid.getDrawLoops().size(), 2u);

  // Edge 1 is split while the cache is fresh, so the new vertex and edge are added to it at once
  // without a refresh.
  vy_Vertex *mid = solid.separateEdge(store().getEdge(1));
  EXPECT_EQ(solid.getDrawVertices().back(), mid);  // appended at once
  EXPECT_EQ(solid.getDrawEdges().size(), 5u);
  ASSERT_EQ(solid.getDrawPositions().size(), 5u);
  solid.MoveVertex(mid, vy_Vector(7, 7, 7));
  // Positions are indexed by vertex ID minus one: mid is vertex 5, so its position sits at index
  // 4.
  EXPECT_EQ(solid.getDrawPositions()[4], vy_Vector(7, 7, 7));

  ASSERT_TRUE(solid.uniteEdge(mid));
  // Removing an element is not applied to the cache at once; the vertex list is only marked stale
  // until the next refresh.
  EXPECT_TRUE(solid.isDrawVertexListStale());
  solid.refreshDrawCache();
  EXPECT_EQ(solid.getDrawVertices().size(), 4u);
  EXPECT_EQ(solid.getDrawEdges().size(), 4u);
  // A released edge would carry ID -1, so none may stay in the refreshed list.
  for (vy_Edge *e : solid.getDrawEdges()) EXPECT_NE(e->getID(), -1);

  solid.clearAll(false);
  solid.refreshDrawCache();
  EXPECT_TRUE(solid.getDrawVertices().empty());
  // After clearAll the IDs start again from 1.
  EXPECT_EQ(solid.MakeVertex(vy_Vector())->getID(), 1);
}

// ---------------------------------------------------------- refusals

struct Refusal {
  // Label for the SCOPED_TRACE of the case.
  const char *name;
  // Runs the refused operation on a triangle sheet (vertices 1 to 3, edges
  // 1 to 3, the inner half-edge given) plus a lone segment (edge 4 between
  // vertices 4 and 5) and an isolated vertex 6.
  std::function<bool(vy_Solid &, vy_Half *inner)> run;
  // operation, code and message make up the one report the case must give, formatted by
  // reportText.
  const char *operation;
  int code;
  const char *message;
};

TEST_F(OperationTest, RefusedOperationsReportAndChangeNothing) {
  // Captured by the split across loops case, the one lambda that needs the mate.
  auto mate = [](vy_Half *h) { return vy_DataAccess::getMate(h); };
  const Refusal cases[] = {
      {"delete connected vertex", [](vy_Solid &s, vy_Half *) { return s.DeleteVertex(s.getVertex(1)); },
       "DeleteVertex", 1, "Vertex Connection Error."},
      {"segment from connected vertex",
       [](vy_Solid &s, vy_Half *) { return s.MakeEdge1(s.getVertex(1), s.getVertex(6)) != nullptr; },
       "MakeEdge1", 1, "Vertex Topology Error."},
      {"segment to itself",
       [](vy_Solid &s, vy_Half *) { return s.MakeEdge1(s.getVertex(6), s.getVertex(6)) != nullptr; },
       "MakeEdge1", 1, "Vertex Topology Error."},
      {"hanging edge to connected vertex",
       [](vy_Solid &s, vy_Half *) {
         // h is the segment's left half, starting at vertex 4; the wedge is right, but the far
         // end, vertex 1, already has edges.
         vy_Half *h = s.getEdge(4)->getLeft();
         return s.MakeEdge2(s.getVertex(4), s.getVertex(1), h->getPrev(), h, true, false) != nullptr;
       },
       "MakeEdge2", 1, "Vertex Topology Error."},
      {"hanging edge without wedge",
       [](vy_Solid &s, vy_Half *) {
         // A missing first half-edge of the wedge gives code 2.
         return s.MakeEdge2(s.getVertex(4), s.getVertex(6), nullptr, s.getEdge(4)->getLeft(), true,
                            false) != nullptr;
       },
       "MakeEdge2", 2, "Half Edge Null Pointer Error."},
      {"hanging edge from a wedge elsewhere",
       [](vy_Solid &s, vy_Half *) {
         vy_Half *h = s.getEdge(4)->getRight();  // starts at vertex 5
         return s.MakeEdge2(s.getVertex(4), s.getVertex(6), h->getPrev(), h, true, false) != nullptr;
       },
       "MakeEdge2", 3, "Half Edge Topology Error."},
      {"hanging edge into a face",
       [](vy_Solid &s, vy_Half *inner) {
         // The wedge sits inside the triangle's face: inner already has a loop, which gives code
         // 4.
         return s.MakeEdge2(inner->getVertex(), s.getVertex(6), inner->getPrev(), inner, true,
                            false) != nullptr;
       },
       "MakeEdge2", 4, "Half Edge Has Loop Error."},
      {"joining edge from isolated vertex",
       [](vy_Solid &s, vy_Half *inner) {
         // The start vertex 6 has no edges, so no wedge at it can be valid: code 1.
         vy_Half *h = s.getEdge(4)->getLeft();
         return s.MakeEdge3(s.getVertex(6), s.getVertex(4), inner, inner, h->getPrev(), h, false,
                            false) != nullptr;
       },
       "MakeEdge3", 1, "Vertex Topology Error."},
      {"joining edge with a missing half-edge",
       [](vy_Solid &s, vy_Half *) {
         vy_Half *h = s.getEdge(4)->getLeft();
         // The second wedge is missing entirely: code 2.
         return s.MakeEdge3(s.getVertex(4), s.getVertex(5), h->getPrev(), h, nullptr, nullptr, false,
                            false) != nullptr;
       },
       "MakeEdge3", 2, "Half Edge Null Pointer Error."},
      {"joining edge within one wedge",
       [](vy_Solid &s, vy_Half *) {
         vy_Half *h = s.getEdge(4)->getLeft();
         // Both ends use the same wedge at vertex 4: code 3.
         return s.MakeEdge3(s.getVertex(4), s.getVertex(4), h->getPrev(), h, h->getPrev(), h, false,
                            false) != nullptr;
       },
       "MakeEdge3", 3, "Half Edge Topology Error."},
      {"joining edge from a wedge elsewhere",
       [](vy_Solid &s, vy_Half *inner) {
         vy_Half *h = s.getEdge(4)->getLeft();
         // The wedge inner, inner->getNext() lies at the end of inner, not at inner's own start
         // vertex: code 3.
         return s.MakeEdge3(inner->getVertex(), s.getVertex(4), inner, inner->getNext(), h->getPrev(),
                            h, false, false) != nullptr;
       },
       "MakeEdge3", 3, "Half Edge Topology Error."},
      {"joining edge from a face",
       [](vy_Solid &s, vy_Half *inner) {
         vy_Half *h = s.getEdge(4)->getLeft();
         // The first wedge lies at the right vertex but inside the face: code 4.
         return s.MakeEdge3(inner->getVertex(), s.getVertex(4), inner->getPrev(), inner, h->getPrev(),
                            h, false, false) != nullptr;
       },
       "MakeEdge3", 4, "Half Edge Has Loop Error."},
      {"delete face edge", [](vy_Solid &s, vy_Half *inner) { return s.deleteEdge(inner->getEdge()); },
       "deleteEdge", 1, "No UndefEdge Error."},
      {"delete lone segment as free end",
       [](vy_Solid &s, vy_Half *) { return s.DeleteEdge2(s.getEdge(4)->getLeft()); }, "DeleteEdge2", 3,
       "Half Edge Topology Error."},
      {"delete lone segment as inner edge", [](vy_Solid &s, vy_Half *) { return s.DeleteEdge3(s.getEdge(4)); },
       "DeleteEdge3", 3, "Half Edge Topology Error."},
      {"delete face edge as segment", [](vy_Solid &s, vy_Half *inner) { return s.DeleteEdge1(inner->getEdge()); },
       "DeleteEdge1", 2, "No UndefEdge Error."},
      {"loop on a face", [](vy_Solid &s, vy_Half *inner) { return s.makeLoop(inner) != nullptr; }, "SetLoop",
       1, "Loop Definition Error."},
      {"delete loop with a stray half-edge",
       [](vy_Solid &s, vy_Half *inner) {
         // A front half-edge is put on the back loop by hand so that the front loop's cycle holds
         // a half-edge of another loop; the line after the call puts it back before the snapshot
         // is compared.
         inner->getNext()->setLoop(s.getMate(inner)->getLoop());
         const bool done = s.deleteLoop(inner->getLoop());
         inner->getNext()->setLoop(inner->getLoop());
         return done;
       },
       "deleteLoop", 1, "Parent Loop Error."},
      {"split across loops",
       [mate](vy_Solid &s, vy_Half *inner) { return s.separateLoop(inner, mate(inner)) != nullptr; },
       "separateLoop", 1, "Illegal Loop Error."},
      {"split wire", [](vy_Solid &s, vy_Half *) {
         vy_Half *h = s.getEdge(4)->getLeft();
         // The segment's cycle has no loop to split: code 1.
         return s.separateLoop(h, h) != nullptr;
       },
       "separateLoop", 1, "Illegal Loop Error."},
      {"split along an existing edge",
       [](vy_Solid &s, vy_Half *inner) { return s.separateLoop(inner, inner->getNext()) != nullptr; },
       "separateLoop", 2, "Illegal Connection Error."},
      {"split with one half on the wrong side",
       [](vy_Solid &s, vy_Half *inner) {
         // The extra half-edge inner->getNext() is passed as the one half for a side it does not
         // lie on: code 4.
         return s.separateLoop(inner, inner->getPrev(), inner->getNext(), nullptr, false, false) != nullptr;
       },
       "separateLoop", 4, "One Half Edge Error."},
      {"unite wire edge", [](vy_Solid &s, vy_Half *) { return s.uniteLoop(s.getEdge(4)); }, "uniteLoop", 1,
       "No BothDefEdge Error."},
      {"unite faces sharing more edges",
       [](vy_Solid &s, vy_Half *inner) { return s.uniteLoop(inner->getEdge()); }, "uniteLoop", 4,
       "Half Edge Connection Error."},
      {"join at an isolated vertex",
       [](vy_Solid &s, vy_Half *) { return s.uniteEdge(s.getVertex(6)); }, "uniteEdge", 1,
       "Connect Edge Number Error."},
      {"join at a wire vertex", [](vy_Solid &s, vy_Half *) { return s.uniteEdge(s.getVertex(4)); },
       "uniteEdge", 1, "Connect Edge Number Error."},
      {"join between small faces", [](vy_Solid &s, vy_Half *) { return s.uniteEdge(s.getVertex(1)); },
       "uniteEdge", 2, "Polygon Size Error."},
  };
  for (const Refusal &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh solid for each case, so a case that changed something cannot distort the next one.
    vy_Solid s;
    vy_Half *inner = makeSheet(s, {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)});
    vy_Vertex *segmentStart = s.MakeVertex(vy_Vector(3, 0, 0));
    s.MakeEdge1(segmentStart, s.MakeVertex(vy_Vector(4, 0, 0)));
    s.MakeVertex(vy_Vector(5, 0, 0));
    std::vector<vy_OperationRecord> recorded;
    // The recorder and history mode are set only after the build, so the refused call is the only
    // thing that could be recorded.
    s.setRecorder(std::make_unique<vy_test::ListRecorder>(&recorded));
    s.setHistoryMode(true);
    const auto before = snapshot(s);
    ReportCapture capture;
    EXPECT_FALSE(c.run(s, inner));
    EXPECT_EQ(capture.take(), reportText("vy_Operation", c.operation, c.code, c.message));
    EXPECT_TRUE(s.getDataBase()->compareData(*before));
    EXPECT_TRUE(recorded.empty());
  }
}

}  // namespace
