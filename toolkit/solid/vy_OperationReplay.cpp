// Undo and redo: every recorded command runs again, forward or backward,
// through the ID-taking forms of the operations, so that re-created
// elements get their former IDs and later commands still find them.
#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/internal/vy_OperationRecords.h>
#include <toolkit/solid/vy_Operation.h>

#include <vector>

// Decodes the command into the record of its pair and runs one operation with the recorded IDs and
// flags; false when there is no store, the decode fails or the operation fails.
bool vy_Operation::replay(const vy_CommandValues &c, bool forward) {
  if (!getDataBase()) return false;
  auto nextOf = [](vy_Half *h) { return h ? h->getNext() : nullptr; };
  auto vertexOf = [](vy_Half *h) { return h ? h->getVertex() : nullptr; };
  // A one half-edge given back: it must still start at the vertex.
  auto restoreOneHalf = [this](vy_Vertex *v, int id) {
    vy_Half *h = getHalf(id);
    if (!v || !h || h->getVertex() != v) return false;
    v->setOneHalf(h);
    return true;
  };
  // Each pair of codes shares a record; forward runs the command's own
  // operation, backward the other one of its pair.
  switch (c.code) {
    case VY_OP_MAKE_VERTEX:
    case VY_OP_DELETE_VERTEX: {
      vy_VertexRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      // Forward runs the command's own operation, backward the other one. A MAKE_VERTEX run
      // backward gives false == true, so DeleteVertex runs; a DELETE_VERTEX run backward gives
      // false == false, so the vertex is made again at its position with its former ID.
      if (forward == (r.code == VY_OP_MAKE_VERTEX)) return MakeVertex(r.position, r.vertex) != nullptr;
      return DeleteVertex(getVertex(r.vertex));
    }
    case VY_OP_MOVE_VERTEX: {
      vy_MoveRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      // Backward puts the vertex back at the position it had before the move.
      return MoveVertex(getVertex(r.vertex), forward ? r.to : r.from);
    }
    case VY_OP_MAKE_EDGE1:
    case VY_OP_DELETE_EDGE1: {
      vy_SegmentRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      if (forward == (r.code == VY_OP_MAKE_EDGE1)) {
        return MakeEdge1(getVertex(r.vs), getVertex(r.ve), r.edge, r.p, r.q) != nullptr;
      }
      return DeleteEdge1(getEdge(r.edge));
    }
    case VY_OP_MAKE_EDGE2:
    case VY_OP_DELETE_EDGE2: {
      vy_HangingEdgeRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      if (forward == (r.code == VY_OP_MAKE_EDGE2)) {
        vy_Half *h1 = getHalf(r.h1);
        // The new edge starts at the vertex that h1 leads into, the start of h1's next half-edge.
        return MakeEdge2(vertexOf(nextOf(h1)), getVertex(r.ve), h1, nextOf(h1), r.pIsLeft, r.pIsOneHalf,
                         r.edge, r.p, r.q) != nullptr;
      }
      // The start vertex is read before the delete, while half-edge p still exists.
      vy_Vertex *vs = vertexOf(getHalf(r.p));
      if (!DeleteEdge2(getHalf(r.p))) return false;
      // Only undoing a MAKE_EDGE2 that made p the start vertex's one half-edge has a reference to
      // restore; a DELETE_EDGE2 run forward returns the delete's result.
      return r.code != VY_OP_MAKE_EDGE2 || !r.pIsOneHalf || restoreOneHalf(vs, r.formerVsHalf);
    }
    case VY_OP_MAKE_EDGE3:
    case VY_OP_DELETE_EDGE3: {
      vy_BridgeRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      if (forward == (r.code == VY_OP_MAKE_EDGE3)) {
        vy_Half *h1 = getHalf(r.h1);
        vy_Half *h3 = getHalf(r.h3);
        return MakeEdge3(vertexOf(nextOf(h1)), vertexOf(nextOf(h3)), h1, nextOf(h1), h3, nextOf(h3),
                         r.pIsOneHalf, r.qIsOneHalf, r.edge, r.p, r.q) != nullptr;
      }
      // Both end vertices are read before DeleteEdge3 removes the half-edges that lead to them.
      vy_Vertex *vs = vertexOf(getHalf(r.p));
      vy_Vertex *ve = vertexOf(getHalf(r.q));
      if (!DeleteEdge3(getEdge(r.edge))) return false;
      if (r.code != VY_OP_MAKE_EDGE3) return true;
      return (!r.pIsOneHalf || restoreOneHalf(vs, r.formerVsHalf)) &&
             (!r.qIsOneHalf || restoreOneHalf(ve, r.formerVeHalf));
    }
    case VY_OP_MAKE_LOOP:
    case VY_OP_DELETE_LOOP: {
      vy_LoopRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      if (forward == (r.code == VY_OP_MAKE_LOOP)) return makeLoop(getHalf(r.h), r.loop) != nullptr;
      return deleteLoop(getLoop(r.loop));
    }
    case VY_OP_SEPARATE_LOOP:
    case VY_OP_UNITE_LOOP: {
      vy_LoopSplitRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      if (forward == (r.code == VY_OP_SEPARATE_LOOP)) {
        // -1 stands for no half-edge. An ID that no longer resolves fails the command rather than
        // reaching separateLoop as null.
        vy_Half *newHalf = r.newLoopHalf == -1 ? nullptr : getHalf(r.newLoopHalf);
        vy_Half *oldHalf = r.oldLoopHalf == -1 ? nullptr : getHalf(r.oldLoopHalf);
        if ((r.newLoopHalf != -1 && !newHalf) || (r.oldLoopHalf != -1 && !oldHalf)) return false;
        return separateLoop(getHalf(r.h1), getHalf(r.h2), newHalf, oldHalf, r.rIsOneHalf, r.sIsOneHalf, r.edge,
                            r.r, r.s, r.newLoop) != nullptr;
      }
      vy_Vertex *va = vertexOf(getHalf(r.r));
      vy_Vertex *vb = vertexOf(getHalf(r.s));
      vy_Half *wholeLoopHalf = getHalf(r.wholeLoopHalf);
      // The loop is united onto the recorded half-edge of the whole loop; without that half-edge
      // the command fails before anything changes.
      if (!wholeLoopHalf || !uniteLoop(getEdge(r.edge), wholeLoopHalf)) return false;
      if (r.code != VY_OP_SEPARATE_LOOP) return true;
      return (!r.rIsOneHalf || restoreOneHalf(va, r.formerVaHalf)) &&
             (!r.sIsOneHalf || restoreOneHalf(vb, r.formerVbHalf));
    }
    case VY_OP_SEPARATE_EDGE:
    case VY_OP_UNITE_EDGE: {
      vy_EdgeSplitRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      if (forward == (r.code == VY_OP_SEPARATE_EDGE)) {
        return separateEdge(getEdge(r.e), r.useLeft, r.newLeftFirst, r.setLoop1, r.setLoop2, &r.position, r.vn,
                            r.f, r.p2, r.p3) != nullptr;
      }
      // A recorded unite run forward repeats the unite on the same vertex.
      if (r.code == VY_OP_UNITE_EDGE) return uniteEdge(getVertex(r.vn));
      // Undoing a split takes exactly the split back, which uniteEdge
      // cannot always do (a loop of three, a free end).
      vy_Half *p2 = getHalf(r.p2);
      vy_Half *p3 = getHalf(r.p3);
      // The loops are read before the join, which erases p2 and p3.
      vy_Loop *l1 = p2 ? p2->getLoop() : nullptr;
      vy_Loop *l2 = p3 ? p3->getLoop() : nullptr;
      if (!joinSplitEdge(getVertex(r.vn), getEdge(r.f), p2, p3)) return false;
      // After the join, each loop whose one half-edge the split set gets its former one half-edge
      // back.
      if (r.setLoop1 && l1) l1->setOneHalf(getHalf(r.formerLoop1Half));
      if (r.setLoop2 && l2) l2->setOneHalf(getHalf(r.formerLoop2Half));
      return true;
    }
    case VY_OP_REVERSE_BODY: {
      vy_ReverseRecord r;
      if (!vy_DecodeRecord(c, r)) return false;
      // Reversal is its own inverse, so both directions run it; the decode still checks that the
      // command is well formed.
      reverseBody();
      return true;
    }
    case VY_OP_BUILD_FROM_FACES: {
      if (!forward) {
        // The build started from an empty store.
        getDataBase()->clear();
        // The drawing cache is emptied with the store, so no stale drawing of the built topology
        // stays.
        clearDrawCache();
        return true;
      }
      vy_BuildRecord r;
      if (!r.decode(c)) return false;
      // An empty material list is passed as null.
      return buildTopology(r.positions, r.faces, r.materials.empty() ? nullptr : &r.materials, r.shared);
    }
    default: return true;  // unknown codes do nothing
  }
}

// Takes back a separateEdge: p2 and p3 are the two half-edges of f, p2 running from vs into vn and
// p3 from vn. vn must have exactly two edges, its one half-edge p following p2 and p's mate q
// leading into p3; any other shape returns false before anything changes.
bool vy_Operation::joinSplitEdge(vy_Vertex *vn, vy_Edge *f, vy_Half *p2, vy_Half *p3) {
  if (!vn || !f || !p2 || !p3 || p2->getEdge() != f || p3->getEdge() != f) return false;
  vy_Half *p = vn->getOneHalf();
  vy_Half *q = getMate(p);
  if (!p || !q || p == p2 || p == p3 || p2->getNext() != p || q->getNext() != p3 || p3->getVertex() != vn ||
      countVertexEdges(vn) != 2) {
    return false;
  }
  vy_Vertex *vs = p2->getVertex();
  vy_Loop *l1 = p->getLoop();
  vy_Loop *l2 = q->getLoop();
  // p2 directly after p3 means the cycle ran q, p3, p2, p.
  if (p2->getPrev() == p3) {
    // vs was a free end: the chain turned there from q straight into p.
    p->setPrev(q);
    q->setNext(p);
  } else {
    vy_Half *a = p2->getPrev();
    vy_Half *b = p3->getNext();
    // a, the half-edge before p2, and b, the one after p3, are joined to p and q, which takes p2
    // and p3 out of both cycles.
    p->setPrev(a), a->setNext(p);
    q->setNext(b), b->setPrev(q);
  }
  // p now runs from vs, covering what f and the old p covered together.
  p->setVertex(vs);
  // Each reference to p2 or p3 is moved onto a half-edge that stays, before eraseEdgeElements
  // removes them.
  if (vs->getOneHalf() == p2) vs->setOneHalf(p);
  if (l1 && l1->getOneHalf() == p2) l1->setOneHalf(p);
  if (l2 && l2->getOneHalf() == p3) l2->setOneHalf(q);
  eraseEdgeElements(f);
  eraseVertexElement(vn);
  markLoop(l1);
  markLoop(l2);
  // As for the split: the loops' corners, whose shape the removed vertex
  // may have bent.
  markVertex(vs);
  markVertex(q->getVertex());
  if (l1) markCycleVertices(p);
  if (l2) markCycleVertices(q);
  return true;
}

// ------------------------------------------------------------ the steps

bool vy_Operation::replayStep(bool forward) {
  vy_History &h = *getHistory();
  // History mode is off while commands replay, so the replayed operations record nothing new; it
  // is restored at the end.
  const bool mode = historyMode_;
  historyMode_ = false;
  replaying_ = true;
  int done = 0;
  bool ok = true;
  if (forward) {
    // Redo has already moved onto the first command of the step.
    for (;;) {
      // The history's current index is the command to run; a failure moves the history back once,
      // so the index stays on the last command that ran.
      const int index = h.GetComIndex();
      if (!replay(h.getValues(index), true)) {
        ok = false;
        h.Undo();
        break;
      }
      ++done;
      // A marked command ends the step; the loop also stops when no command follows.
      if (h.GetCom(index).getMark() || !h.Redo()) break;
    }
  } else {
    for (;;) {
      if (!replay(h.getValues(h.GetComIndex()), false)) {
        ok = false;
        break;
      }
      h.Undo();
      ++done;
      // Undo stops at the start of the history or when the command now current carries a mark,
      // which ends the step before.
      if (h.GetComIndex() == -1 || h.GetCom().getMark()) break;
    }
  }
  if (!ok) {
    vy_ReportError("vy_Operation", forward ? "redoHistory" : "undoHistory", 1,
                   forward ? "Redo Command Error." : "Undo Command Error.");
    // Take back what this step did, newest first.
    for (; done > 0; --done) {
      if (forward) {
        replay(h.getValues(h.GetComIndex()), false);
        h.Undo();
      } else {
        h.Redo();
        replay(h.getValues(h.GetComIndex()), true);
      }
    }
  }
  replaying_ = false;
  historyMode_ = mode;
  return ok;
}

bool vy_Operation::undoHistory() {
  vy_History *history = getHistory();
  // An index of -1 means there is nothing left to undo.
  if (!history || !getDataBase() || history->GetComIndex() == -1) return false;
  return replayStep(false);
}

bool vy_Operation::redoHistory() {
  vy_History *history = getHistory();
  // Redo moves onto the first command of the next step; false when none follows.
  if (!history || !getDataBase() || !history->Redo()) return false;
  return replayStep(true);
}

void vy_Operation::setHistoryMark() {
  // Marks the current command as the last one of a step, the point where undo and redo stop.
  if (vy_History *history = getHistory()) history->SetMark(true);
}

void vy_Operation::printHistory() const {
  if (const vy_History *history = getHistory()) history->PrintSize();
}

// ------------------------------------------------------------ orientation

void vy_Operation::reverseBody() {
  vy_DataBase *s = getDataBase();
  if (!s) return;
  // Every cycle now runs through the mates of its former half-edges the
  // other way round, and each loop goes with its cycle: a half-edge takes
  // the loop its mate had.
  struct Links {
    vy_Half *rNext, *rPrev, *lNext, *lPrev;
    vy_Loop *lLoop, *rLoop;
  };
  // Every new link is taken from the old links before any is written, since writing as it goes
  // would read links already reversed.
  std::vector<Links> links;
  links.reserve(static_cast<std::size_t>(s->getEdgeCount()));
  for (vy_Edge *e = s->getNextEdge(nullptr); e; e = s->getNextEdge(e)) {
    vy_Half *l = e->getLeft();
    vy_Half *r = e->getRight();
    // Fields go in declaration order: r gets the mates of l's prev and next as its next and prev,
    // and the loop l had. For a cycle a, l, b, the reversed cycle runs mate(b), r, mate(a).
    links.push_back({getMate(l->getPrev()), getMate(l->getNext()), getMate(r->getPrev()), getMate(r->getNext()),
                     r->getLoop(), l->getLoop()});
  }
  std::size_t k = 0;
  // Walks the edges in the same order as the first pass, so k meets the record of the same edge;
  // no edge is added or removed between the passes.
  for (vy_Edge *e = s->getNextEdge(nullptr); e; e = s->getNextEdge(e), ++k) {
    vy_Half *l = e->getLeft();
    vy_Half *r = e->getRight();
    r->setNext(links[k].rNext), r->setPrev(links[k].rPrev), r->setLoop(links[k].rLoop);
    l->setNext(links[k].lNext), l->setPrev(links[k].lPrev), l->setLoop(links[k].lLoop);
  }
  for (vy_Loop *l = s->getNextLoop(nullptr); l; l = s->getNextLoop(l)) {
    // The loop's former one half-edge now carries its mate's loop, so the mate is the one that
    // sits in this loop's reversed cycle.
    l->setOneHalf(getMate(l->getOneHalf()));
    markLoop(l);
  }
  // Every vertex is marked, since reversal turns every loop.
  for (vy_Vertex *v = s->getNextVertex(nullptr); v; v = s->getNextVertex(v)) markVertex(v);
  if (recording()) {
    vy_RecordWriter writer;
    recordValues(vy_EncodeRecord(vy_ReverseRecord(), writer));
  }
}
