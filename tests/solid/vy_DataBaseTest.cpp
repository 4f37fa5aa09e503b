/*
 * Tests vy_DataBase, the store that issues vertices, half-edges, edges and loops with IDs from 1
 * and keeps released element objects for reuse. Walks run through live elements in ID order, and
 * released IDs come back last released first. The Check and Print methods validate or print
 * elements by ID and report through the report channel. checkAll runs the checks on vertices, then
 * half-edges, edges and loops, each in ascending ID, which fixes the order of reports. copyData
 * and compareData rebuild and compare a whole store.
 */
#include <toolkit/solid/vy_DataBase.h>

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vy_test::printedBy;
using vy_test::ReportCapture;
using vy_test::reportedBy;
using vy_test::reportText;

namespace {

std::vector<int> vertexIDs(const vy_DataBase &store) {
  std::vector<int> ids;
  // A walk starts from nullptr and ends when getNextVertex returns nullptr.
  for (vy_Vertex *v = store.getNextVertex(nullptr); v; v = store.getNextVertex(v)) ids.push_back(v->getID());
  return ids;
}

// A lone segment linked by hand: vertices 1 and 2, half-edges 1 (from 1)
// and 2 (from 2), edge 1.
void linkSegment(vy_DataBase &store) {
  // Creation order fixes the IDs: vertices 1 and 2, half-edges 1 and 2, edge 1. Each half-edge is
  // both next and prev of the other.
  vy_Vertex *a = store.newVertex();
  vy_Vertex *b = store.newVertex();
  vy_Half *p = store.newHalf();
  vy_Half *q = store.newHalf();
  vy_Edge *e = store.newEdge();
  a->setPosition(vy_Vector(1, 2, 3));
  p->setVertex(a), p->setNext(q), p->setPrev(q), p->setEdge(e);
  q->setVertex(b), q->setNext(p), q->setPrev(p), q->setEdge(e);
  e->setLeft(p), e->setRight(q);
  a->setOneHalf(p);
  b->setOneHalf(q);
}

// A triangle loop over three vertices, linked by hand (half-edges 1..3 in
// the cycle, their mates 4..6 as a free chain).
vy_Loop *linkTriangle(vy_DataBase &store) {
  vy_Vertex *v[3];
  vy_Half *in[3];
  vy_Half *out[3];
  // Half-edges 1 to 3 go from v[i] to v[i+1] and form the loop. Half-edges 4 to 6 run the opposite
  // way with next stepping backwards, and only the first three get the loop.
  for (auto &x : v) x = store.newVertex();
  for (auto &h : in) h = store.newHalf();
  for (auto &h : out) h = store.newHalf();
  vy_Loop *loop = store.newLoop();
  for (int i = 0; i < 3; ++i) {
    vy_Edge *e = store.newEdge();
    in[i]->setVertex(v[i]), in[i]->setNext(in[(i + 1) % 3]), in[i]->setPrev(in[(i + 2) % 3]);
    out[i]->setVertex(v[(i + 1) % 3]), out[i]->setNext(out[(i + 2) % 3]), out[i]->setPrev(out[(i + 1) % 3]);
    in[i]->setEdge(e), out[i]->setEdge(e), e->setLeft(in[i]), e->setRight(out[i]);
    in[i]->setLoop(loop);
    v[i]->setOneHalf(in[i]);
  }
  loop->setOneHalf(in[0]);
  return loop;
}

TEST(DataBaseTest, ReleasedIdsComeBackLastReleasedFirst) {
  vy_DataBase store;
  for (int i = 0; i < 3; ++i) store.newVertex();
  // After erasing 2 and then 3, ID 3 is issued first, then 2, and only then the fresh ID 4.
  EXPECT_TRUE(store.eraseVertex(2));
  EXPECT_TRUE(store.eraseVertex(3));
  EXPECT_FALSE(store.eraseVertex(3));
  EXPECT_EQ(store.getVertexCount(), 1);
  EXPECT_EQ(store.newVertex()->getID(), 3);
  EXPECT_EQ(store.newVertex()->getID(), 2);
  EXPECT_EQ(store.newVertex()->getID(), 4);
}

TEST(DataBaseTest, ReleasedElementObjectIsReusedForItsId) {
  vy_DataBase store;
  vy_Vertex *first = store.newVertex();
  vy_Vertex *second = store.newVertex();
  second->setPosition(vy_Vector(5, 5, 5));
  second->setPointSize(4);
  second->setAttrII(1, 7);
  second->setMark(3);
  ASSERT_TRUE(store.eraseVertex(2));
  // Erasing keeps the object but sets its ID to -1, its mark to 0 and drops its attributes.
  EXPECT_EQ(second->getID(), -1);
  EXPECT_EQ(second->getMark(), 0);
  EXPECT_FALSE(second->existAttrII(1));
  EXPECT_EQ(store.getVertex(2), nullptr);

  vy_Vertex *again = store.newVertex();
  // The same object comes back for the reused ID, with point size -1 and no normal.
  EXPECT_EQ(again, second);
  EXPECT_EQ(again->getID(), 2);
  EXPECT_EQ(again->getPointSize(), -1);
  EXPECT_EQ(again->getNormalData(), nullptr);
  EXPECT_EQ(store.getVertex(1), first);
}

TEST(DataBaseTest, ReusedElementsStartFresh) {
  vy_DataBase store;
  linkSegment(store);
  vy_Half *p = store.getHalf(1);
  vy_Edge *e = store.getEdge(1);
  e->setLineWidth(3);
  e->setMaterialIndex(2);
  vy_Loop *l = store.newLoop();
  l->setOneHalf(p);
  l->setTessellateMode(false);
  ASSERT_TRUE(store.eraseHalf(1) && store.eraseEdge(1) && store.eraseLoop(1));

  // Each kind resets its links on reuse, and a reused loop's tessellate mode is back to true.
  EXPECT_EQ(store.newHalf(), p);
  EXPECT_EQ(p->getNext(), nullptr);
  EXPECT_EQ(p->getVertex(), nullptr);
  EXPECT_EQ(p->getEdge(), nullptr);
  EXPECT_EQ(store.newEdge(), e);
  EXPECT_EQ(e->getLeft(), nullptr);
  EXPECT_EQ(e->getLineWidth(), -1);
  EXPECT_EQ(e->getMaterialIndex(), -1);
  EXPECT_EQ(store.newLoop(), l);
  EXPECT_EQ(l->getOneHalf(), nullptr);
  EXPECT_TRUE(l->getTessellateMode());
}

TEST(DataBaseTest, ChosenIdMustBeReleased) {
  vy_DataBase store;
  for (int i = 0; i < 3; ++i) store.newEdge();
  // An explicit ID is granted only if it is currently released; in-use and never-issued IDs give
  // nullptr.
  EXPECT_EQ(store.newEdge(2), nullptr);  // in use
  EXPECT_EQ(store.newEdge(4), nullptr);  // never issued
  ASSERT_TRUE(store.eraseEdge(1));
  ASSERT_TRUE(store.eraseEdge(2));
  vy_Edge *e = store.newEdge(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getID(), 1);
  // Taking ID 1 by choice leaves 2 as the only released ID, so a plain newEdge issues it.
  EXPECT_EQ(store.newEdge()->getID(), 2);
}

TEST(DataBaseTest, WalksSkipReleasedIdsAndEndAtReleasedElement) {
  vy_DataBase store;
  for (int i = 0; i < 5; ++i) store.newVertex();
  store.eraseVertex(2);
  store.eraseVertex(4);
  EXPECT_EQ(vertexIDs(store), (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(store.getNextVertex(store.getVertex(1))->getID(), 3);
  vy_Vertex *three = store.getVertex(3);
  store.eraseVertex(3);
  // A released element has no place in the order; its walk must not
  // start over from the first element.
  EXPECT_EQ(store.getNextVertex(three), nullptr);
}

TEST(DataBaseTest, ClearRestartsAtOne) {
  vy_DataBase store;
  linkSegment(store);
  // clear empties every kind and restarts each kind's IDs at 1.
  store.clear();
  EXPECT_EQ(store.getVertexCount(), 0);
  EXPECT_EQ(store.getHalfCount(), 0);
  EXPECT_EQ(store.getVertex(1), nullptr);
  EXPECT_EQ(store.newVertex()->getID(), 1);
  EXPECT_EQ(store.newHalf()->getID(), 1);
}

TEST(DataBaseTest, ConsistentStructuresPassEveryCheck) {
  vy_DataBase store;
  EXPECT_TRUE(store.LCheck(-1));
  EXPECT_TRUE(store.checkAll());
  linkSegment(store);
  linkTriangle(store);
  ReportCapture capture;
  EXPECT_TRUE(store.checkAll());
  EXPECT_EQ(capture.take(), "");
}

TEST(DataBaseTest, ChecksOfIdsNotInUseReportTheAdminError) {
  struct Case {
    const char *operation;
    bool (vy_DataBase::*check)(int) const;
    const char *message;
  };
  const Case cases[] = {
      {"VCheck", &vy_DataBase::VCheck, "Vertex Admin Error."},
      {"HCheck", &vy_DataBase::HCheck, "Half Edge Admin Error."},
      {"ECheck", &vy_DataBase::ECheck, "Edge Admin Error."},
      {"LCheck", &vy_DataBase::LCheck, "Loop Admin Error"},
  };
  vy_DataBase store;
  linkSegment(store);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    ReportCapture capture;
    EXPECT_FALSE((store.*c.check)(7));
    // IDs not in use fail their check with report code 1 and the kind's admin message, exactly as
    // written.
    EXPECT_EQ(capture.take(), reportText("vy_DataBase", c.operation, 1, c.message));
  }
}

TEST(DataBaseTest, PrintsOfIdsNotInUseReportTheAdminError) {
  struct Case {
    const char *operation;
    void (vy_DataBase::*print)(int) const;
    const char *message;
  };
  const Case cases[] = {
      {"VPrint", &vy_DataBase::VPrint, "Vertex Admin Error."},
      {"HPrint", &vy_DataBase::HPrint, "Half Edge Admin Error."},
      {"EPrint", &vy_DataBase::EPrint, "Edge Admin Error."},
      {"LPrint", &vy_DataBase::LPrint, "Loop Admin Error."},
  };
  vy_DataBase store;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    EXPECT_EQ(reportedBy([&] { (store.*c.print)(3); }),
              reportText("vy_DataBase", c.operation, 1, c.message));
  }
}

TEST(DataBaseTest, VertexCheckNamesVertexAndHalfEdge) {
  vy_DataBase store;
  for (int i = 0; i < 5; ++i) store.newVertex();
  for (int i = 0; i < 9; ++i) store.newHalf();
  // Half-edge 9 starts at vertex 1, so vertex 5, which names it, fails. Vertex 1 has no half-edge
  // and passes.
  store.getHalf(9)->setVertex(store.getVertex(1));
  store.getVertex(5)->setOneHalf(store.getHalf(9));
  ReportCapture capture;
  EXPECT_FALSE(store.VCheck(5));
  EXPECT_EQ(capture.take(), reportText("vy_Vertex", "Check", 1, "Vertex[5] ... Half[9] ERROR"));
  EXPECT_TRUE(store.VCheck(1));
}

TEST(DataBaseTest, BrokenLinksAreReportedWithTheirCodes) {
  struct Case {
    const char *name;
    void (*damage)(vy_DataBase &);
    std::string expected;
  };
  // Each case damages a fresh triangle. A broken next or prev shows at both ends of the link
  // (codes 1 and 2), and the loop then fails to get back to its half-edge (code 2).
  const Case cases[] = {
      {"half next", [](vy_DataBase &s) { s.getHalf(1)->setNext(s.getHalf(3)); },
       reportText("vy_Half", "Check", 1, "Half[1] ... next[3] ERROR!!") +
           reportText("vy_Half", "Check", 2, "Half[2] ... prev[1] ERROR!!") +
           reportText("vy_Loop", "Check", 2, "Loop[1] ... Half[1] ERROR")},
      {"half prev", [](vy_DataBase &s) { s.getHalf(2)->setPrev(s.getHalf(3)); },
       reportText("vy_Half", "Check", 1, "Half[1] ... next[2] ERROR!!") +
           reportText("vy_Half", "Check", 2, "Half[2] ... prev[3] ERROR!!") +
           reportText("vy_Loop", "Check", 2, "Loop[1] ... Half[1] ERROR")},
      {"edge left", [](vy_DataBase &s) { s.getEdge(2)->setLeft(s.getHalf(1)); },
       reportText("vy_Edge", "Check", 1, "Edge[2] ... leftH[1] ERROR!!")},
      {"edge right", [](vy_DataBase &s) { s.getEdge(1)->setRight(s.getHalf(6)); },
       reportText("vy_Edge", "Check", 2, "Edge[1] ... rightH[6] ERROR!!")},
      {"loop one half", [](vy_DataBase &s) { s.getLoop(1)->setOneHalf(s.getHalf(4)); },
       // and the walk from there meets the mates' chain, none of it the loop's
       reportText("vy_Loop", "Check", 1, "Loop[1] ... Half[4] ERROR") +
           reportText("vy_Loop", "Check", 3, "Loop[1] ... Half[6] ERROR") +
           reportText("vy_Loop", "Check", 3, "Loop[1] ... Half[5] ERROR")},
      {"loop member", [](vy_DataBase &s) { s.getHalf(2)->setLoop(nullptr); },
       reportText("vy_Loop", "Check", 3, "Loop[1] ... Half[2] ERROR")},
      // A released element keeps its old links, so an element in use that
      // still links to it passes the link tests; the checks name it with
      // the ID the released element now has, -1.
      // Half-edges 2 (in the loop) and 4 (its far side) start at vertex 2.
      {"released vertex", [](vy_DataBase &s) { s.eraseVertex(2); },
       reportText("vy_Half", "Check", 3, "Half[2] ... v[-1] ERROR!!") +
           reportText("vy_Half", "Check", 3, "Half[4] ... v[-1] ERROR!!")},
      // Half-edge 1: vertex 1's one half-edge, edge 1's left one, the
      // loop's one half-edge, between half-edges 3 and 2.
      {"released half-edge", [](vy_DataBase &s) { s.eraseHalf(1); },
       reportText("vy_Vertex", "Check", 1, "Vertex[1] ... Half[-1] ERROR") +
           reportText("vy_Half", "Check", 2, "Half[2] ... prev[-1] ERROR!!") +
           reportText("vy_Half", "Check", 1, "Half[3] ... next[-1] ERROR!!") +
           reportText("vy_Edge", "Check", 1, "Edge[1] ... leftH[-1] ERROR!!") +
           reportText("vy_Loop", "Check", 1, "Loop[1] ... Half[-1] ERROR")},
      {"released edge", [](vy_DataBase &s) { s.eraseEdge(2); },
       reportText("vy_Half", "Check", 4, "Half[2] ... pE[-1] ERROR!!") +
           reportText("vy_Half", "Check", 4, "Half[5] ... pE[-1] ERROR!!")},
      {"released loop", [](vy_DataBase &s) { s.eraseLoop(1); },
       reportText("vy_Half", "Check", 5, "Half[1] ... pL[-1] ERROR!!") +
           reportText("vy_Half", "Check", 5, "Half[2] ... pL[-1] ERROR!!") +
           reportText("vy_Half", "Check", 5, "Half[3] ... pL[-1] ERROR!!")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vy_DataBase store;
    linkTriangle(store);
    c.damage(store);
    ReportCapture capture;
    // checkAll keeps checking after the first failure, so every broken element is reported.
    EXPECT_FALSE(store.checkAll());
    EXPECT_EQ(capture.take(), c.expected);
  }
}

TEST(DataBaseTest, LoopCheckEndsOnACycleThatNeverComesBack) {
  vy_DataBase store;
  vy_Loop *loop = linkTriangle(store);
  // 1 -> 2 -> 3 -> 2: the walk from 1 would circle 2 and 3 for ever.
  store.getHalf(3)->setNext(store.getHalf(2));
  ReportCapture capture;
  EXPECT_FALSE(loop->Check(store.getHalfCount()));
  EXPECT_EQ(capture.take(), reportText("vy_Loop", "Check", 4, "Loop[1] ... Half[3] ERROR"));
}

TEST(DataBaseTest, PrintsElementsInTheirFormats) {
  vy_DataBase store;
  linkSegment(store);
  store.newLoop()->setOneHalf(store.getHalf(2));
  store.getHalf(2)->setLoop(store.getLoop(1));
  store.newVertex();
  EXPECT_EQ(printedBy([&] { store.VPrint(1); }),
            "Vertex[1] = {\n\tpos = (1, 2, 3)\n\tnorm = (NULL)\n\tpH = 1\n}\n");
  EXPECT_EQ(printedBy([&] { store.VPrint(3); }),
            "Vertex[3] = {\n\tpos = (0, 0, 0)\n\tnorm = (NULL)\n\toneH = NULL\n}\n");
  EXPECT_EQ(printedBy([&] { store.HPrint(1); }),
            "Half[1] = {\n\tv = 1\n\tnH = 2\n\tpH = 2\n\tpE = 1\n\tpL = NULL\n}\n");
  EXPECT_EQ(printedBy([&] { store.HPrint(2); }),
            "Half[2] = {\n\tv = 2\n\tnH = 1\n\tpH = 1\n\tpE = 1\n\tpL = 1\n}\n");
  EXPECT_EQ(printedBy([&] { store.EPrint(-1); }), "Edge[1] = {\n\tlH = 1\n\trH = 2\n}\n");
  EXPECT_EQ(printedBy([&] { store.LPrint(1); }), "Loop[1] = {\n\t1H = 2\n}\n");

  vy_Vertex *v = store.getVertex(2);
  v->normalData() = vy_Vector(0, 0, 1);
  v->setNormalValid(true);
  EXPECT_EQ(printedBy([&] { store.VPrint(2); }),
            "Vertex[2] = {\n\tpos = (0, 0, 0)\n\tnorm = (0, 0, 1)\n\tpH = 2\n}\n");
}

TEST(DataBaseTest, CopyRebuildsTheSameStructureWithItsOwnElements) {
  vy_DataBase source;
  linkTriangle(source);
  linkSegment(source);
  source.newVertex();
  source.eraseVertex(6);  // a released slot
  source.getVertex(2)->setPosition(vy_Vector(4, 5, 6));
  source.getEdge(2)->setLineWidth(2.5);

  vy_DataBase copy;
  for (int i = 0; i < 12; ++i) copy.newVertex();  // more slots than the source
  // copyData first drops the target's twelve vertices and then takes the source's slot layout,
  // including released slot 6.
  copy.copyData(source);
  EXPECT_TRUE(copy.compareData(source));
  EXPECT_EQ(copy.getVertexSlotCount(), source.getVertexSlotCount());
  EXPECT_EQ(copy.getVertex(6), nullptr);
  // Three triangle vertices and two segment vertices are live, five in all.
  EXPECT_EQ(copy.getVertexCount(), 5);

  const vy_Half *h = copy.getHalf(1);
  // The copy's links point to its own elements, not to the source's.
  EXPECT_NE(h, source.getHalf(1));
  EXPECT_EQ(h->getNext(), copy.getHalf(2));
  EXPECT_EQ(h->getLoop(), copy.getLoop(1));
  EXPECT_EQ(copy.getVertex(2)->getPosition(), vy_Vector(4, 5, 6));
  EXPECT_EQ(copy.getEdge(2)->getLineWidth(), 2.5);
  EXPECT_EQ(copy.getLoop(1)->getOneHalf(), copy.getHalf(1));

  copy.getHalf(5)->setNext(copy.getHalf(6));
  // compareData compares links as well as positions, so one changed next makes the stores differ.
  EXPECT_FALSE(copy.compareData(source));
}

TEST(DataBaseTest, CompareNoticesDifferentCountsAndPositions) {
  vy_DataBase a;
  vy_DataBase b;
  linkSegment(a);
  linkSegment(b);
  EXPECT_TRUE(a.compareData(b));
  b.getVertex(2)->setPosition(vy_Vector(0, 0, 1));
  EXPECT_FALSE(a.compareData(b));
  b.getVertex(2)->setPosition(vy_Vector());
  b.newLoop();
  EXPECT_FALSE(a.compareData(b));
  // An extra loop makes the stores differ whichever side the comparison starts from.
  EXPECT_FALSE(b.compareData(a));
}

TEST(DataBaseTest, ElementsOutliveManyIssuesInPooledBlocks) {
  // Enough elements to cross the pool's growing blocks into several of its
  // large ones.
  constexpr int kCount = 100000;
  vy_DataBase store;
  vy_DataBase other;
  const vy_Half *foreign = other.newHalf();
  std::vector<vy_Half *> halves;
  for (int i = 0; i < kCount; ++i) halves.push_back(store.newHalf());
  for (int i = 0; i < kCount; ++i) {
    vy_Half *h = halves[static_cast<size_t>(i)];
    // Pointers taken while issuing still match getHalf after all 100000, so growth never moves an
    // element.
    ASSERT_EQ(store.getHalf(i + 1), h);
    ASSERT_EQ(h->getID(), i + 1);
    ASSERT_TRUE(store.owns(h));
  }
  EXPECT_FALSE(store.owns(foreign));
  EXPECT_FALSE(other.owns(halves[0]));
  store.eraseHalf(kCount);
  // owns is false for another store's element and for a released one.
  EXPECT_FALSE(store.owns(halves.back()));  // released
}

}  // namespace
