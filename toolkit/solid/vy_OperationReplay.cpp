// Undo and redo: every recorded command runs again, forward or backward,
// through the ID-taking forms of the operations, so that re-created
// elements get their former IDs and later commands still find them.
#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_Operation.h>

#include <vector>

namespace {

// The value counts of each code (without the one half-edges that a move
// flag adds); -1: any.
struct Layout {
  int ints;
  int bools;
  int vectors;
};

Layout layoutOf(int code) {
  switch (code) {
    case VY_OP_MAKE_VERTEX:
    case VY_OP_DELETE_VERTEX: return {1, 0, 1};
    case VY_OP_MOVE_VERTEX: return {1, 0, 2};
    case VY_OP_MAKE_EDGE1:
    case VY_OP_DELETE_EDGE1: return {5, 0, 0};
    case VY_OP_MAKE_EDGE2:
    case VY_OP_MAKE_EDGE3:
    case VY_OP_DELETE_EDGE2:
    case VY_OP_DELETE_EDGE3: return {5, 2, 0};
    case VY_OP_MAKE_LOOP:
    case VY_OP_DELETE_LOOP: return {2, 0, 0};
    case VY_OP_SEPARATE_LOOP:
    case VY_OP_UNITE_LOOP: return {9, 2, 0};
    case VY_OP_SEPARATE_EDGE:
    case VY_OP_UNITE_EDGE: return {5, 4, 1};
    case VY_OP_REVERSE_BODY: return {0, 0, 0};
    default: return {-1, -1, -1};
  }
}

// The extra ints a command carries: the one half-edges its set flags
// replaced (flags 0 and 1 of codes 5, 6 and 12; flags 2 and 3 of 14).
int extraInts(const vy_CommandValues &c) {
  auto flag = [&c](int i) { return i < c.boolCount && c.bools[i] ? 1 : 0; };
  switch (c.code) {
    case VY_OP_MAKE_EDGE2: return flag(1);
    case VY_OP_MAKE_EDGE3:
    case VY_OP_SEPARATE_LOOP: return flag(0) + flag(1);
    case VY_OP_SEPARATE_EDGE: return flag(2) + flag(3);
    default: return 0;
  }
}

bool wellFormed(const vy_CommandValues &c) {
  const Layout layout = layoutOf(c.code);
  if (layout.ints < 0) return true;  // unknown codes do nothing
  return c.intCount == layout.ints + extraInts(c) && c.boolCount == layout.bools &&
         c.vectorCount == layout.vectors;
}

}  // namespace

bool vy_Operation::replay(const vy_CommandValues &c, bool forward) {
  if (c.code == VY_OP_BUILD_FROM_FACES) return replayBuild(c, forward);
  if (!getDataBase() || !wellFormed(c)) return false;
  const int *i = c.ints;
  auto flag = [&c](int k) { return c.bools[k] != 0; };
  auto half = [this, i](int k) { return getHalf(i[k]); };
  auto nextOf = [](vy_Half *h) { return h ? h->getNext() : nullptr; };
  auto vertexOf = [](vy_Half *h) { return h ? h->getVertex() : nullptr; };
  // A one half-edge given back: it must still start at the vertex.
  auto restoreOneHalf = [this](vy_Vertex *v, int id) {
    vy_Half *h = getHalf(id);
    if (!v || !h || h->getVertex() != v) return false;
    v->setOneHalf(h);
    return true;
  };
  auto makeEdge2 = [&] {
    vy_Half *h1 = half(1);
    return MakeEdge2(vertexOf(nextOf(h1)), getVertex(i[0]), h1, nextOf(h1), flag(0), flag(1), i[2], i[3],
                     i[4]) != nullptr;
  };
  auto makeEdge3 = [&] {
    vy_Half *h1 = half(0);
    vy_Half *h3 = half(1);
    return MakeEdge3(vertexOf(nextOf(h1)), vertexOf(nextOf(h3)), h1, nextOf(h1), h3, nextOf(h3), flag(0),
                     flag(1), i[2], i[3], i[4]) != nullptr;
  };
  auto separate = [&] {
    vy_Half *newHalf = i[6] == -1 ? nullptr : half(6);
    vy_Half *oldHalf = i[7] == -1 ? nullptr : half(7);
    if ((i[6] != -1 && !newHalf) || (i[7] != -1 && !oldHalf)) return false;
    return separateLoop(half(0), half(1), newHalf, oldHalf, flag(0), flag(1), i[2], i[3], i[4], i[5]) !=
           nullptr;
  };
  auto unite = [&] {
    vy_Half *oneHalf = half(8);
    return oneHalf && uniteLoop(getEdge(i[2]), oneHalf);
  };
  auto split = [&] {
    return separateEdge(getEdge(i[0]), flag(0), flag(1), flag(2), flag(3), &c.vectors[0], i[1], i[2], i[3],
                        i[4]) != nullptr;
  };

  switch (c.code) {
    case VY_OP_MAKE_VERTEX:
    case VY_OP_DELETE_VERTEX:
      if (forward == (c.code == VY_OP_MAKE_VERTEX)) return MakeVertex(c.vectors[0], i[0]) != nullptr;
      return DeleteVertex(getVertex(i[0]));
    case VY_OP_MOVE_VERTEX: return MoveVertex(getVertex(i[0]), c.vectors[forward ? 1 : 0]);
    case VY_OP_MAKE_EDGE1:
    case VY_OP_DELETE_EDGE1:
      if (forward == (c.code == VY_OP_MAKE_EDGE1)) {
        return MakeEdge1(getVertex(i[0]), getVertex(i[1]), i[2], i[3], i[4]) != nullptr;
      }
      return DeleteEdge1(getEdge(i[2]));
    case VY_OP_MAKE_EDGE2:
      if (forward) return makeEdge2();
      {
        vy_Vertex *vs = vertexOf(half(3));
        return DeleteEdge2(half(3)) && (!flag(1) || restoreOneHalf(vs, i[5]));
      }
    case VY_OP_DELETE_EDGE2: return forward ? DeleteEdge2(half(3)) : makeEdge2();
    case VY_OP_MAKE_EDGE3:
      if (forward) return makeEdge3();
      {
        vy_Vertex *vs = vertexOf(half(3));
        vy_Vertex *ve = vertexOf(half(4));
        int extra = 5;
        return DeleteEdge3(getEdge(i[2])) && (!flag(0) || restoreOneHalf(vs, i[extra++])) &&
               (!flag(1) || restoreOneHalf(ve, i[extra]));
      }
    case VY_OP_DELETE_EDGE3: return forward ? DeleteEdge3(getEdge(i[2])) : makeEdge3();
    case VY_OP_MAKE_LOOP:
    case VY_OP_DELETE_LOOP:
      if (forward == (c.code == VY_OP_MAKE_LOOP)) return makeLoop(half(1), i[0]) != nullptr;
      return deleteLoop(getLoop(i[0]));
    case VY_OP_SEPARATE_LOOP:
      if (forward) return separate();
      {
        vy_Vertex *va = vertexOf(half(3));
        vy_Vertex *vb = vertexOf(half(4));
        int extra = 9;
        return unite() && (!flag(0) || restoreOneHalf(va, i[extra++])) && (!flag(1) || restoreOneHalf(vb, i[extra]));
      }
    case VY_OP_UNITE_LOOP: return forward ? unite() : separate();
    case VY_OP_SEPARATE_EDGE:
      if (forward) return split();
      {
        vy_Loop *l1 = half(3) ? half(3)->getLoop() : nullptr;
        vy_Loop *l2 = half(4) ? half(4)->getLoop() : nullptr;
        if (!joinSplitEdge(getVertex(i[1]), getEdge(i[2]), half(3), half(4))) return false;
        int extra = 5;
        if (flag(2) && l1) l1->setOneHalf(getHalf(i[extra]));
        if (flag(2)) ++extra;
        if (flag(3) && l2) l2->setOneHalf(getHalf(i[extra]));
        return true;
      }
    case VY_OP_UNITE_EDGE: return forward ? uniteEdge(getVertex(i[1])) : split();
    case VY_OP_REVERSE_BODY: reverseBody(); return true;
    default: return true;
  }
}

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
  if (p2->getPrev() == p3) {
    // vs was a free end: the chain turned there from q straight into p.
    p->setPrev(q);
    q->setNext(p);
  } else {
    vy_Half *a = p2->getPrev();
    vy_Half *b = p3->getNext();
    p->setPrev(a), a->setNext(p);
    q->setNext(b), b->setPrev(q);
  }
  p->setVertex(vs);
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

bool vy_Operation::replayBuild(const vy_CommandValues &c, bool forward) {
  if (!getDataBase()) return false;
  if (!forward) {
    // The build started from an empty store.
    getDataBase()->clear();
    clearDrawCache();
    return true;
  }
  // Faces as (size, vertex numbers...) after their count, then the
  // materials after theirs; every count must fit in what is left.
  const int *values = c.ints;
  const int *end = c.ints + c.intCount;
  auto take = [&values, end](int &out) {
    if (values == end) return false;
    out = *values++;
    return true;
  };
  int faceCount = 0;
  if (!take(faceCount) || faceCount < 0 || faceCount > end - values || c.boolCount != 1) return false;
  std::vector<std::vector<int>> faces(static_cast<std::size_t>(faceCount));
  for (auto &face : faces) {
    int size = 0;
    if (!take(size) || size < 0 || size > end - values) return false;
    face.assign(values, values + size);
    values += size;
  }
  int materialCount = 0;
  if (!take(materialCount) || materialCount != end - values) return false;
  const std::vector<int> materials(values, end);
  const std::vector<vy_Vector> positions(c.vectors, c.vectors + c.vectorCount);
  return buildTopology(positions, faces, materialCount > 0 ? &materials : nullptr, c.bools[0] != 0);
}

// ------------------------------------------------------------ the steps

bool vy_Operation::replayStep(bool forward) {
  vy_History &h = *history_;
  const bool mode = historyMode_;
  historyMode_ = false;
  replaying_ = true;
  int done = 0;
  bool ok = true;
  if (forward) {
    // Redo has already moved onto the first command of the step.
    for (;;) {
      const int index = h.GetComIndex();
      if (!replay(h.getValues(index), true)) {
        ok = false;
        h.Undo();
        break;
      }
      ++done;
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
  if (!history_ || !getDataBase() || history_->GetComIndex() == -1) return false;
  return replayStep(false);
}

bool vy_Operation::redoHistory() {
  if (!history_ || !getDataBase() || !history_->Redo()) return false;
  return replayStep(true);
}

void vy_Operation::setHistoryMark() {
  if (history_) history_->SetMark(true);
}

void vy_Operation::printHistory() const {
  if (history_) history_->PrintSize();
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
  std::vector<Links> links;
  links.reserve(static_cast<std::size_t>(s->getEdgeCount()));
  for (vy_Edge *e = s->getNextEdge(nullptr); e; e = s->getNextEdge(e)) {
    vy_Half *l = e->getLeft();
    vy_Half *r = e->getRight();
    links.push_back({getMate(l->getPrev()), getMate(l->getNext()), getMate(r->getPrev()), getMate(r->getNext()),
                     r->getLoop(), l->getLoop()});
  }
  std::size_t k = 0;
  for (vy_Edge *e = s->getNextEdge(nullptr); e; e = s->getNextEdge(e), ++k) {
    vy_Half *l = e->getLeft();
    vy_Half *r = e->getRight();
    r->setNext(links[k].rNext), r->setPrev(links[k].rPrev), r->setLoop(links[k].rLoop);
    l->setNext(links[k].lNext), l->setPrev(links[k].lPrev), l->setLoop(links[k].lLoop);
  }
  for (vy_Loop *l = s->getNextLoop(nullptr); l; l = s->getNextLoop(l)) {
    l->setOneHalf(getMate(l->getOneHalf()));
    markLoop(l);
  }
  for (vy_Vertex *v = s->getNextVertex(nullptr); v; v = s->getNextVertex(v)) markVertex(v);
  if (recording()) record(VY_OP_REVERSE_BODY, {});
}
