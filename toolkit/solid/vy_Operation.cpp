#include <toolkit/solid/vy_Operation.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_IFSetHandle.h>
#include <toolkit/solid/internal/vy_OperationRecords.h>
#include <toolkit/solid/internal/vy_PointerSet.h>

#include <algorithm>
#include <utility>

namespace {

const char *const kClass = "vy_Operation";

// An ID of a kind with slotCount slots that newX(id) would accept.
bool releasedOrNext(const vy_IDAdmin &ids, int slotCount, int id) {
  return id == -1 || (id >= 1 && id <= slotCount && !ids.existID(id));
}

// Appends the cycle from start along next, without start; false when it
// does not come back to start within limit steps or a link is missing.
bool appendCycleAfter(vy_Half *start, int limit, std::vector<vy_Half *> &cycle) {
  int steps = 0;
  for (vy_Half *h = start->getNext(); h != start; h = h->getNext()) {
    if (!h || steps++ >= limit) return false;
    cycle.push_back(h);
  }
  return true;
}

}  // namespace

vy_Operation::vy_Operation(vy_DataBase *store)
    : history_(std::make_unique<vy_History>()), recorder_(history_.get()) {
  attachDataBase(store);
}

vy_Operation::~vy_Operation() = default;

void vy_Operation::attachDataBase(vy_DataBase *store) {
  setDataBase(store);
  if (recorder_) recorder_->clear();
  historyMode_ = false;
  setTessellateMode(false);
  setDrawCacheStale();
}

// ------------------------------------------------------------- reporting

bool vy_Operation::refuse(const char *operation, int code, const char *message) const {
  vy_ReportError(kClass, operation, code, message);
  return false;
}

bool vy_Operation::refuseForeign(const char *operation) const {
  return refuse(operation, 0, "Foreign Element Error.");
}

bool vy_Operation::refuseIDs(const char *operation) const {
  return refuse(operation, 0, "Element ID Error.");
}

template <class Record>
void vy_Operation::record(const Record &values) {
  vy_RecordWriter writer;
  recordValues(vy_EncodeRecord(values, writer));
}

void vy_Operation::recordValues(const vy_CommandValues &values) {
  if (changeDepth_ > 0) {
    journal_.record(values);
  } else if (recorder_) {
    recorder_->record(values);
  }
}

// ------------------------------------------------------------ change groups

int vy_Operation::beginChange() {
  ++changeDepth_;
  return journal_.getCommandCount();
}

bool vy_Operation::endChange(int start, bool ok) {
  if (!ok) {
    // Take back this group's commands, newest first.
    const bool wasReplaying = replaying_;
    replaying_ = true;
    for (int i = journal_.getCommandCount() - 1; i >= start; --i) replay(journal_.getValues(i), false);
    replaying_ = wasReplaying;
    journal_.truncate(start);
  }
  if (--changeDepth_ > 0) return ok;
  if (ok && historyMode_ && recorder_) {
    for (int i = 0; i < journal_.getCommandCount(); ++i) recorder_->record(journal_.getValues(i));
  }
  journal_.Clear();
  return ok;
}

// ------------------------------------------------------- element functions

bool vy_Operation::vertexIDFree(int id) const {
  const vy_DataBase *s = getDataBase();
  return releasedOrNext(s->getVertexIDAdmin(), s->getVertexSlotCount(), id);
}

bool vy_Operation::edgeIDFree(int id) const {
  const vy_DataBase *s = getDataBase();
  return releasedOrNext(s->getEdgeIDAdmin(), s->getEdgeSlotCount(), id);
}

bool vy_Operation::halfIDsFree(int idA, int idB) const {
  const vy_DataBase *s = getDataBase();
  return releasedOrNext(s->getHalfIDAdmin(), s->getHalfSlotCount(), idA) &&
         releasedOrNext(s->getHalfIDAdmin(), s->getHalfSlotCount(), idB) &&
         (idA == -1 || idA != idB);
}

bool vy_Operation::loopIDFree(int id) const {
  const vy_DataBase *s = getDataBase();
  return releasedOrNext(s->getLoopIDAdmin(), s->getLoopSlotCount(), id);
}

vy_Vertex *vy_Operation::createVertex(int id, const vy_Vector &pos) {
  vy_DataBase *s = getDataBase();
  vy_Vertex *v = id == -1 ? s->newVertex() : s->newVertex(id);
  v->setPosition(pos);
  cacheVertex(v);
  return v;
}

vy_Edge *vy_Operation::createEdge(int id) {
  vy_DataBase *s = getDataBase();
  vy_Edge *e = id == -1 ? s->newEdge() : s->newEdge(id);
  cacheEdge(e);
  return e;
}

void vy_Operation::createHalves(int idA, int idB, vy_Half *&a, vy_Half *&b) {
  vy_DataBase *s = getDataBase();
  auto issue = [s](int id) { return id == -1 ? s->newHalf() : s->newHalf(id); };
  if (idA == -1 && idB != -1) {
    b = issue(idB);
    a = issue(idA);
  } else {
    a = issue(idA);
    b = issue(idB);
  }
}

vy_Loop *vy_Operation::createLoop(int id) {
  vy_DataBase *s = getDataBase();
  vy_Loop *l = id == -1 ? s->newLoop() : s->newLoop(id);
  cacheLoop(l);
  return l;
}

void vy_Operation::eraseVertexElement(vy_Vertex *v) {
  getDataBase()->eraseVertex(v->getID());
  setDrawVertexListStale();
}

void vy_Operation::eraseEdgeElements(vy_Edge *e) {
  vy_DataBase *s = getDataBase();
  s->eraseHalf(e->getLeft()->getID());
  s->eraseHalf(e->getRight()->getID());
  s->eraseEdge(e->getID());
  setDrawEdgeListStale();
}

void vy_Operation::eraseLoopElement(vy_Loop *l) {
  getDataBase()->eraseLoop(l->getID());
  setDrawLoopListStale();
}

// ----------------------------------------------------------------- marks

void vy_Operation::refreshAroundVertex(vy_Vertex *v) const {
  markVertex(v);
  // h lies on its loop's cycle and starts at v, so its cycle holds the
  // loop's corners.
  forEachHalfAroundVertex(v, [this](vy_Half *h) {
    if (h->getLoop()) markCycleVertices(h);
  });
}

void vy_Operation::markCycleVertices(vy_Half *h) const {
  forEachHalfOfCycle(h, [](vy_Half *x) { markVertex(x->getVertex()); });
}


// -------------------------------------------------------------- vertices

vy_Vertex *vy_Operation::MakeVertex(const vy_Vector &pos, int id) {
  if (!getDataBase()) return nullptr;
  if (!vertexIDFree(id)) return refuseIDs("MakeVertex"), nullptr;
  vy_Vertex *v = createVertex(id, pos);
  if (recording()) {
    vy_VertexRecord made;
    made.vertex = v->getID();
    made.position = pos;
    record(made);
  }
  return v;
}

bool vy_Operation::DeleteVertex(vy_Vertex *v) {
  vy_DataBase *s = getDataBase();
  if (!s || !v) return false;
  if (!s->owns(v)) return refuseForeign("DeleteVertex");
  if (v->getOneHalf()) return refuse("DeleteVertex", 1, "Vertex Connection Error.");
  applyDeleteVertex(v);
  return true;
}

void vy_Operation::applyDeleteVertex(vy_Vertex *v) {
  vy_VertexRecord deleted;
  deleted.code = VY_OP_DELETE_VERTEX;
  deleted.vertex = v->getID();
  deleted.position = v->getPosition();
  eraseVertexElement(v);
  if (recording()) record(deleted);
}

bool vy_Operation::MoveVertex(vy_Vertex *v, const vy_Vector &pos) {
  vy_DataBase *s = getDataBase();
  if (!s || !v) return false;
  if (!s->owns(v)) return refuseForeign("MoveVertex");
  const vy_Vector old = v->getPosition();
  v->setPosition(pos);
  cachePosition(v);
  // Every loop round v changes its shape: its normal and those of all its
  // corners are out of date (one walk round v for both).
  markVertex(v);
  forEachHalfAroundVertex(v, [this](vy_Half *h) {
    vy_Loop *l = h->getLoop();
    if (!l) return;
    markLoop(l);
    // In a triangle the previous half-edge's previous is h's next, and the
    // corners other than v are where h and its previous half-edge start and
    // end. The previous half-edge is the mate of the one the walk left
    // before h, so this asks nothing of the half-edges further round the
    // loop: round a vertex of a few hundred edges they are cache misses.
    const vy_Half *before = h->getPrev();
    const vy_Half *mate = getMate(h);
    if (before && mate && before->getPrev() == h->getNext()) {
      markVertex(mate->getVertex());
      markVertex(before->getVertex());
    } else {
      markCycleVertices(h);
    }
  });
  if (recording()) {
    vy_MoveRecord moved;
    moved.vertex = v->getID();
    moved.from = old;
    moved.to = pos;
    record(moved);
  }
  return true;
}

// ----------------------------------------------------------------- edges

vy_Edge *vy_Operation::MakeEdge1(vy_Vertex *vs, vy_Vertex *ve, int edgeID, int leftID,
                                 int rightID) {
  vy_DataBase *s = getDataBase();
  if (!s || !vs || !ve) return nullptr;
  if (!s->owns(vs) || !s->owns(ve)) return refuseForeign("MakeEdge1"), nullptr;
  // A segment from a vertex to itself would give the vertex two cycles.
  if (vs->getOneHalf() || ve->getOneHalf() || vs == ve) {
    return refuse("MakeEdge1", 1, "Vertex Topology Error."), nullptr;
  }
  if (!edgeIDFree(edgeID) || !halfIDsFree(leftID, rightID)) return refuseIDs("MakeEdge1"), nullptr;

  vy_Edge *e = createEdge(edgeID);
  vy_Half *p = nullptr;
  vy_Half *q = nullptr;
  createHalves(leftID, rightID, p, q);
  p->setVertex(vs), p->setEdge(e), p->setNext(q), p->setPrev(q);
  q->setVertex(ve), q->setEdge(e), q->setNext(p), q->setPrev(p);
  e->setLeft(p), e->setRight(q);
  vs->setOneHalf(p);
  ve->setOneHalf(q);
  markVertex(vs);
  markVertex(ve);
  if (recording()) {
    vy_SegmentRecord made;
    made.vs = vs->getID();
    made.ve = ve->getID();
    made.edge = e->getID();
    made.p = p->getID();
    made.q = q->getID();
    record(made);
  }
  return e;
}

vy_Edge *vy_Operation::MakeEdge2(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2,
                                 bool keepSides, bool moveOneHalf, int edgeID, int startHalfID,
                                 int endHalfID) {
  vy_DataBase *s = getDataBase();
  if (!s || !vs || !ve) return nullptr;
  if (!s->owns(vs) || !s->owns(ve)) return refuseForeign("MakeEdge2"), nullptr;
  if (!vs->getOneHalf() || ve->getOneHalf()) {
    return refuse("MakeEdge2", 1, "Vertex Topology Error."), nullptr;
  }
  if (!h1 || !h2) return refuse("MakeEdge2", 2, "Half Edge Null Pointer Error."), nullptr;
  if (!s->owns(h1) || !s->owns(h2)) return refuseForeign("MakeEdge2"), nullptr;
  if (h1->getNext() != h2 || h2->getPrev() != h1 || h2->getVertex() != vs) {
    return refuse("MakeEdge2", 3, "Half Edge Topology Error."), nullptr;
  }
  if (h1->getLoop() || h2->getLoop()) return refuse("MakeEdge2", 4, "Half Edge Has Loop Error."), nullptr;
  if (!edgeIDFree(edgeID) || !halfIDsFree(startHalfID, endHalfID)) {
    return refuseIDs("MakeEdge2"), nullptr;
  }

  // Undoing a move of vs's one half-edge needs the one it had.
  const int vsOneHalf = vy_LinkID(vs->getOneHalf());
  vy_Edge *e = createEdge(edgeID);
  vy_Half *p = nullptr;
  vy_Half *q = nullptr;
  createHalves(startHalfID, endHalfID, p, q);
  p->setVertex(vs), p->setEdge(e), p->setPrev(h1), p->setNext(q);
  h1->setNext(p);
  q->setVertex(ve), q->setEdge(e), q->setPrev(p), q->setNext(h2);
  h2->setPrev(q);
  ve->setOneHalf(q);
  e->setLeft(keepSides ? p : q);
  e->setRight(keepSides ? q : p);
  if (moveOneHalf) vs->setOneHalf(p);
  markVertex(vs);
  markVertex(ve);
  if (recording()) {
    vy_HangingEdgeRecord made;
    made.ve = ve->getID();
    made.h1 = h1->getID();
    made.edge = e->getID();
    made.p = p->getID();
    made.q = q->getID();
    made.pIsLeft = keepSides;
    made.pIsOneHalf = moveOneHalf;
    made.formerVsHalf = vsOneHalf;
    record(made);
  }
  return e;
}

vy_Edge *vy_Operation::MakeEdge3(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2,
                                 vy_Half *h3, vy_Half *h4, bool moveOneHalf1, bool moveOneHalf2,
                                 int edgeID, int startHalfID, int endHalfID) {
  vy_DataBase *s = getDataBase();
  if (!s || !vs || !ve) return nullptr;
  if (!s->owns(vs) || !s->owns(ve)) return refuseForeign("MakeEdge3"), nullptr;
  if (!vs->getOneHalf() || !ve->getOneHalf()) {
    return refuse("MakeEdge3", 1, "Vertex Topology Error."), nullptr;
  }
  if (!h1 || !h2 || !h3 || !h4) return refuse("MakeEdge3", 2, "Half Edge Null Pointer Error."), nullptr;
  if (!s->owns(h1) || !s->owns(h2) || !s->owns(h3) || !s->owns(h4)) {
    return refuseForeign("MakeEdge3"), nullptr;
  }
  // Both ends in one wedge would link h1 to both new half-edges; an edge
  // from a vertex to itself has no direction, and deleting it could not
  // be undone (its half-edge would be its own previous one).
  if (h1->getNext() != h2 || h2->getPrev() != h1 || h2->getVertex() != vs ||
      h3->getNext() != h4 || h4->getPrev() != h3 || h4->getVertex() != ve || h1 == h3 || vs == ve) {
    return refuse("MakeEdge3", 3, "Half Edge Topology Error."), nullptr;
  }
  if (h1->getLoop() || h2->getLoop() || h3->getLoop() || h4->getLoop()) {
    return refuse("MakeEdge3", 4, "Half Edge Has Loop Error."), nullptr;
  }
  if (!edgeIDFree(edgeID) || !halfIDsFree(startHalfID, endHalfID)) {
    return refuseIDs("MakeEdge3"), nullptr;
  }

  const int vsOneHalf = vy_LinkID(vs->getOneHalf());
  const int veOneHalf = vy_LinkID(ve->getOneHalf());
  vy_Edge *e = createEdge(edgeID);
  vy_Half *p = nullptr;
  vy_Half *q = nullptr;
  createHalves(startHalfID, endHalfID, p, q);
  p->setVertex(vs), p->setEdge(e), p->setPrev(h1), p->setNext(h4);
  h1->setNext(p);
  h4->setPrev(p);
  q->setVertex(ve), q->setEdge(e), q->setPrev(h3), q->setNext(h2);
  h3->setNext(q);
  h2->setPrev(q);
  e->setLeft(p), e->setRight(q);
  if (moveOneHalf1) vs->setOneHalf(p);
  if (moveOneHalf2) ve->setOneHalf(q);
  markVertex(vs);
  markVertex(ve);
  if (recording()) {
    vy_BridgeRecord made;
    made.h1 = h1->getID();
    made.h3 = h3->getID();
    made.edge = e->getID();
    made.p = p->getID();
    made.q = q->getID();
    made.pIsOneHalf = moveOneHalf1;
    made.qIsOneHalf = moveOneHalf2;
    made.formerVsHalf = vsOneHalf;
    made.formerVeHalf = veOneHalf;
    record(made);
  }
  return e;
}

vy_Edge *vy_Operation::makeEdge(vy_Vertex *vs, vy_Vertex *ve, vy_Half *h1, vy_Half *h2,
                                vy_Half *h3, vy_Half *h4) {
  if (!vs || !ve) return nullptr;
  if ((h1 || h2) && !h3 && !h4) return MakeEdge2(vs, ve, h1, h2, true, false);
  if (!h1 && !h2 && !h3 && !h4) return MakeEdge1(vs, ve);
  return MakeEdge3(vs, ve, h1, h2, h3, h4, false, false);
}

bool vy_Operation::DeleteEdge1(vy_Edge *e) {
  vy_DataBase *s = getDataBase();
  if (!s || !e) return false;
  if (!s->owns(e)) return refuseForeign("DeleteEdge1");
  if (getEdgeStatus(e) != VY_EDGE_UNDEFINED) return refuse("DeleteEdge1", 2, "No UndefEdge Error.");
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  if (p->getNext() != q || p->getPrev() != q) {
    return refuse("DeleteEdge1", 3, "Half Edge Topology Error.");
  }
  applyDeleteEdge1(e);
  return true;
}

void vy_Operation::applyDeleteEdge1(vy_Edge *e) {
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  vy_Vertex *vp = p->getVertex();
  vy_Vertex *vq = q->getVertex();
  vy_SegmentRecord deleted;
  deleted.code = VY_OP_DELETE_EDGE1;
  deleted.vs = vp->getID();
  deleted.ve = vq->getID();
  deleted.edge = e->getID();
  deleted.p = p->getID();
  deleted.q = q->getID();
  vp->setOneHalf(nullptr);
  vq->setOneHalf(nullptr);
  eraseEdgeElements(e);
  markVertex(vp);
  markVertex(vq);
  if (recording()) record(deleted);
}

bool vy_Operation::DeleteEdge2(vy_Half *h) {
  vy_DataBase *s = getDataBase();
  if (!s || !h) return false;
  if (!s->owns(h)) return refuseForeign("DeleteEdge2");
  vy_Edge *e = h->getEdge();
  if (getEdgeStatus(e) != VY_EDGE_UNDEFINED) return refuse("DeleteEdge2", 2, "No UndefEdge Error.");
  vy_Half *m = getMate(h);
  // m's vertex must be a free end (h turns back into m) while h's vertex
  // keeps another edge.
  if (h->getNext() != m || m->getNext() == h) {
    return refuse("DeleteEdge2", 3, "Half Edge Topology Error.");
  }
  applyDeleteEdge2(h);
  return true;
}

void vy_Operation::applyDeleteEdge2(vy_Half *h) {
  vy_Edge *e = h->getEdge();
  vy_Half *m = getMate(h);
  vy_Vertex *w = m->getVertex();
  vy_Vertex *vh = h->getVertex();
  vy_Half *hp = h->getPrev();
  vy_Half *mn = m->getNext();
  const bool wasOneHalf = vh->getOneHalf() == h;
  vy_HangingEdgeRecord deleted;
  deleted.code = VY_OP_DELETE_EDGE2;
  deleted.ve = w->getID();
  deleted.h1 = hp->getID();
  deleted.edge = e->getID();
  deleted.p = h->getID();
  deleted.q = m->getID();
  deleted.pIsLeft = e->getLeft() == h;
  deleted.pIsOneHalf = wasOneHalf;
  w->setOneHalf(nullptr);
  hp->setNext(mn);
  mn->setPrev(hp);
  if (wasOneHalf) vh->setOneHalf(mn);
  eraseEdgeElements(e);
  markVertex(w);
  markVertex(vh);
  if (recording()) record(deleted);
}

bool vy_Operation::DeleteEdge3(vy_Edge *e) {
  vy_DataBase *s = getDataBase();
  if (!s || !e) return false;
  if (!s->owns(e)) return refuseForeign("DeleteEdge3");
  if (getEdgeStatus(e) != VY_EDGE_UNDEFINED) return refuse("DeleteEdge3", 2, "No UndefEdge Error.");
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  // Each end must keep another edge to hand its one half-edge to.
  if (p->getNext() == q || q->getNext() == p) {
    return refuse("DeleteEdge3", 3, "Half Edge Topology Error.");
  }
  applyDeleteEdge3(e);
  return true;
}

void vy_Operation::applyDeleteEdge3(vy_Edge *e) {
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  vy_Vertex *vp = p->getVertex();
  vy_Vertex *vq = q->getVertex();
  const bool pWasOneHalf = vp->getOneHalf() == p;
  const bool qWasOneHalf = vq->getOneHalf() == q;
  vy_BridgeRecord deleted;
  deleted.code = VY_OP_DELETE_EDGE3;
  deleted.h1 = p->getPrev()->getID();
  deleted.h3 = q->getPrev()->getID();
  deleted.edge = e->getID();
  deleted.p = p->getID();
  deleted.q = q->getID();
  deleted.pIsOneHalf = pWasOneHalf;
  deleted.qIsOneHalf = qWasOneHalf;
  p->getPrev()->setNext(q->getNext());
  q->getNext()->setPrev(p->getPrev());
  if (pWasOneHalf) vp->setOneHalf(q->getNext());
  q->getPrev()->setNext(p->getNext());
  p->getNext()->setPrev(q->getPrev());
  if (qWasOneHalf) vq->setOneHalf(p->getNext());
  eraseEdgeElements(e);
  markVertex(vp);
  markVertex(vq);
  if (recording()) record(deleted);
}

bool vy_Operation::deleteEdge(vy_Edge *e) {
  vy_DataBase *s = getDataBase();
  if (!s || !e) return false;
  if (!s->owns(e)) return refuseForeign("deleteEdge");
  if (getEdgeStatus(e) != VY_EDGE_UNDEFINED) return refuse("deleteEdge", 1, "No UndefEdge Error.");
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  if (p == q->getNext() && p == q->getPrev()) return DeleteEdge1(e);
  if (q == p->getNext()) return DeleteEdge2(p);
  if (p == q->getNext()) return DeleteEdge2(q);
  return DeleteEdge3(e);
}

void vy_Operation::applyDeleteEdge(vy_Edge *e) {
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  if (p == q->getNext() && p == q->getPrev()) {
    applyDeleteEdge1(e);
  } else if (q == p->getNext()) {
    applyDeleteEdge2(p);
  } else if (p == q->getNext()) {
    applyDeleteEdge2(q);
  } else {
    applyDeleteEdge3(e);
  }
}

// ----------------------------------------------------------------- loops

bool vy_Operation::mateAlreadyInLoop(const std::vector<vy_Half *> &cycle, std::size_t first,
                                     std::size_t count, const vy_Loop *target) {
  const std::size_t n = cycle.size();
  auto inOrder = [&cycle, first, n](std::size_t i) { return cycle[first + i < n ? first + i : first + i - n]; };
  // The cycles of most faces are short enough that looking back through
  // them costs less than setting up a set.
  constexpr std::size_t kShortCycle = 16;
  if (count <= kShortCycle) {
    for (std::size_t i = 0; i < count; ++i) {
      const vy_Half *m = getMate(inOrder(i));
      if (!m) continue;
      if (target && m->getLoop() == target) return true;
      for (std::size_t j = 0; j < i; ++j) {
        if (inOrder(j) == m) return true;
      }
    }
    return false;
  }
  vy_PointerSet seen;
  for (std::size_t i = 0; i < count; ++i) {
    vy_Half *x = inOrder(i);
    const vy_Half *m = getMate(x);
    if (m && ((target && m->getLoop() == target) || seen.contains(m))) return true;
    seen.insert(x);
  }
  return false;
}

int vy_Operation::setLoopRefusal(vy_Half *h, bool newLoop, const vy_Loop *target) const {
  // A half-edge may only change to the target from no loop: taking it from
  // another loop would leave that loop with a broken cycle.
  auto taken = [newLoop, target](const vy_Half *x) {
    return x->getLoop() && (newLoop || x->getLoop() != target);
  };
  if (taken(h)) return 1;
  // The tests run in the order SetLoop sets the loops: from h's next
  // round to h, which is set last and not tested.
  vy_PointerSet seen;
  const int limit = getHalfCount();
  int steps = 0;
  bool holdsTargetsHalf = !target || !target->getOneHalf() || target->getOneHalf() == h;
  for (vy_Half *r = h->getNext(); r != h; r = r->getNext()) {
    if (!r || ++steps > limit) return 3;
    if (taken(r)) return 2;
    const vy_Half *m = getMate(r);
    // A replay restores a cycle exactly as it was, both sides of an edge
    // included when it had them.
    if (!replaying_ && m && ((target && m->getLoop() == target) || seen.contains(m))) return -1;
    if (!r->getNext() || r->getNext()->getPrev() != r) return 3;
    seen.insert(r);
    holdsTargetsHalf = holdsTargetsHalf || r == target->getOneHalf();
  }
  // A given loop must not keep half-edges outside this cycle.
  return holdsTargetsHalf ? 0 : 4;
}

void vy_Operation::assignLoop(vy_Half *h, vy_Loop *loop) {
  // Each corner's averaged normal now takes this loop's in.
  forEachHalfOfCycle(h, [loop](vy_Half *r) {
    r->setLoop(loop);
    markVertex(r->getVertex());
  });
  loop->setOneHalf(h);
  markLoop(loop);
}

vy_Loop *vy_Operation::SetLoop(vy_Half *h, bool newLoop, vy_Loop *loop, int id) {
  vy_DataBase *s = getDataBase();
  if (!s || !h) return nullptr;
  if (!s->owns(h) || (loop && !s->owns(loop))) return refuseForeign("SetLoop"), nullptr;
  const bool makesLoop = newLoop || !loop;
  if (makesLoop && !loopIDFree(id)) return refuseIDs("SetLoop"), nullptr;
  switch (setLoopRefusal(h, newLoop, makesLoop ? nullptr : loop)) {
    case 0: break;
    case 1: return refuse("SetLoop", 1, "Loop Definition Error."), nullptr;
    case 2: return refuse("SetLoop", 2, "Loop Definition Error."), nullptr;
    case 3: return refuse("SetLoop", 3, "Half Edge Connection Error."), nullptr;
    case 4: return refuse("SetLoop", 4, "Loop Definition Error."), nullptr;
    default: return nullptr;
  }
  vy_Loop *target = makesLoop ? createLoop(id) : loop;
  assignLoop(h, target);
  return target;
}

vy_Loop *vy_Operation::makeLoop(vy_Half *h, int id) {
  vy_Loop *l = SetLoop(h, true, nullptr, id);  // which marks the cycle's vertices
  if (!l) return nullptr;
  if (recording()) {
    vy_LoopRecord made;
    made.loop = l->getID();
    made.h = h->getID();
    record(made);
  }
  return l;
}

vy_Loop *vy_Operation::applyMakeLoop(vy_Half *h) {
  vy_Loop *l = createLoop(-1);
  assignLoop(h, l);
  if (recording()) {
    vy_LoopRecord made;
    made.loop = l->getID();
    made.h = h->getID();
    record(made);
  }
  return l;
}

bool vy_Operation::deleteLoop(vy_Loop *l) {
  vy_DataBase *s = getDataBase();
  if (!s || !l) return false;
  if (!s->owns(l)) return refuseForeign("deleteLoop");
  vy_Half *start = l->getOneHalf();
  if (!start) return refuse("deleteLoop", 2, "Parent Loop Error.");
  std::vector<vy_Half *> &cycle = scratch_;
  cycle.clear();
  if (!appendCycleAfter(start, getHalfCount(), cycle)) return refuse("deleteLoop", 1, "Parent Loop Error.");
  for (const vy_Half *r : cycle) {
    if (r->getLoop() != l) return refuse("deleteLoop", 1, "Parent Loop Error.");
  }
  if (start->getLoop() != l) return refuse("deleteLoop", 2, "Parent Loop Error.");
  applyDeleteLoop(l);
  return true;
}

void vy_Operation::applyDeleteLoop(vy_Loop *l) {
  vy_Half *start = l->getOneHalf();
  vy_LoopRecord deleted;
  deleted.code = VY_OP_DELETE_LOOP;
  deleted.loop = l->getID();
  deleted.h = start->getID();
  // The start loses its loop last (the walk ends when it comes back).
  forEachHalfOfCycle(start->getNext(), [start](vy_Half *r) {
    if (r == start) return;
    r->setLoop(nullptr);
    markVertex(r->getVertex());
  });
  start->setLoop(nullptr);
  markVertex(start->getVertex());
  eraseLoopElement(l);
  if (recording()) record(deleted);
}

vy_Edge *vy_Operation::separateLoop(vy_Half *h1, vy_Half *h2, vy_Half *newLoopHalf,
                                    vy_Half *oldLoopHalf, bool moveOneHalf1, bool moveOneHalf2,
                                    int edgeID, int rID, int sID, int loopID) {
  vy_DataBase *s = getDataBase();
  if (!s || !h1 || !h2) return nullptr;
  if (!s->owns(h1) || !s->owns(h2) || (newLoopHalf && !s->owns(newLoopHalf)) ||
      (oldLoopHalf && !s->owns(oldLoopHalf))) {
    return refuseForeign("separateLoop"), nullptr;
  }
  vy_Loop *loop = h1->getLoop();
  if (!loop || h2->getLoop() != loop) return refuse("separateLoop", 1, "Illegal Loop Error."), nullptr;
  // The new edge must join two different vertices (see MakeEdge3).
  if (h2 == h1->getNext() || h2->getVertex() == h1->getNext()->getVertex()) {
    return refuse("separateLoop", 2, "Illegal Connection Error."), nullptr;
  }

  // The part h2 ... h1 goes to the new loop, the rest n ... b stays.
  std::vector<vy_Half *> &part = scratch_;
  part.clear();
  const int limit = getHalfCount();
  for (vy_Half *x = h2;; x = x->getNext()) {
    if (!x || static_cast<int>(part.size()) >= limit) {
      return refuse("separateLoop", 1, "Illegal Loop Error."), nullptr;
    }
    part.push_back(x);
    if (x == h1) break;
  }
  // A given one half-edge must lie on the side of the loop it is for.
  const bool newHalfInPart =
      !newLoopHalf || std::find(part.begin(), part.end(), newLoopHalf) != part.end();
  const bool oldHalfInRest = !oldLoopHalf || (oldLoopHalf->getLoop() == loop &&
                                              std::find(part.begin(), part.end(), oldLoopHalf) == part.end());
  if (!newHalfInPart || !oldHalfInRest) {
    return refuse("separateLoop", 4, "One Half Edge Error."), nullptr;
  }
  if (!replaying_ && mateAlreadyInLoop(part, 0, part.size(), nullptr)) return refuse("separateLoop", 3, "Set Loop Error."), nullptr;
  if (!edgeIDFree(edgeID) || !halfIDsFree(rID, sID) || !loopIDFree(loopID)) {
    return refuseIDs("separateLoop"), nullptr;
  }
  return applySeparateLoop(h1, h2, newLoopHalf, oldLoopHalf, moveOneHalf1, moveOneHalf2, edgeID, rID, sID,
                           loopID);
}

vy_Edge *vy_Operation::applySeparateLoop(vy_Half *h1, vy_Half *h2, vy_Half *newLoopHalf,
                                         vy_Half *oldLoopHalf, bool moveOneHalf1, bool moveOneHalf2,
                                         int edgeID, int rID, int sID, int loopID) {
  vy_Loop *loop = h1->getLoop();
  vy_Half *n = h1->getNext();
  vy_Half *b = h2->getPrev();
  vy_Vertex *va = n->getVertex();
  vy_Vertex *vb = h2->getVertex();
  const int oldOneHalfID = vy_LinkID(loop->getOneHalf());
  const int vaOneHalf = vy_LinkID(va->getOneHalf());
  const int vbOneHalf = vy_LinkID(vb->getOneHalf());
  vy_Edge *e = createEdge(edgeID);
  vy_Half *r = nullptr;
  vy_Half *sh = nullptr;
  createHalves(rID, sID, r, sh);
  r->setVertex(va), r->setNext(h2), r->setPrev(h1), r->setEdge(e);
  sh->setVertex(vb), sh->setNext(n), sh->setPrev(b), sh->setEdge(e), sh->setLoop(loop);
  h1->setNext(r);
  h2->setPrev(r);
  b->setNext(sh);
  n->setPrev(sh);
  e->setLeft(r), e->setRight(sh);
  if (moveOneHalf1) va->setOneHalf(r);
  if (moveOneHalf2) vb->setOneHalf(sh);
  loop->setOneHalf(oldLoopHalf ? oldLoopHalf : sh);
  markLoop(loop);
  vy_Loop *created = createLoop(loopID);
  // Only the two halves of the old loop changed, so only their corners'
  // normals (va and vb among them) are out of date: one cycle is marked
  // here, the other as it gets its loop.
  markCycleVertices(sh);
  assignLoop(r, created);
  if (newLoopHalf) created->setOneHalf(newLoopHalf);
  if (recording()) {
    vy_LoopSplitRecord split;
    split.h1 = h1->getID();
    split.h2 = h2->getID();
    split.edge = e->getID();
    split.r = r->getID();
    split.s = sh->getID();
    split.newLoop = created->getID();
    split.newLoopHalf = newLoopHalf ? newLoopHalf->getID() : -1;
    split.oldLoopHalf = oldLoopHalf ? oldLoopHalf->getID() : -1;
    split.wholeLoopHalf = oldOneHalfID;
    split.rIsOneHalf = moveOneHalf1;
    split.sIsOneHalf = moveOneHalf2;
    split.formerVaHalf = vaOneHalf;
    split.formerVbHalf = vbOneHalf;
    record(split);
  }
  return e;
}

vy_Edge *vy_Operation::separateLoop(vy_Half *h1, vy_Half *h2) {
  return separateLoop(h1, h2, nullptr, nullptr, false, false);
}

bool vy_Operation::uniteLoop(vy_Edge *e, vy_Half *oneHalf) {
  vy_DataBase *s = getDataBase();
  if (!s || !e) return false;
  if (!s->owns(e) || (oneHalf && !s->owns(oneHalf))) return refuseForeign("uniteLoop");
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  vy_Loop *removed = p->getLoop();
  vy_Loop *kept = q->getLoop();
  if (!removed || !kept) return refuse("uniteLoop", 1, "No BothDefEdge Error.");
  if (removed == kept) return refuse("uniteLoop", 2, "Half Edge Connection Error.");

  // The merged cycle: q's next ... q's previous (the kept part), then p's
  // next ... p's previous (the removed part). It must not be empty, and no
  // edge may have both sides in it.
  std::vector<vy_Half *> &merged = scratch_;
  merged.clear();
  const int limit = getHalfCount();
  if (!appendCycleAfter(q, limit, merged)) return refuse("uniteLoop", 2, "Half Edge Connection Error.");
  if (!appendCycleAfter(p, limit, merged)) return refuse("uniteLoop", 2, "Half Edge Connection Error.");
  if (merged.empty()) return refuse("uniteLoop", 4, "Half Edge Connection Error.");
  // SetLoop runs from its start's next round to the start, which it sets
  // last without the mate test.
  vy_Half *start = kept->getOneHalf() == q ? merged.front() : kept->getOneHalf();
  const std::size_t at = static_cast<std::size_t>(std::find(merged.begin(), merged.end(), start) - merged.begin());
  if (at == merged.size()) return refuse("uniteLoop", 2, "Half Edge Connection Error.");
  if (!replaying_ && mateAlreadyInLoop(merged, at + 1, merged.size() - 1, kept)) {
    return refuse("uniteLoop", 4, "Half Edge Connection Error.");
  }
  if (oneHalf && std::find(merged.begin(), merged.end(), oneHalf) == merged.end()) {
    return refuse("uniteLoop", 5, "One Half Edge Error.");
  }
  applyUniteLoop(e, oneHalf);
  return true;
}

void vy_Operation::applyUniteLoop(vy_Edge *e, vy_Half *oneHalf) {
  vy_Half *p = e->getLeft();
  vy_Half *q = e->getRight();
  vy_Loop *removed = p->getLoop();
  vy_Loop *kept = q->getLoop();
  // The merged cycle runs q's next ... q's previous (the kept part), then
  // p's next ... p's previous (the removed part); either part may be empty.
  vy_Half *keptFront = q->getNext() != q ? q->getNext() : nullptr;
  vy_Half *removedFront = p->getNext() != p ? p->getNext() : nullptr;
  // SetLoop's walk starts after the kept loop's one half-edge, or after
  // the merged cycle's first half-edge when that one goes.
  vy_Half *start = kept->getOneHalf() == q ? (keptFront ? keptFront : removedFront) : kept->getOneHalf();
  vy_Vertex *vp = p->getVertex();
  vy_Vertex *vq = q->getVertex();
  const bool pWasOneHalf = vp->getOneHalf() == p;
  const bool qWasOneHalf = vq->getOneHalf() == q;
  vy_LoopSplitRecord united;
  united.code = VY_OP_UNITE_LOOP;
  united.h1 = p->getPrev()->getID();
  united.h2 = p->getNext()->getID();
  united.edge = e->getID();
  united.r = p->getID();
  united.s = q->getID();
  united.newLoop = removed->getID();
  united.newLoopHalf = removed->getOneHalf() == p ? -1 : vy_LinkID(removed->getOneHalf());
  united.oldLoopHalf = kept->getOneHalf() == q ? -1 : vy_LinkID(kept->getOneHalf());
  united.rIsOneHalf = pWasOneHalf;
  united.sIsOneHalf = qWasOneHalf;
  // Whichever side is not empty continues at the ends of e.
  vy_Half *afterQ = keptFront ? keptFront : removedFront;
  vy_Half *afterP = removedFront ? removedFront : keptFront;
  p->getPrev()->setNext(q->getNext());
  q->getNext()->setPrev(p->getPrev());
  q->getPrev()->setNext(p->getNext());
  p->getNext()->setPrev(q->getPrev());
  if (pWasOneHalf) vp->setOneHalf(afterQ);
  if (qWasOneHalf) vq->setOneHalf(afterP);
  // Marks the merged cycle's corners, the ends of e among them: the only
  // vertices whose loops changed.
  assignLoop(start, kept);
  if (oneHalf) kept->setOneHalf(oneHalf);
  eraseEdgeElements(e);
  eraseLoopElement(removed);
  if (recording()) {
    united.wholeLoopHalf = kept->getOneHalf()->getID();
    record(united);
  }
}

// ------------------------------------------------ splitting and joining edges

vy_Vertex *vy_Operation::separateEdge(vy_Edge *e, bool useLeft, bool newLeftFirst, bool setLoop1,
                                      bool setLoop2, const vy_Vector *pos, int vertexID,
                                      int edgeID, int p2ID, int p3ID) {
  vy_DataBase *s = getDataBase();
  if (!s || !e) return nullptr;
  if (!s->owns(e)) return refuseForeign("separateEdge"), nullptr;
  if (!vertexIDFree(vertexID) || !edgeIDFree(edgeID) || !halfIDsFree(p2ID, p3ID)) {
    return refuseIDs("separateEdge"), nullptr;
  }
  vy_Half *p = useLeft ? e->getLeft() : e->getRight();
  vy_Half *q = useLeft ? e->getRight() : e->getLeft();
  vy_Vertex *vs = p->getVertex();
  vy_Vertex *ve = q->getVertex();
  vy_Loop *l1 = p->getLoop();
  vy_Loop *l2 = q->getLoop();
  vy_Half *a = p->getPrev();
  vy_Half *b = q->getNext();

  const int l1OneHalf = vy_LinkID(l1 ? l1->getOneHalf() : nullptr);
  const int l2OneHalf = vy_LinkID(l2 ? l2->getOneHalf() : nullptr);
  vy_Vertex *vn = createVertex(vertexID, pos ? *pos : (vs->getPosition() + ve->getPosition()) * 0.5);
  vy_Edge *f = createEdge(edgeID);
  vy_Half *p2 = nullptr;
  vy_Half *p3 = nullptr;
  createHalves(p2ID, p3ID, p2, p3);
  p2->setVertex(vs), p2->setEdge(f), p2->setLoop(l1), p2->setNext(p);
  p3->setVertex(vn), p3->setEdge(f), p3->setLoop(l2), p3->setPrev(q);
  if (a == q) {
    // vs is a free end (or e a lone segment): the chain turns there from
    // p3 straight into p2.
    p2->setPrev(p3);
    p3->setNext(p2);
  } else {
    p2->setPrev(a);
    p3->setNext(b);
    a->setNext(p2);
    b->setPrev(p3);
  }
  p->setPrev(p2);
  q->setNext(p3);
  p->setVertex(vn);
  f->setLeft(newLeftFirst ? p2 : p3);
  f->setRight(newLeftFirst ? p3 : p2);
  vn->setOneHalf(p);
  if (vs->getOneHalf() == p) vs->setOneHalf(p2);
  markVertex(vs);
  markVertex(ve);
  // A new vertex off the edge's line reshapes both loops, and with them
  // the normal of every corner; one at the midpoint leaves their shape.
  if (pos && l1) markCycleVertices(p);
  if (pos && l2) markCycleVertices(q);
  if (setLoop1 && l1) l1->setOneHalf(p2);
  if (setLoop2 && l2) l2->setOneHalf(p3);
  markLoop(l1);
  markLoop(l2);
  if (recording()) {
    vy_EdgeSplitRecord split;
    split.e = e->getID();
    split.vn = vn->getID();
    split.f = f->getID();
    split.p2 = p2->getID();
    split.p3 = p3->getID();
    split.useLeft = useLeft;
    split.newLeftFirst = newLeftFirst;
    split.setLoop1 = setLoop1;
    split.setLoop2 = setLoop2;
    split.position = vn->getPosition();
    split.formerLoop1Half = l1OneHalf;
    split.formerLoop2Half = l2OneHalf;
    record(split);
  }
  return vn;
}

vy_Vertex *vy_Operation::separateEdge(vy_Edge *e) {
  return separateEdge(e, false, false, false, false, nullptr);
}

bool vy_Operation::uniteEdge(vy_Vertex *v) {
  vy_DataBase *s = getDataBase();
  if (!s || !v) return false;
  if (!s->owns(v)) return refuseForeign("uniteEdge");
  if (countVertexEdges(v) != 2) return refuse("uniteEdge", 1, "Connect Edge Number Error.");
  vy_Half *p = v->getOneHalf();
  vy_Half *q = getMate(p);
  vy_Half *r = p->getPrev();
  vy_Half *sh = q->getNext();
  vy_Edge *e = p->getEdge();
  vy_Edge *f = r->getEdge();
  // Both edges of v being one (a loop edge at v) leaves nothing to join;
  // both leading to one vertex would join them into an edge from that
  // vertex to itself.
  if (f == e || r->getVertex() == q->getVertex()) return refuse("uniteEdge", 1, "Connect Edge Number Error.");
  vy_Loop *pl = p->getLoop();
  vy_Loop *ql = q->getLoop();
  // With one loop on both sides the two joins would cross each other.
  if (!pl || !ql || pl == ql || getLoopSize(pl) < 4 || getLoopSize(ql) < 4) {
    return refuse("uniteEdge", 2, "Polygon Size Error.");
  }

  vy_Vertex *va = r->getVertex();
  const bool rWasOneHalf = pl->getOneHalf() == r;
  const bool sWasOneHalf = ql->getOneHalf() == sh;
  vy_EdgeSplitRecord united;
  united.code = VY_OP_UNITE_EDGE;
  united.e = e->getID();
  united.vn = v->getID();
  united.f = f->getID();
  united.p2 = r->getID();
  united.p3 = sh->getID();
  united.useLeft = e->getLeft() == p;
  united.newLeftFirst = f->getLeft() == r;
  united.setLoop1 = rWasOneHalf;
  united.setLoop2 = sWasOneHalf;
  united.position = v->getPosition();
  if (rWasOneHalf) pl->setOneHalf(p);
  if (sWasOneHalf) ql->setOneHalf(q);
  p->setPrev(r->getPrev());
  r->getPrev()->setNext(p);
  q->setNext(sh->getNext());
  sh->getNext()->setPrev(q);
  p->setVertex(va);
  if (va->getOneHalf() == r) va->setOneHalf(p);
  eraseEdgeElements(f);
  eraseVertexElement(v);
  markLoop(pl);
  markLoop(ql);
  // The two loops lost a corner: theirs are the only normals it changes.
  markCycleVertices(p);
  markCycleVertices(q);
  if (recording()) record(united);
  return true;
}

// ------------------------------------------------------------------ modes

void vy_Operation::setHistoryMode(bool on) {
  if (!on && recorder_) recorder_->clear();
  historyMode_ = on;
}

void vy_Operation::setTessellateMode(bool on) {
  tessellateMode_ = on;
  const vy_DataBase *s = getDataBase();
  if (!s) return;
  for (vy_Loop *l = s->getNextLoop(nullptr); l; l = s->getNextLoop(l)) {
    l->setTessellateMode(on);
    if (on && !l->isTessellationValid()) l->MakeTesselateData();
  }
}

void vy_Operation::setRecorder(std::unique_ptr<vy_OperationRecorder> recorder) {
  otherRecorder_ = std::move(recorder);
  recorder_ = otherRecorder_.get();
}

bool vy_Operation::buildFromFaces(const std::vector<vy_Vector> &positions,
                                  const std::vector<std::vector<int>> &faces,
                                  const std::vector<int> *materials, bool shared) {
  if (!getDataBase()) return false;
  // Face entries number this build's positions, so the build starts from
  // an empty store (readers empty it first anyway); commands from before
  // would name elements that are gone.
  clearTopology();
  if (!buildTopology(positions, faces, materials, shared)) return false;
  if (recording()) {
    std::vector<int> ints;
    std::uint8_t flag = 0;
    recordValues(vy_BuildRecord::encode(positions, faces, materials, shared, ints, flag));
  }
  return true;
}

bool vy_Operation::buildTopology(const std::vector<vy_Vector> &positions,
                                 const std::vector<std::vector<int>> &faces,
                                 const std::vector<int> *materials, bool shared) {
  vy_DataBase *s = getDataBase();
  s->clear();
  clearDrawCache();
  vy_IFSetHandle builder(s);
  if (!builder.makeSolidFromFaces(positions, faces, shared)) return false;
  if (materials) {
    for (std::size_t i = 0; i < materials->size(); ++i) {
      if (vy_Loop *l = s->getLoop(static_cast<int>(i) + 1)) l->setMaterialIndex((*materials)[i]);
    }
  }
  return true;
}

void vy_Operation::clearTopology() {
  if (vy_DataBase *s = getDataBase()) s->clear();
  clearDrawCache();
  if (recorder_) recorder_->clear();
}
