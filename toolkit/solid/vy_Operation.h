// The Euler operations: the only layer that changes the topology of a
// half-edge solid. Each operation checks its preconditions, reports a
// violation (class "vy_Operation", the operation's name, the code and
// message given with it below) and then changes nothing; otherwise it
// rewires the links so that the store stays consistent, marks the normals
// and triangulations around the change out of date and, in history mode,
// records one command (internal/vy_OperationRecords.h holds what each
// one stores).
//
// Most operations come in two forms: the inner form takes the IDs of the
// elements to create (-1 for the next free ID; otherwise a released ID,
// which replays a recorded change with the same IDs) and the flags that fix
// the orientation; the public form passes -1 and fixed flags.
//
// Every operation also refuses, with code 0, an element of another solid
// ("Foreign Element Error.") and a chosen ID that is neither -1 nor a
// released one of its kind ("Element ID Error."). A null argument, or no
// store, gives null or false without a report.
//
// Sketches: a half-edge runs from its vertex to the vertex of its next
// half-edge; "--h-->" is a half-edge h, "(a b c)" a cycle of half-edges
// linked by next. The letters name the arguments and the elements an
// operation makes or removes; the ID arguments (edgeID, rID, sID, p2ID,
// p3ID, ...) are the IDs of the elements of those names.
#pragma once

#include <toolkit/solid/vy_DrawCache.h>
#include <toolkit/solid/vy_History.h>
#include <toolkit/solid/vy_OperationRecorder.h>

#include <memory>
#include <vector>

class vy_Operation : public vy_DrawCache {
 public:
  explicit vy_Operation(vy_DataBase *store = nullptr);
  ~vy_Operation() override;

  // --- vertices

  // MakeVertex: a new vertex at pos, without half-edge; id is its ID.
  //   Returns the vertex.                          Inverse: DeleteVertex.
  vy_Vertex *MakeVertex(const vy_Vector &pos, int id = -1);
  // DeleteVertex: erases v.
  //   Precondition: v has no half-edge (1 "Vertex Connection Error.").
  //   Inverse: MakeVertex(v's position, v's ID).
  bool DeleteVertex(vy_Vertex *v);
  // MoveVertex: puts v at pos; the loops around v and their corners' normals
  //   go out of date.                 Inverse: MoveVertex(v, v's position).
  bool MoveVertex(vy_Vertex *v, const vy_Vector &pos);

  // --- wire edges. The new edge e has the half-edges p, from vs to ve, and
  // q, from ve to vs; edgeID is e's ID.

  // MakeEdge1: a segment between two isolated vertices.
  //
  //        vs o      o ve     =>     vs o ---p---> o ve
  //                                     o <--q---- o
  //
  //   Cycles after: (p q). e's left is p and its right q; leftID and
  //   rightID are their IDs.
  //   Preconditions: neither vertex has a half-edge, vs is not ve
  //   (1 "Vertex Topology Error.").
  //   Returns e.                                   Inverse: DeleteEdge1(e).
  vy_Edge *MakeEdge1(vy_Vertex *vs, vy_Vertex *ve, int edgeID = -1, int leftID = -1,
                     int rightID = -1);
  // MakeEdge2: an edge hanging from vs, in the wedge between h1 (which ends
  // at vs) and h2 (which starts there), out to the isolated vertex ve.
  //
  //                                              o ve
  //                                            p ^ | q
  //        --h1--> vs --h2-->     =>     --h1--> vs --h2-->
  //
  //   Cycles: (... h1 h2 ...) => (... h1 p q h2 ...). keepSides: e's left
  //   is p (else q). moveOneHalf: p becomes vs's one half-edge.
  //   startHalfID, endHalfID: the IDs of p and q.
  //   Preconditions: vs has a half-edge and ve none (1 "Vertex Topology
  //   Error."); h1 and h2 are given (2 "Half Edge Null Pointer Error.");
  //   h2 is h1's next and starts at vs (3 "Half Edge Topology Error.");
  //   neither has a loop (4 "Half Edge Has Loop Error.").
  //   Returns e.                                   Inverse: DeleteEdge2(p).
  vy_Edge *MakeEdge2(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2, bool keepSides,
                     bool moveOneHalf, int edgeID = -1, int startHalfID = -1, int endHalfID = -1);
  // MakeEdge3: an edge from the wedge (h1, h2) at vs to the wedge (h3, h4)
  // at ve; h1 ends where h2 starts, h3 ends where h4 starts.
  //
  //        --h1--> vs --h2-->            --h1--> vs --h2-->
  //                               =>           p | ^ q
  //        <--h4-- ve <--h3--            <--h4-- ve <--h3--
  //
  //   Links: h1, p, h4 and h3, q, h2. Two cycles through the wedges become
  //   one; one cycle through both becomes two. e's left is p, its right q.
  //   moveOneHalf1 (moveOneHalf2): p (q) becomes vs's (ve's) one half-edge.
  //   startHalfID, endHalfID: the IDs of p and q.
  //   Preconditions: both vertices have a half-edge (1 "Vertex Topology
  //   Error."); h1 to h4 are given (2 "Half Edge Null Pointer Error.");
  //   h2 is h1's next starting at vs, h4 is h3's next starting at ve, h1 is
  //   not h3 and vs is not ve (3 "Half Edge Topology Error."); none of the
  //   four has a loop (4 "Half Edge Has Loop Error.").
  //   Returns e.                                   Inverse: DeleteEdge3(e).
  vy_Edge *MakeEdge3(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2, vy_Half *h3,
                     vy_Half *h4, bool moveOneHalf1, bool moveOneHalf2, int edgeID = -1,
                     int startHalfID = -1, int endHalfID = -1);
  // makeEdge: MakeEdge2 (keepSides, not moveOneHalf) when only h1 or h2 is
  // given, MakeEdge1 when none is, else MakeEdge3 (no one half-edge moved).
  vy_Edge *makeEdge(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1 = nullptr, vy_Half *h2 = nullptr,
                    vy_Half *h3 = nullptr, vy_Half *h4 = nullptr);
  // DeleteEdge1: removes a lone segment, the MakeEdge1 sketch from right to
  //   left; both vertices are left without a half-edge.
  //   Preconditions: neither side has a loop (2 "No UndefEdge Error."); p
  //   and q form a cycle of their own (3 "Half Edge Topology Error.").
  //   Inverse: MakeEdge1(vs, ve with the IDs of e, p and q).
  bool DeleteEdge1(vy_Edge *e);
  // DeleteEdge2: removes the edge of h whose end (where h ends) is a free
  //   end, the MakeEdge2 sketch from right to left with p = h, q = h's
  //   mate: (... h1 p q h2 ...) => (... h1 h2 ...). The free end is left
  //   without a half-edge; h's vertex, when h was its one half-edge, gets
  //   h2.
  //   Preconditions: neither side has a loop (2 "No UndefEdge Error."); h's
  //   next is its mate and the mate's next is not h (3 "Half Edge Topology
  //   Error.").
  //   Inverse: MakeEdge2(h's vertex, the free end, h1, h2, h was e's left,
  //   h was its vertex's one half-edge).
  bool DeleteEdge2(vy_Half *h);
  // DeleteEdge3: removes an edge whose ends both keep other edges, the
  //   MakeEdge3 sketch from right to left: links h1, h2 and h3, h4 again,
  //   with h1 and h3 the previous half-edges of p and q. An end whose one
  //   half-edge went gets the next one round.
  //   Preconditions: neither side has a loop (2 "No UndefEdge Error."); p's
  //   next is not q and q's next not p (3 "Half Edge Topology Error.").
  //   Inverse: MakeEdge3 in the wedges (h1, h1's next), (h3, h3's next).
  bool DeleteEdge3(vy_Edge *e);
  // deleteEdge: removes a wire edge by DeleteEdge1, DeleteEdge2 or
  //   DeleteEdge3, whichever fits its ends.
  //   Precondition: neither side has a loop (1 "No UndefEdge Error.").
  bool deleteEdge(vy_Edge *e);

  // --- loops

  // SetLoop: gives every half-edge of h's cycle a loop, a new one (newLoop,
  //   or no loop given; id is its ID) or the given one, whose one half-edge
  //   h becomes. The loop's corners go out of date.
  //   Preconditions: with newLoop, no half-edge of the cycle has a loop
  //   (1 for h, 2 for another, "Loop Definition Error."); every half-edge
  //   is its next's previous (3 "Half Edge Connection Error."); a given loop
  //   has no half-edge off the cycle (4 "Loop Definition Error."). Refused
  //   without a report: a half-edge whose mate is in the loop already.
  //   Returns the loop.
  vy_Loop *SetLoop(vy_Half *h, bool newLoop, vy_Loop *loop, int id = -1);
  // makeLoop: SetLoop(h, newLoop true, no loop, id).
  //   Returns the loop.                            Inverse: deleteLoop.
  vy_Loop *makeLoop(vy_Half *h, int id = -1);
  // deleteLoop: takes l from its half-edges and erases it; the cycle stays
  //   as a free chain.
  //   Precondition: every half-edge of the cycle of l's one half-edge
  //   belongs to l (1, and 2 for the one half-edge, "Parent Loop Error.").
  //   Inverse: makeLoop(l's one half-edge, l's ID).
  bool deleteLoop(vy_Loop *l);
  // separateLoop: splits the loop L of h1 and h2 by a new edge e from va,
  // where h1 ends, to vb, where h2 starts; n is h1's next, b h2's previous.
  //
  //        vb <---b---- o             vb <---b---- o
  //        |            ^             | \    L     ^
  //     h2 |     L      | n    =>  h2 |  r s       | n
  //        v            |             v new \      |
  //        o ---h1---> va             o ---h1---> va
  //
  //   r runs from va to vb and closes the new loop (h2 ... h1 r); s runs
  //   from vb to va and closes L's rest (n ... b s). e's left is r, its
  //   right s. newLoopHalf, oldLoopHalf: the one half-edges of the new loop
  //   and of L (null: r and s). moveOneHalf1 (moveOneHalf2): r (s) becomes
  //   va's (vb's) one half-edge. edgeID, rID, sID, loopID: the IDs of e, r,
  //   s and the new loop.
  //   Preconditions: h1 has a loop and h2 the same (1 "Illegal Loop
  //   Error."); h2 is not h1's next and does not start at va (2 "Illegal
  //   Connection Error."); no edge would have the new loop on both sides
  //   (3 "Set Loop Error."); newLoopHalf lies on h2 ... h1, oldLoopHalf on
  //   n ... b (4 "One Half Edge Error.").
  //   Returns e.              Inverse: uniteLoop(e, L's one half-edge before).
  vy_Edge *separateLoop(vy_Half *h1, vy_Half *h2, vy_Half *newLoopHalf, vy_Half *oldLoopHalf,
                        bool moveOneHalf1, bool moveOneHalf2, int edgeID = -1, int rID = -1,
                        int sID = -1, int loopID = -1);
  vy_Edge *separateLoop(vy_Half *h1, vy_Half *h2);
  // uniteLoop: removes e and the loop on its left, merging it into the loop
  //   on its right: the separateLoop sketch from right to left, with e's
  //   left half-edge p as r and its right q as s. oneHalf: the kept loop's
  //   one half-edge afterwards (null: it keeps its own, or q's next when
  //   that was q). The ends of e whose one half-edge went get the next one.
  //   Preconditions: both sides have a loop (1 "No BothDefEdge Error."),
  //   not the same one (2 "Half Edge Connection Error."); the merged cycle
  //   is not empty and no edge has it on both sides (4 "Half Edge
  //   Connection Error."); oneHalf lies on it (5 "One Half Edge Error.").
  //   Inverse: separateLoop(p's previous, p's next) with the IDs of e, p, q
  //   and the removed loop.
  bool uniteLoop(vy_Edge *e, vy_Half *oneHalf = nullptr);

  // --- splitting and joining edges

  // separateEdge: puts a new vertex vn into e.
  //
  //        vs ------p-----> ve          vs --p2--> vn ---p--> ve
  //           <-----q------        =>      <--p3--    <--q---
  //
  //   p is e's left half-edge when useLeft, else its right; q is its mate.
  //   The new edge f = (p2, p3) runs from vs to vn and e now from vn to ve;
  //   p2 joins p's loop and p3 q's. newLeftFirst: f's left is p2 (else p3).
  //   setLoop1 (setLoop2): p2 (p3) becomes the one half-edge of p's (q's)
  //   loop. pos: where vn goes, null for the midpoint. vertexID, edgeID,
  //   p2ID, p3ID: the IDs of vn, f, p2 and p3.
  //   Returns vn.            Inverse: uniteEdge(vn), where that applies.
  vy_Vertex *separateEdge(vy_Edge *e, bool useLeft, bool newLeftFirst, bool setLoop1,
                          bool setLoop2, const vy_Vector *pos, int vertexID = -1, int edgeID = -1,
                          int p2ID = -1, int p3ID = -1);
  vy_Vertex *separateEdge(vy_Edge *e);
  // uniteEdge: removes a vertex v with two edges, joining them.
  //
  //        va --r--> v ---p--> x          va ------p-----> x
  //           <--s--   <--q---       =>      <-----q------
  //
  //   p is v's one half-edge, q its mate, r p's previous and s q's next.
  //   p's edge stays and now starts at va; r's edge and v go.
  //   Preconditions: v has exactly two edges, different ones that lead to
  //   different vertices (1 "Connect Edge Number Error."); p and q have
  //   different loops of at least four half-edges each (2 "Polygon Size
  //   Error.").
  //   Inverse: separateEdge(p's edge, p was its left, r was its edge's
  //   left, r and s were their loops' one half-edges, v's position) with
  //   the IDs of v, r's edge, r and s.
  bool uniteEdge(vy_Vertex *v);

  // --- modes
  // Switching history mode off empties the history.
  void setHistoryMode(bool on);
  bool getHistoryMode() const { return historyMode_; }
  // Whether the loops keep triangulations for drawing.
  void setTessellateMode(bool on);
  bool getTessellateMode() const { return tessellateMode_; }

  // The receiver of recorded commands: the solid's own history until
  // another recorder (owned from then on) takes its place; null records
  // nothing.
  void setRecorder(std::unique_ptr<vy_OperationRecorder> recorder);
  vy_OperationRecorder *getRecorder() const { return recorder_; }
  // The solid's history; null while another recorder takes the commands.
  vy_History *getHistory() const { return recorder_ == history_.get() ? history_.get() : nullptr; }

  // --- undo and redo
  // Takes back the current command and every earlier one down to, not
  // including, the nearest marked command. False when there is nothing to
  // undo, or (reported, the solid as it was) when a command cannot be
  // taken back.
  bool undoHistory();
  // Applies the commands after the current one up to and including the
  // next marked one. False when there is nothing to redo, or (reported,
  // the solid as it was) when a command cannot be applied.
  bool redoHistory();
  // The current command ends an undo step.
  void setHistoryMark();
  void printHistory() const;
  // Reverses the orientation of every cycle and loop (its own inverse).
  void reverseBody();

  // Empties the store and the drawing cache, and forgets the history.
  void clearTopology();

  // Replaces the topology by the faces over the positions (face entries
  // count positions from 1), sharing the edges between faces with shared;
  // loop i + 1 gets the material index materials[i] when a list is given.
  // Earlier commands are forgotten; in history mode the build is one
  // command. A refused build reports why and leaves the topology empty.
  bool buildFromFaces(const std::vector<vy_Vector> &positions,
                      const std::vector<std::vector<int>> &faces, const std::vector<int> *materials,
                      bool shared);

  // --- out-of-date marks (the normal and triangulation code reads them)
  static void markVertex(vy_Vertex *v) {
    if (v) v->markOutOfDate();
  }
  static void markLoop(vy_Loop *l) {
    if (l) l->markOutOfDate();
  }
  // Marks every vertex of every loop around v, and v itself.
  void refreshAroundVertex(vy_Vertex *v) const;
  // Marks every vertex of the cycle through h.
  void markCycleVertices(vy_Half *h) const;

 protected:
  // Attaches the store (the solid owns it) and switches tessellation off
  // for its loops.
  void attachDataBase(vy_DataBase *store);

  // The changes of the Euler operations without their checks: what each
  // checked form above does once its checks have passed (with the next
  // free IDs and, for the loop operations, no one half-edge given). For
  // the construction operations, which establish beforehand that every
  // step of theirs holds; the store, the drawing cache, the out-of-date
  // marks and the history follow as with the checked forms.
  void applyDeleteVertex(vy_Vertex *v);
  // The fitting form of deleteEdge for a wire edge.
  void applyDeleteEdge(vy_Edge *e);
  void applyDeleteEdge1(vy_Edge *e);
  void applyDeleteEdge2(vy_Half *h);
  void applyDeleteEdge3(vy_Edge *e);
  vy_Loop *applyMakeLoop(vy_Half *h);
  void applyDeleteLoop(vy_Loop *l);
  vy_Edge *applySeparateLoop(vy_Half *h1, vy_Half *h2, vy_Half *newLoopHalf, vy_Half *oldLoopHalf,
                             bool moveOneHalf1, bool moveOneHalf2, int edgeID, int rID, int sID,
                             int loopID);
  void applyUniteLoop(vy_Edge *e, vy_Half *oneHalf);

  // Whether a successful operation records its command now (history mode,
  // or inside a change group).
  bool recording() const { return !replaying_ && (changeDepth_ > 0 || (historyMode_ && recorder_)); }

  // A group of operations that happen together or not at all. Between
  // beginChange and endChange the commands of the operations are kept
  // aside; endChange with ok hands them on to the history (in history
  // mode), without ok it takes every one of them back. Groups nest: the
  // outermost one decides about the history. beginChange returns the
  // group's start for its endChange; endChange returns ok.
  int beginChange();
  bool endChange(int start, bool ok);

 private:
  // Element functions: creation and removal through the store, kept in
  // step with the drawing cache. Creation trusts that the IDs were checked.
  vy_Vertex *createVertex(int id, const vy_Vector &pos);
  vy_Edge *createEdge(int id);
  // Chosen IDs are issued before -1 ones, so that the next free ID cannot
  // take a chosen one.
  void createHalves(int idA, int idB, vy_Half *&a, vy_Half *&b);
  vy_Loop *createLoop(int id);
  void eraseVertexElement(vy_Vertex *v);
  void eraseEdgeElements(vy_Edge *e);
  void eraseLoopElement(vy_Loop *l);

  // The chosen IDs (-1 = next free) are released IDs of their kind.
  bool vertexIDFree(int id) const;
  bool edgeIDFree(int id) const;
  bool halfIDsFree(int idA, int idB) const;
  bool loopIDFree(int id) const;
  bool refuse(const char *operation, int code, const char *message) const;
  bool refuseForeign(const char *operation) const;
  bool refuseIDs(const char *operation) const;

  // Why SetLoop would refuse the cycle of h (0: it would not; -1: without
  // a report, because a mate already belongs to the loop; else the code).
  int setLoopRefusal(vy_Half *h, bool newLoop, const vy_Loop *target) const;
  // SetLoop's changes without the checks.
  void assignLoop(vy_Half *h, vy_Loop *loop);
  // True when giving count half-edges of cycle, from index first on (round
  // the end to the front), the target loop one by one would meet a
  // half-edge whose mate already has it (set earlier in that order, or the
  // target from before).
  static bool mateAlreadyInLoop(const std::vector<vy_Half *> &cycle, std::size_t first,
                                std::size_t count, const vy_Loop *target);

  // Writes one of the records of internal/vy_OperationRecords.h as a
  // command (vy_Operation.cpp).
  template <class Record>
  void record(const Record &values);
  // Hands a command to the open change group, else to the recorder.
  void recordValues(const vy_CommandValues &values);

  // --- replays (vy_OperationReplay.cpp). Each runs one command forward
  // (redo) or backward (undo) with the recorded IDs; false when the
  // command is malformed, names elements that are gone, or is refused.
  bool replay(const vy_CommandValues &command, bool forward);
  // The exact inverse of separateEdge: removes vn and the edge f
  // (half-edges p2 and p3) it split off.
  bool joinSplitEdge(vy_Vertex *vn, vy_Edge *f, vy_Half *p2, vy_Half *p3);
  // Runs the commands of a step (one undo or redo); on a failure reports
  // and takes back the ones already run.
  bool replayStep(bool forward);
  // The topology of buildFromFaces without touching the history.
  bool buildTopology(const std::vector<vy_Vector> &positions,
                     const std::vector<std::vector<int>> &faces, const std::vector<int> *materials,
                     bool shared);

  std::unique_ptr<vy_History> history_;                  // the solid's own
  std::unique_ptr<vy_OperationRecorder> otherRecorder_;  // set in its place
  vy_OperationRecorder *recorder_ = nullptr;             // one of the two, or null
  vy_History journal_;             // the commands of the open change group
  int changeDepth_ = 0;
  bool replaying_ = false;
  std::vector<vy_Half *> scratch_;  // reused by the walks of one operation
  bool historyMode_ = false;
  bool tessellateMode_ = false;
};
