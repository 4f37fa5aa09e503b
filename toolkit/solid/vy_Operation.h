// The Euler operations: the only layer that changes the topology of a
// half-edge solid. Each operation checks its preconditions, reports a
// violation (class "vy_Operation") and then changes nothing; otherwise it
// rewires the links so that the store stays consistent, marks the normals
// and triangulations around the change out of date and, in history mode,
// records one command.
//
// Most operations come in two forms: the inner form takes the IDs of the
// elements to create (-1 for the next free ID; otherwise a released ID,
// which replays a recorded change with the same IDs) and the flags that fix
// the orientation; the public form passes -1 and fixed flags.
#pragma once

#include <toolkit/solid/vy_DrawCache.h>
#include <toolkit/solid/vy_History.h>
#include <toolkit/solid/vy_OperationRecorder.h>

#include <initializer_list>
#include <memory>
#include <vector>

class vy_Operation : public vy_DrawCache {
 public:
  explicit vy_Operation(vy_DataBase *store = nullptr);
  ~vy_Operation() override;

  // --- vertices
  // A new vertex without half-edge at pos.
  vy_Vertex *MakeVertex(const vy_Vector &pos, int id = -1);
  // Only a vertex without half-edge can go.
  bool DeleteVertex(vy_Vertex *v);
  bool MoveVertex(vy_Vertex *v, const vy_Vector &pos);

  // --- edges. p and q are the new edge's half-edges (left and right).
  // A segment between two isolated vertices: the cycle p, q.
  vy_Edge *MakeEdge1(vy_Vertex *vs, vy_Vertex *ve, int edgeID = -1, int leftID = -1,
                     int rightID = -1);
  // An edge from vs (in the wedge between h1 and h2 = h1's next) to the
  // isolated vertex ve. The half-edge IDs are those of the half-edges that
  // start at vs and at ve.
  vy_Edge *MakeEdge2(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2, bool keepSides,
                     bool moveOneHalf, int edgeID = -1, int startHalfID = -1, int endHalfID = -1);
  // An edge from the wedge (h1, h2) at vs to the wedge (h3, h4) at ve.
  vy_Edge *MakeEdge3(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2, vy_Half *h3,
                     vy_Half *h4, bool moveOneHalf1, bool moveOneHalf2, int edgeID = -1,
                     int startHalfID = -1, int endHalfID = -1);
  // MakeEdge1, MakeEdge2 or MakeEdge3 by the half-edges given.
  vy_Edge *makeEdge(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1 = nullptr, vy_Half *h2 = nullptr,
                    vy_Half *h3 = nullptr, vy_Half *h4 = nullptr);
  // Removes a lone segment.
  bool DeleteEdge1(vy_Edge *e);
  // Removes the edge of h whose end vertex (where h ends) is a free end.
  bool DeleteEdge2(vy_Half *h);
  // Removes an edge whose both ends keep other edges.
  bool DeleteEdge3(vy_Edge *e);
  // Removes a wire edge (no loop on either side) by the fitting form.
  bool deleteEdge(vy_Edge *e);

  // --- loops
  // Gives the cycle of h a loop: a new one (newLoop, or no loop given,
  // with the chosen ID) or the given one.
  vy_Loop *SetLoop(vy_Half *h, bool newLoop, vy_Loop *loop, int id = -1);
  vy_Loop *makeLoop(vy_Half *h, int id = -1);
  // The cycle stays as a free chain.
  bool deleteLoop(vy_Loop *l);
  // Splits the loop of h1 by a new edge from the end of h1 to the start of
  // h2; the part h2 ... h1 gets a new loop. The half-edge IDs are those of
  // r (on the new loop's side) and s.
  vy_Edge *separateLoop(vy_Half *h1, vy_Half *h2, vy_Half *newLoopHalf, vy_Half *oldLoopHalf,
                        bool moveOneHalf1, bool moveOneHalf2, int edgeID = -1, int rID = -1,
                        int sID = -1, int loopID = -1);
  vy_Edge *separateLoop(vy_Half *h1, vy_Half *h2);
  // Removes e and the loop on its left, merging it into the loop on its
  // right.
  bool uniteLoop(vy_Edge *e, vy_Half *oneHalf = nullptr);

  // --- splitting and joining edges
  // Inserts a new vertex into e (at pos, or the midpoint for null). The
  // half-edge IDs are those of p2 and p3.
  vy_Vertex *separateEdge(vy_Edge *e, bool useLeft, bool newLeftFirst, bool setLoop1,
                          bool setLoop2, const vy_Vector *pos, int vertexID = -1, int edgeID = -1,
                          int p2ID = -1, int p3ID = -1);
  vy_Vertex *separateEdge(vy_Edge *e);
  // Removes a vertex with exactly two edges, joining them.
  bool uniteEdge(vy_Vertex *v);

  // --- modes
  // Switching history mode off empties the history.
  void setHistoryMode(bool on);
  bool getHistoryMode() const { return historyMode_; }
  // Whether the loops keep triangulations for drawing.
  void setTessellateMode(bool on);
  bool getTessellateMode() const { return tessellateMode_; }

  // The receiver of recorded commands (owned): the solid's history unless
  // replaced; null records nothing.
  void setRecorder(std::unique_ptr<vy_OperationRecorder> recorder);
  vy_OperationRecorder *getRecorder() const { return recorder_.get(); }
  // The solid's history; null when another recorder replaced it.
  vy_History *getHistory() const { return history_; }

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

  void record(vy_OperationCode code, std::initializer_list<int> ints,
              std::initializer_list<bool> bools = {}, std::initializer_list<vy_Vector> vectors = {});
  void record(vy_OperationCode code, const int *ints, int intCount, std::initializer_list<bool> bools,
              std::initializer_list<vy_Vector> vectors = {});
  void recordValues(const vy_CommandValues &values);

  // --- replays (vy_OperationReplay.cpp). Each runs one command forward
  // (redo) or backward (undo) with the recorded IDs; false when the
  // command is malformed, names elements that are gone, or is refused.
  bool replay(const vy_CommandValues &command, bool forward);
  bool replayBuild(const vy_CommandValues &command, bool forward);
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

  std::unique_ptr<vy_OperationRecorder> recorder_;
  vy_History *history_ = nullptr;  // recorder_ while it is the solid's history
  vy_History journal_;             // the commands of the open change group
  int changeDepth_ = 0;
  bool replaying_ = false;
  std::vector<vy_Half *> scratch_;  // reused by the walks of one operation
  bool historyMode_ = false;
  bool tessellateMode_ = false;
};
