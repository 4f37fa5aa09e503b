#include <toolkit/solid/vy_Modify.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/internal/vy_PointerSet.h>

#include <algorithm>

namespace {

const char *const kClass = "vy_Modify";

// Appends x to list unless it is null or already in listed (which holds
// what list holds).
template <typename T>
void appendOnce(std::vector<T *> &list, vy_PointerSet &listed, T *x) {
  if (x && listed.insert(x)) list.push_back(x);
}

// Whether more than n edges leave v: a walk of at most n + 1 steps round
// it (countVertexEdges walks all the way).
bool moreEdgesThan(const vy_Vertex *v, int n) {
  const vy_Half *start = v ? v->getOneHalf() : nullptr;
  if (!start) return n < 0;
  int count = 0;
  for (const vy_Half *h = start; h && count <= n;) {
    ++count;
    const vy_Half *mate = vy_DataAccess::getMate(h);
    h = mate ? mate->getNext() : nullptr;
    if (h == start) break;
  }
  return count > n;
}

// The half-edge of e that starts at v; null when neither does.
vy_Half *halfFrom(const vy_Edge *e, const vy_Vertex *v) {
  if (!e) return nullptr;
  if (e->getLeft()->getVertex() == v) return e->getLeft();
  if (e->getRight()->getVertex() == v) return e->getRight();
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------- points

void vy_Modify::makeVertexSet(int count, const vy_Vector positions[]) {
  if (!getDataBase()) return;
  clearTopology();
  for (int i = 0; positions && i < count; ++i) MakeVertex(positions[i]);
}

void vy_Modify::makeVertexSet(const std::vector<vy_Vector> &positions) {
  makeVertexSet(static_cast<int>(positions.size()), positions.data());
}

// -------------------------------------------------------------- polygons

vy_Loop *vy_Modify::failPolygon(int change, int code, const char *message) {
  vy_ReportError(kClass, "makePolygon", code, message);
  endChange(change, false);
  return nullptr;
}

vy_Loop *vy_Modify::makePolygon(const std::vector<vy_Vector> *points, bool open, bool init) {
  if (!points || points->size() < 3 || !getDataBase()) return nullptr;
  if (init) clearTopology();
  const int change = beginChange();
  std::vector<vy_Vertex *> u;
  for (const vy_Vector &p : *points) {
    u.push_back(MakeVertex(p));
    if (!u.back()) return failPolygon(change, 1, "Make Edge Error.");
  }
  vy_Edge *last = makeEdge(u[1], u[0]);
  if (!last) return failPolygon(change, 1, "Make Edge Error.");
  for (std::size_t i = 2; i < u.size(); ++i) {
    vy_Half *h2 = halfFrom(last, u[i - 1]);
    last = makeEdge(u[i - 1], u[i], getMate(h2), h2);
    if (!last) return failPolygon(change, 2, "Make Edge Error.");
  }
  if (open) {
    endChange(change, true);
    return nullptr;
  }
  vy_Half *a = u.back()->getOneHalf();
  vy_Half *b = u.front()->getOneHalf();
  if (!makeEdge(u.back(), u.front(), getMate(a), a, getMate(b), b)) {
    return failPolygon(change, 3, "Make Edge Error.");
  }
  vy_Loop *loop = makeLoop(getMate(a));
  if (!loop) return failPolygon(change, 4, "Make Loop Error.");
  endChange(change, true);
  return loop;
}

vy_Loop *vy_Modify::makePolygon(int count, const vy_Vector positions[], bool open, bool init) {
  if (!positions || count < 3) return nullptr;
  const std::vector<vy_Vector> points(positions, positions + count);
  return makePolygon(&points, open, init);
}

vy_Loop *vy_Modify::makePolygon(const std::vector<vy_Vector> &points, bool open) {
  return makePolygon(&points, open, false);
}

void vy_Modify::pushPolygonVertex(const vy_Vector &pos, bool open) {
  const vy_DataBase *s = getDataBase();
  if (!s) return;
  const int count = s->getVertexCount();
  if (count == 0) {
    MakeVertex(pos);
    return;
  }
  if (count == 1) {
    vy_Vertex *existing = s->getNextVertex(nullptr);
    const int change = beginChange();
    vy_Vertex *added = MakeVertex(pos);
    endChange(change, added && makeEdge(added, existing));
    return;
  }
  if (!open) {
    std::vector<vy_Vector> corners;
    for (vy_Vertex *v = s->getNextVertex(nullptr); v; v = s->getNextVertex(v)) corners.push_back(v->getPosition());
    corners.push_back(pos);
    makePolygon(&corners, false, true);
    return;
  }
  vy_Vertex *q = s->getVertex(s->getVertexIDAdmin().getMaxID());
  vy_Edge *p = s->getEdge(s->getEdgeIDAdmin().getMaxID());
  vy_Half *r = halfFrom(p, q);
  if (countVertexEdges(q) != 1 || !r) return;
  const int change = beginChange();
  vy_Vertex *added = MakeVertex(pos);
  endChange(change, added && makeEdge(q, added, getMate(r), r));
}

// -------------------------------------------------------- vertex removal

vy_Loop *vy_Modify::dissolveVertex(vy_Vertex *v) {
  vy_DataBase *s = getDataBase();
  if (!s || !v || !s->owns(v) || !v->getOneHalf()) return nullptr;
  bool neighboursKeepEnough = true;
  forEachHalfAroundVertex(v, [&neighboursKeepEnough](vy_Half *h) {
    neighboursKeepEnough = neighboursKeepEnough && moreEdgesThan(getMate(h)->getVertex(), 2);
  });
  if (!neighboursKeepEnough) return nullptr;
  std::vector<vy_Edge *> edges;
  std::vector<vy_Loop *> loops;
  vy_PointerSet listedEdges;
  vy_PointerSet listedLoops;
  forEachHalfAroundVertex(v, [&](vy_Half *h) {
    appendOnce(edges, listedEdges, h->getEdge());
    appendOnce(loops, listedLoops, h->getLoop());
  });
  vy_Half *h = v->getOneHalf()->getNext();

  const int change = beginChange();
  bool ok = true;
  for (std::size_t i = 0; ok && i < loops.size(); ++i) ok = deleteLoop(loops[i]);
  for (std::size_t i = 0; ok && i < edges.size(); ++i) ok = deleteEdge(edges[i]);
  ok = ok && DeleteVertex(v);
  vy_Loop *hole = ok ? makeLoop(h) : nullptr;
  if (ok && !hole) vy_ReportError(kClass, "dissolveVertex", 2, "Make Loop Error.");
  if (hole && getLoopSize(hole) < 3) {
    vy_ReportError(kClass, "dissolveVertex", 1, "Loop Size Error.");
    hole = nullptr;
  }
  endChange(change, hole != nullptr);
  return hole;
}

// ------------------------------------------------------ edge contraction

bool vy_Modify::contractible(const vy_Edge *e) const {
  const vy_Half *l = e->getLeft();
  const vy_Half *r = e->getRight();
  if (!l->getLoop() || !r->getLoop()) return false;
  if (!moreEdgesThan(l->getVertex(), 2) || !moreEdgesThan(r->getVertex(), 2)) return false;
  // Beside each side, the faces across the face's other two sides must not
  // share an edge at the corner opposite e.
  auto sideOk = [](const vy_Half *h) {
    if (h->getNext() == h->getPrev()) return false;
    const vy_Half *acrossNext = getMate(h->getNext())->getPrev();
    const vy_Half *acrossPrev = getMate(h->getPrev())->getNext();
    return acrossNext && acrossPrev && acrossNext->getEdge() != acrossPrev->getEdge();
  };
  return sideOk(l) && sideOk(r);
}

bool vy_Modify::soundAround(const vy_Vertex *v) const {
  vy_PointerSet seen;
  bool ok = true;
  forEachHalfAroundVertex(v, [&seen, &ok](vy_Half *h) {
    vy_Vertex *n = getMate(h)->getVertex();
    // h lies on its loop's cycle: fewer than three sides bring it back to
    // itself within two steps.
    const vy_Half *next = h->getNext();
    const bool tooSmall = h->getLoop() && next && (next == h || next->getNext() == h);
    if (!seen.insert(n) || tooSmall) ok = false;
  });
  return ok;
}

bool vy_Modify::wouldDoubleAnEdge(const vy_Half *kept, const vy_Half *removed, const vy_Vertex *w1,
                                  const vy_Vertex *w2) const {
  const vy_Vertex *k = kept->getVertex();
  const vy_Vertex *gone = removed->getVertex();
  vy_PointerSet aroundGone;
  int goneEdges = 0;
  forEachHalfAroundVertex(gone, [&aroundGone, &goneEdges](vy_Half *h) {
    aroundGone.insert(getMate(h)->getVertex());
    ++goneEdges;
  });
  bool shared = false;
  forEachHalfAroundVertex(k, [&](vy_Half *h) {
    const vy_Vertex *n = getMate(h)->getVertex();
    shared = shared || (n != gone && n != w1 && n != w2 && aroundGone.contains(n));
  });
  if (!shared) return false;
  // Sure only where no step before the final test can refuse: the two
  // faces at the edge and every face at the removed vertex triangles, its
  // neighbours distinct (their ring is the loop the cuts divide) and each
  // keeping more than two edges, the wings apart.
  auto triangle = [](const vy_Half *h) {
    const vy_Half *second = h->getLoop() ? h->getNext() : nullptr;
    const vy_Half *third = second ? second->getNext() : nullptr;
    return third && third->getNext() == h;
  };
  if (w1 == w2 || kept->getLoop() == removed->getLoop() || !triangle(kept) || !triangle(removed) ||
      static_cast<int>(aroundGone.size()) != goneEdges) {
    return false;
  }
  bool steady = true;
  forEachHalfAroundVertex(gone, [&](vy_Half *h) {
    const vy_Vertex *n = getMate(h)->getVertex();
    steady = steady && triangle(h) && (n == k || moreEdgesThan(n, 2));
  });
  return steady;
}

bool vy_Modify::ContractEdge(vy_Edge *e, const vy_Vector &pos, bool keepRight) {
  vy_DataBase *s = getDataBase();
  if (!s || !e || !s->owns(e) || !contractible(e)) return false;
  vy_Half *kept = keepRight ? e->getRight() : e->getLeft();
  vy_Half *removed = keepRight ? e->getLeft() : e->getRight();
  vy_Vertex *k = kept->getVertex();
  vy_Vertex *gone = removed->getVertex();
  vy_Half *c = removed->getNext();
  vy_Vertex *w1 = c->getNext()->getVertex();
  vy_Vertex *w2 = kept->getPrev()->getVertex();
  if (wouldDoubleAnEdge(kept, removed, w1, w2)) {
    vy_ReportError(kClass, "ContractEdge", 2, "Non Manifold Error.");
    return false;
  }

  const int change = beginChange();
  auto fail = [this, change](int code, const char *message) {
    if (message) vy_ReportError(kClass, "ContractEdge", code, message);
    return endChange(change, false);
  };
  if (!uniteLoop(e)) return fail(0, nullptr);
  vy_PointerSet neighbours;  // of the removed vertex, without k
  forEachHalfAroundVertex(gone, [&neighbours, k](vy_Half *h) {
    vy_Vertex *n = getMate(h)->getVertex();
    if (n != k) neighbours.insert(n);
  });
  vy_Loop *hole = dissolveVertex(gone);
  if (!hole || hole != c->getLoop()) return fail(1, "Illegal Loop Error.");
  // The former neighbours (but the wings) get an edge to k, in walk order.
  std::vector<vy_Half *> cuts;
  for (vy_Half *d = c->getNext(); d != c; d = d->getNext()) {
    const vy_Vertex *at = d->getVertex();
    if (at != w1 && at != w2 && neighbours.contains(at)) cuts.push_back(d->getPrev());
  }
  vy_Half *t = c;
  for (vy_Half *g : cuts) {
    vy_Edge *made = separateLoop(g, t);
    t = halfFrom(made, k);
    if (!t) return fail(0, nullptr);
  }
  if (!soundAround(k)) return fail(2, "Non Manifold Error.");
  if (!MoveVertex(k, pos)) return fail(0, nullptr);
  return endChange(change, true);
}

bool vy_Modify::contractEdge(vy_Edge *e, bool keepRight) {
  if (!getDataBase() || !e || !getDataBase()->owns(e)) return false;
  const vy_Vector mid = (e->getLeft()->getVertex()->getPosition() + e->getRight()->getVertex()->getPosition()) * 0.5;
  return ContractEdge(e, mid, keepRight);
}
