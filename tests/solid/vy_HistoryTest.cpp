// The operation history: the command stack on its own (recording, reading,
// moving, the redo tail, its refusals and printouts) and a solid's undo and
// redo through it (steps between marks, former IDs, refused steps leaving
// the solid as it was, orientation reversal, builds from faces).
#include <toolkit/shape/vy_Material.h>
#include <toolkit/solid/vy_History.h>
#include <toolkit/solid/vy_Solid.h>

#include <solid/vy_SolidTestSupport.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vy_test::ReportCapture;

namespace {

// Collects the codes of commands 0 through the current index in stack order; with nothing current
// the index is -1, so the loop never runs and the result is empty.
std::vector<int> codesUpToCurrent(const vy_History &h) {
  std::vector<int> codes;
  for (int i = 0; i <= h.GetComIndex(); ++i) codes.push_back(h.GetCom(i).getCode());
  return codes;
}

// A failed assertion here returns from this helper only, so the calling test goes on and its later
// checks show the damage.
void recordCommand(vy_History &h, int code, std::vector<int> ints) {
  ASSERT_TRUE(h.Open(code));
  for (int v : ints) h.PushInt(v);
  ASSERT_TRUE(h.Close());
}

// ------------------------------------------------------- the command stack

TEST(HistoryTest, CommandsKeepTheirValuesAndANewCommandDropsTheRedoTail) {
  vy_History h;
  recordCommand(h, 4, {1, 2, 3, 4, 5});
  // The second command fills each value kind once, so each of its start indices must point at its
  // own value in that kind's shared array.
  ASSERT_TRUE(h.Open(3));
  h.PushInt(7);
  h.PushBool(true);
  h.PushVec(vy_Vector(1, 2, 3));
  h.PushDouble(0.5);
  h.PushStr("s");
  ASSERT_TRUE(h.Close());
  recordCommand(h, 1, {9});
  // Three commands recorded, so the zero-based current index is 2.
  EXPECT_EQ(h.GetComIndex(), 2);
  // A command holds only start positions; its values are read back from the history's per-kind
  // arrays at those positions.
  const vy_Command second = h.GetCom(1);
  EXPECT_EQ(second.getCode(), 3);
  EXPECT_EQ(h.GetInt(second.getIntStart()), 7);
  EXPECT_TRUE(h.GetBool(second.getBoolStart()));
  EXPECT_TRUE(h.GetVec(second.getVecStart()) == vy_Vector(1, 2, 3));
  EXPECT_EQ(h.GetDouble(second.getDoubleStart()), 0.5);
  EXPECT_EQ(h.GetStr(second.getStrStart()), "s");

  // Back to the first command, mark the slot the next one takes, record.
  ASSERT_TRUE(h.Undo());
  h.SetMark(true);
  // After this second undo the current index is 0, so the next command takes slot 1 (the marked
  // code-3 command) and drops slot 2 (code 1) with it.
  ASSERT_TRUE(h.Undo());
  recordCommand(h, 2, {8});
  EXPECT_EQ(codesUpToCurrent(h), (std::vector<int>{4, 2}));
  EXPECT_FALSE(h.GetMarkStatus());  // a new command is unmarked
  EXPECT_FALSE(h.Redo());           // the tail is gone
  // The count covers every stored command, not just those up to the current one, so 2 proves the
  // dropped tail is really gone.
  EXPECT_EQ(h.getCommandCount(), 2);
  // The dropped values went with their commands.
  const vy_CommandValues values = h.getValues(1);
  EXPECT_EQ(values.intCount, 1);
  EXPECT_EQ(values.ints[0], 8);
  EXPECT_EQ(values.boolCount + values.vectorCount, 0);
}

TEST(HistoryTest, CountedMovesStopAtTheEnds) {
  vy_History h;
  for (int i = 0; i < 3; ++i) recordCommand(h, 1, {i});
  // A count past the start still succeeds: from index 2, five steps stop at -1 after three.
  EXPECT_TRUE(h.Undo(5));
  EXPECT_EQ(h.GetComIndex(), -1);
  EXPECT_FALSE(h.Undo());
  EXPECT_TRUE(h.Redo(5));
  EXPECT_EQ(h.GetComIndex(), 2);
  EXPECT_FALSE(h.Redo());
  // A negative count returns true but leaves the index where it was.
  EXPECT_TRUE(h.Undo(-1));  // ignored
  EXPECT_EQ(h.GetComIndex(), 2);
}

TEST(HistoryTest, RefusalsReportAndChangeNothing) {
  vy_History h;
  recordCommand(h, 4, {1, 2, 3, 4, 5});
  // Each case takes the captured report right after its call, so every comparison sees only that
  // call's text.
  ReportCapture capture;
  struct Case {
    std::string name;
    std::function<void()> call;
    std::string report;
  };
  // A refused read returns a fixed value rather than throwing: -1 for an int, true for a bool,
  // code -1 for a command.
  const std::vector<Case> cases = {
      {"value at the array's size", [&] { EXPECT_EQ(h.GetInt(5), -1); },
       "vy_History::GetInt -- ErrorCode 2\nStack OverFlow Error.\n"},
      {"negative value index", [&] { EXPECT_TRUE(h.GetBool(-1)); },
       "vy_History::GetBool -- ErrorCode 2\nStack OverFlow Error.\n"},
      {"command past current", [&] { EXPECT_EQ(h.GetCom(1).getCode(), -1); },
       "vy_History::GetCom -- ErrorCode 4\nStack OverFlow Error.\n"},
      {"push while closed", [&] { h.PushInt(1); }, "vy_History::PushInt -- ErrorCode 1\nCommand Open Error.\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.call();
    EXPECT_EQ(capture.take(), c.report);
  }
  // Command 0 still has its five ints.
  EXPECT_EQ(h.getValues(0).intCount, 5);  // the push stored nothing
  h.Undo();
  // At index -1, GetCom without an argument reports an empty stack (ErrorCode 2) instead of an
  // index past the current one (ErrorCode 4).
  EXPECT_EQ(h.GetCom().getCode(), -1);
  EXPECT_EQ(capture.take(), "vy_History::GetCom -- ErrorCode 2\nStack Empty Error.\n");
}

TEST(HistoryTest, ReadingOrMovingWhileOpenIsRefused) {
  vy_History h;
  recordCommand(h, 4, {1, 2, 3, 4, 5});
  ASSERT_TRUE(h.Open(1));
  EXPECT_FALSE(h.Open(2));  // already open: no report
  ReportCapture capture;
  // While a command is open, the index reads -1 and is refused, even though command 0 is closed.
  EXPECT_EQ(h.GetComIndex(), -1);
  EXPECT_EQ(h.GetCom().getCode(), -1);
  EXPECT_EQ(h.GetCom(0).getCode(), -1);
  EXPECT_EQ(h.GetInt(0), -1);
  EXPECT_FALSE(h.Undo());
  EXPECT_FALSE(h.Redo(1));
  EXPECT_EQ(capture.take(),
            "vy_History::GetComIndex -- ErrorCode 1\nCommand Open Error.\n"
            "vy_History::GetCom -- ErrorCode 1\nCommand Open Error.\n"
            "vy_History::GetCom -- ErrorCode 3\nCommand Open Error.\n"
            "vy_History::GetInt -- ErrorCode 1\nCommand Open Error.\n"
            "vy_History::Undo -- ErrorCode 1\nCommand Open Error.\n"
            "vy_History::Redo -- ErrorCode 2\nCommand Open Error.\n");
  // Only the first Close succeeds; the command that was open is appended after command 0, so the
  // index becomes 1.
  ASSERT_TRUE(h.Close());
  EXPECT_FALSE(h.Close());
  EXPECT_EQ(h.GetComIndex(), 1);
}

TEST(HistoryTest, PrintListsTheCommandsUpToTheCurrentOne) {
  vy_History h;
  ReportCapture capture;
  h.Print();
  // An empty history prints nothing at all, not even a header.
  EXPECT_EQ(capture.take(), "");
  recordCommand(h, 4, {1, 2, 3, 4, 5});
  h.Print();
  h.PrintSize();
  EXPECT_EQ(capture.take(),
            "Com[0] (4) = \n\tBool = ()\n\tInt = (1, 2, 3, 4, 5)\n\tVec = ();\n\tdouble = ();\n\tString = ();\n"
            "ComSize = 1\nboolSize = 0\nintSize = 5\nvecSize = 0\n");
}

// ------------------------------------------------------- a solid's history

class SolidHistoryTest : public ::testing::Test {
 protected:
  // With history mode on, every solid operation in these tests records a command.
  SolidHistoryTest() { solid.setHistoryMode(true); }
  vy_History &history() { return *solid.getHistory(); }
  const vy_DataBase &store() { return *solid.getDataBase(); }

  vy_Solid solid;
};

TEST_F(SolidHistoryTest, UndoTakesBackToTheMarkAndRedoRestoresTheFormerIDs) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  // Releasing ID 2 below checks that a redo puts c back under 3 rather than the lowest free ID.
  solid.MakeVertex(vy_Vector(0, 0, 0));  // ID 2, released below
  vy_Vertex *c = solid.MakeVertex(vy_Vector(1, 0, 0));
  solid.DeleteVertex(solid.getVertex(2));
  solid.setHistoryMark();
  const auto marked = vy_test::snapshot(solid);
  ASSERT_TRUE(solid.makeEdge(a, c));
  const auto end = vy_test::snapshot(solid);
  // The three vertex makes, the delete and the edge, in recording order.
  EXPECT_EQ(codesUpToCurrent(history()), (std::vector<int>{1, 1, 1, 2, 4}));

  // One undo stops at the mark set before the edge, so only that command is taken back.
  ASSERT_TRUE(solid.undoHistory());  // the edge only
  EXPECT_TRUE(store().compareData(*marked));
  // No mark lies earlier, so the second undo runs back through all four remaining commands.
  ASSERT_TRUE(solid.undoHistory());  // everything else
  EXPECT_EQ(history().GetComIndex(), -1);
  EXPECT_EQ(store().getVertexCount(), 0);
  EXPECT_FALSE(solid.undoHistory());

  ASSERT_TRUE(solid.redoHistory());  // up to the mark
  EXPECT_TRUE(store().compareData(*marked));
  // The replay rebuilds c under ID 3 and at the same address.
  EXPECT_EQ(solid.getVertex(3), c);  // the same element under its former ID
  ASSERT_TRUE(solid.redoHistory());
  EXPECT_TRUE(store().compareData(*end));
  EXPECT_FALSE(solid.redoHistory());
  EXPECT_TRUE(solid.getHistoryMode());
  // Replays walk the stack without adding commands, so all five survive both directions.
  EXPECT_EQ(history().getCommandCount(), 5);  // replays record nothing
}

TEST_F(SolidHistoryTest, MovedVertexGoesBackAndForth) {
  vy_Vertex *v = solid.MakeVertex(vy_Vector(1, 1, 1));
  solid.setHistoryMark();
  solid.MoveVertex(v, vy_Vector(2, 2, 2));
  ASSERT_TRUE(solid.undoHistory());
  EXPECT_TRUE(v->getPosition() == vy_Vector(1, 1, 1));
  ASSERT_TRUE(solid.redoHistory());
  EXPECT_TRUE(v->getPosition() == vy_Vector(2, 2, 2));
}

TEST_F(SolidHistoryTest, SplitAndJoinedEdgesComeBackWithTheirVertex) {
  // The sheet is built with history off, so undoing the split comes back to the finished sheet
  // rather than further.
  solid.setHistoryMode(false);
  vy_Half *inner = vy_test::makeSheet(solid, vy_test::unitSquare());
  ASSERT_TRUE(inner);
  solid.setHistoryMode(true);
  const auto start = vy_test::snapshot(solid);
  // On a boundary-free sheet both sides of every edge have a loop; a
  // split edge of a wire would need the same inverse.
  vy_Vertex *mid = solid.separateEdge(inner->getEdge());
  ASSERT_TRUE(mid);
  // The mark between split and join makes each undo take back exactly one of them.
  solid.setHistoryMark();
  const auto split = vy_test::snapshot(solid);
  const int midID = mid->getID();
  ASSERT_TRUE(solid.uniteEdge(mid));
  EXPECT_EQ(solid.getVertex(midID), nullptr);
  ASSERT_TRUE(solid.undoHistory());  // the join
  EXPECT_TRUE(store().compareData(*split));
  EXPECT_TRUE(solid.getVertex(midID)->getPosition() == vy_Vector(0.5, 0, 0));
  ASSERT_TRUE(solid.undoHistory());  // the split
  EXPECT_TRUE(store().compareData(*start));
  EXPECT_TRUE(store().checkAll());
}

TEST_F(SolidHistoryTest, SplitOfAWireEdgeIsUndoneExactly) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  vy_Vertex *b = solid.MakeVertex(vy_Vector(2, 0, 0));
  vy_Edge *e = solid.makeEdge(a, b);
  solid.setHistoryMark();
  const auto before = vy_test::snapshot(solid);
  const vy_Vector at(1, 1, 0);
  // The split is placed at a position off the line from a to b, so the undo must also remove a
  // vertex that lies away from the edge.
  ASSERT_TRUE(solid.separateEdge(e, true, true, true, true, &at));
  ASSERT_TRUE(solid.undoHistory());
  EXPECT_TRUE(store().compareData(*before));
  EXPECT_TRUE(store().checkAll());
}

TEST_F(SolidHistoryTest, AStepThatCannotBeUndoneLeavesTheSolidAsItWas) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  solid.setHistoryMark();
  // A command that names nothing it could take back (malformed: no
  // position), between two good ones.
  ASSERT_TRUE(history().Open(VY_OP_MAKE_VERTEX));
  history().PushInt(a->getID());
  ASSERT_TRUE(history().Close());
  vy_Vertex *b = solid.MakeVertex(vy_Vector(1, 0, 0));
  solid.makeEdge(a, b);
  const auto before = vy_test::snapshot(solid);
  ReportCapture capture;
  // The undo to the mark would take back commands 3, 2 and 1 and fails at 1; the edge and b are
  // restored, and the index stays 3.
  EXPECT_FALSE(solid.undoHistory());
  EXPECT_EQ(capture.take(), "vy_Operation::undoHistory -- ErrorCode 1\nUndo Command Error.\n");
  EXPECT_TRUE(store().compareData(*before));
  EXPECT_EQ(history().GetComIndex(), 3);
  EXPECT_TRUE(store().checkAll());
}

TEST_F(SolidHistoryTest, AStepThatCannotBeRedoneLeavesTheSolidAsItWas) {
  vy_Vertex *a = solid.MakeVertex(vy_Vector(0, 0, 0));
  solid.setHistoryMark();
  // Commands: 0 makes a (the mark), 1 makes this vertex, 2 moves a.
  solid.MakeVertex(vy_Vector(1, 0, 0));
  solid.MoveVertex(a, vy_Vector(5, 5, 5));
  ASSERT_TRUE(solid.undoHistory());
  // The vertex the move names goes behind the history's back.
  ASSERT_TRUE(solid.getDataBase()->eraseVertex(a->getID()));
  const auto before = vy_test::snapshot(solid);
  ReportCapture capture;
  // The redo replays command 1, fails on command 2 and then removes the vertex command 1 made; the
  // index stays 0.
  EXPECT_FALSE(solid.redoHistory());
  EXPECT_EQ(capture.take(), "vy_Operation::redoHistory -- ErrorCode 1\nRedo Command Error.\n");
  EXPECT_TRUE(store().compareData(*before));  // the new vertex is gone again
  EXPECT_EQ(history().GetComIndex(), 0);
}

// Puts values in place of the current command, as if it had recorded them.
void replaceCurrentCommand(vy_History &h, const vy_OperationRecord &values) {
  ASSERT_TRUE(h.Undo());
  ASSERT_TRUE(h.Open(values.code));
  for (int v : values.ints) h.PushInt(v);
  for (bool b : values.bools) h.PushBool(b);
  for (const vy_Vector &v : values.vectors) h.PushVec(v);
  ASSERT_TRUE(h.Close());
}

// A command with a value missing or one too many, trailing one half-edges
// included, is refused whole: its undo reports and changes nothing, while
// the command as it was recorded is taken back.
TEST(SolidHistoryValuesTest, ACommandWithAValueMissingOrTooManyIsNotReplayed) {
  // Each case gets fresh copies of these elements, built before history mode is on.
  struct Base {
    vy_Edge *segment;  // from its left half-edge's vertex to the right's
    vy_Vertex *lone;
    vy_Half *inner;  // of a square sheet
  };
  struct Case {
    const char *name;
    std::function<void(vy_Solid &, const Base &)> operation;
    std::function<void(vy_OperationRecord &)> spoil;
  };
  const vy_Vector at(0.5, 2.25, 0);
  const Case cases[] = {
      {"MoveVertex without its new position", [](vy_Solid &s, const Base &b) { s.MoveVertex(b.lone, {5, 5, 5}); },
       [](vy_OperationRecord &r) { r.vectors.pop_back(); }},
      {"MakeEdge2 moving vs's one half-edge, without the one it had",
       [](vy_Solid &s, const Base &b) {
         vy_Half *h1 = b.segment->getLeft();
         // Only this edge command is recorded; the true flags are passed as given.
         s.MakeEdge2(h1->getNext()->getVertex(), b.lone, h1, h1->getNext(), true, true);
       },
       [](vy_OperationRecord &r) { r.ints.pop_back(); }},
      {"DeleteEdge2 with a one half-edge it never stores",
       [](vy_Solid &s, const Base &b) {
         // History is off while the hanging edge is made, so the delete is the only command
         // recorded.
         s.setHistoryMode(false);
         vy_Half *h1 = b.segment->getLeft();
         vy_Edge *hanging = s.makeEdge(h1->getNext()->getVertex(), b.lone, h1, h1->getNext());
         s.setHistoryMode(true);
         s.deleteEdge(hanging);
       },
       [](vy_OperationRecord &r) { r.ints.push_back(r.ints[3]); }},
      {"separateLoop moving va's one half-edge, without the one it had",
       [](vy_Solid &s, const Base &b) { s.separateLoop(b.inner, b.inner->getPrev(), nullptr, nullptr, true, false); },
       [](vy_OperationRecord &r) { r.ints.pop_back(); }},
      {"separateEdge with a flag missing",
       [&at](vy_Solid &s, const Base &b) { s.separateEdge(b.inner->getEdge(), true, true, true, true, &at); },
       [](vy_OperationRecord &r) { r.bools.pop_back(); }},
      {"reverseBody with a value", [](vy_Solid &s, const Base &) { s.reverseBody(); },
       [](vy_OperationRecord &r) { r.ints.push_back(1); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    vy_Solid solid;
    Base base;
    base.segment = solid.makeEdge(solid.MakeVertex({0, 0, 0}), solid.MakeVertex({1, 0, 0}));
    base.lone = solid.MakeVertex({2, 0, 0});
    base.inner = vy_test::makeSheet(solid, {{0, 2, 0}, {1, 2, 0}, {1, 3, 0}, {0, 3, 0}});
    ASSERT_TRUE(base.segment && base.inner);
    solid.setHistoryMode(true);
    // Since the base was built with history off, the operation is the only command, and the check
    // below requires index 0.
    c.operation(solid, base);
    vy_History &h = *solid.getHistory();
    ASSERT_EQ(h.GetComIndex(), 0);
    const vy_OperationRecord recorded = vy_OperationRecord::of(h.getValues(0));
    vy_OperationRecord spoiled = recorded;
    c.spoil(spoiled);
    const auto after = vy_test::snapshot(solid);

    // The spoiled values take the current slot; the undo must refuse and leave the store as it was
    // after the operation.
    replaceCurrentCommand(h, spoiled);
    ReportCapture capture;
    EXPECT_FALSE(solid.undoHistory());
    EXPECT_EQ(capture.take(), "vy_Operation::undoHistory -- ErrorCode 1\nUndo Command Error.\n");
    EXPECT_TRUE(solid.getDataBase()->compareData(*after));

    // With the recorded values put back, the same undo succeeds and the store differs from the
    // snapshot.
    replaceCurrentCommand(h, recorded);
    EXPECT_TRUE(solid.undoHistory());
    EXPECT_FALSE(solid.getDataBase()->compareData(*after));
    EXPECT_TRUE(solid.getDataBase()->checkAll());
  }
}

TEST_F(SolidHistoryTest, ReversingTwiceRestoresAndOnceFlipsEveryFace) {
  solid.setHistoryMode(false);
  const std::vector<vy_Vector> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Only three of the cube's faces, so the body is open and has boundary cycles.
  const std::vector<std::vector<int>> faces{{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}};
  ASSERT_TRUE(solid.makeFromData(&corners, &faces, nullptr, true));
  solid.setHistoryMode(true);
  const auto start = vy_test::snapshot(solid);
  solid.reverseBody();
  EXPECT_TRUE(store().checkAll());  // loops went with their cycles
  // Loop 2 is face 5-6-7-8, counter-clockwise seen from +z, so its normal (0, 0, 1) flips to (0,
  // 0, -1).
  EXPECT_TRUE(*solid.getLoop(2)->getNormal() == vy_Vector(0, 0, -1));
  // The whole reversal is one command, code 16.
  EXPECT_EQ(codesUpToCurrent(history()), (std::vector<int>{16}));
  ASSERT_TRUE(solid.undoHistory());
  EXPECT_TRUE(store().compareData(*start));
  EXPECT_TRUE(*solid.getLoop(2)->getNormal() == vy_Vector(0, 0, 1));
}

TEST_F(SolidHistoryTest, ABuildFromFacesIsOneCommand) {
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<std::vector<int>> faces{{1, 2, 3}, {1, 3, 4}};
  const std::vector<int> materials{0, 0};
  // Without a palette entry the material list would not reach the loops, and loop 2 would read -1.
  solid.pushPalette(vy_Material());
  solid.MakeVertex(vy_Vector());  // forgotten: the build replaces everything
  ASSERT_TRUE(solid.makeFromData(&points, &faces, &materials, true));
  const auto built = vy_test::snapshot(solid);
  // The make-vertex command before the build is gone; the build is the only command.
  EXPECT_EQ(codesUpToCurrent(history()), (std::vector<int>{VY_OP_BUILD_FROM_FACES}));
  ASSERT_TRUE(solid.undoHistory());
  // Undoing the build empties the store; it does not bring back the vertex that was there before.
  EXPECT_EQ(store().getVertexCount() + store().getLoopCount(), 0);
  ASSERT_TRUE(solid.redoHistory());
  EXPECT_TRUE(store().compareData(*built));
  EXPECT_EQ(solid.getLoop(2)->getMaterialIndex(), 0);
}

TEST_F(SolidHistoryTest, HistoryModeOffForgetsAndRecordsNothing) {
  solid.MakeVertex(vy_Vector());
  // Turning the mode off empties the stack: the make above, already recorded, is dropped, and
  // later operations record nothing.
  solid.setHistoryMode(false);
  EXPECT_EQ(history().getCommandCount(), 0);
  solid.MakeVertex(vy_Vector());
  EXPECT_EQ(history().getCommandCount(), 0);
  EXPECT_FALSE(solid.undoHistory());
  EXPECT_FALSE(solid.redoHistory());
}

}  // namespace
