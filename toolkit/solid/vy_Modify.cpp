#include <toolkit/solid/vy_Modify.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/internal/vy_PointerSet.h>

#include <algorithm>
#include <memory>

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

namespace {

// Is the loop of h a triangle (h, its next and the next's next)?
bool isTriangle(const vy_Half *h) {
  const vy_Half *second = h->getNext();
  return second && second->getNext() && second->getNext()->getNext() == h;
}

// The faces across the two other sides of h's loop meet at the corner
// opposite h along different edges, so that the corner keeps more than two
// edges when h's ends merge.
bool keepsCornerApart(const vy_Half *h) {
  if (h->getNext() == h->getPrev()) return false;
  const vy_Half *acrossNext = vy_DataAccess::getMate(h->getNext())->getPrev();
  const vy_Half *acrossPrev = vy_DataAccess::getMate(h->getPrev())->getNext();
  return acrossNext && acrossPrev && acrossNext->getEdge() != acrossPrev->getEdge();
}

// Most vertices have about six neighbours: in a list that short a few
// comparisons in the cache cost less than hashing.
constexpr std::size_t kShortList = 16;

// No entry of list twice.
template <typename T>
bool eachOnce(const std::vector<T *> &list) {
  if (list.size() > kShortList) {
    vy_PointerSet seen;
    for (const T *x : list) {
      if (!seen.insert(x)) return false;
    }
    return true;
  }
  for (std::size_t i = 1; i < list.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (list[j] == list[i]) return false;
    }
  }
  return true;
}

// Whether x is one of the entries of a list from a given index on: compared
// one by one in a short list, through a set built once in a long one.
template <typename T>
class Membership {
 public:
  Membership(const std::vector<T *> &list, std::size_t first) : list_(list), first_(first) {
    if (list.size() - first <= kShortList) return;
    set_ = std::make_unique<vy_PointerSet>();
    for (std::size_t i = first; i < list.size(); ++i) set_->insert(list[i]);
  }
  bool contains(const T *x) const {
    if (set_) return set_->contains(x);
    for (std::size_t i = first_; i < list_.size(); ++i) {
      if (list_[i] == x) return true;
    }
    return false;
  }

 private:
  const std::vector<T *> &list_;
  std::size_t first_;
  std::unique_ptr<vy_PointerSet> set_;
};

}  // namespace

vy_Modify::Contraction vy_Modify::contractionOf(const vy_Edge *e, bool keepRight) {
  vy_Half *kept = keepRight ? e->getRight() : e->getLeft();
  vy_Half *removed = keepRight ? e->getLeft() : e->getRight();
  const vy_Vertex *k = kept->getVertex();
  const vy_Vertex *s = removed->getVertex();
  // The basic conditions, refused without a report.
  if (!kept->getLoop() || !removed->getLoop()) return Contraction::NotContractible;
  if (!moreEdgesThan(k, 2) || !moreEdgesThan(s, 2)) return Contraction::NotContractible;
  if (!keepsCornerApart(kept) || !keepsCornerApart(removed)) return Contraction::NotContractible;
  if (k == s || kept->getLoop() == removed->getLoop()) return Contraction::IllegalLoop;

  // The fan of s from the removed half-edge: fan_[i] runs from s to its
  // neighbour ring_[i] (ring_[0] is k) and lies in face i; face 0 is the
  // removed half-edge's loop, face 1 the kept one's. s goes with all of
  // its faces and edges, and the border of their union gets a loop: there
  // must be a face on every side, and each face and neighbour once.
  fan_.clear();
  ring_.clear();
  doomedLoops_.clear();
  const int limit = getHalfCount();
  bool holdsOneHalf = false;  // the walk meets s's one half-edge
  for (vy_Half *h = removed;;) {
    if (!h->getLoop()) return Contraction::IllegalLoop;
    vy_Half *mate = getMate(h);
    fan_.push_back(h);
    ring_.push_back(mate->getVertex());
    doomedLoops_.push_back(h->getLoop());
    holdsOneHalf = holdsOneHalf || h == s->getOneHalf();
    h = mate->getNext();
    if (!h || static_cast<int>(fan_.size()) > limit) return Contraction::IllegalLoop;
    if (h == removed) break;
  }
  if (!holdsOneHalf) return Contraction::IllegalLoop;
  if (!eachOnce(ring_)) return Contraction::NonManifold;
  if (!eachOnce(doomedLoops_)) return Contraction::IllegalLoop;
  const Membership<vy_Vertex> inRing(ring_, 1);  // the neighbours of s but k
  const Membership<vy_Loop> roundS(doomedLoops_, 0);
  // The wings: the corners after k in face 0 and before k in face 1. They
  // keep their edge to k and get no new one (where face 0 or 1 is a
  // triangle, the wing's edges to k and to s become one).
  const vy_Vertex *w1 = removed->getNext()->getNext()->getVertex();
  const vy_Vertex *w2 = kept->getPrev()->getVertex();
  // A triangle's third side joins two neighbours of s, and the face across
  // it lies beyond the fan when the neighbours are distinct. A larger face
  // must have no other corner at s, k or a neighbour of s that gets an
  // edge to k (the wings get none), and no side shared with a face round
  // s: the border of the fan would otherwise bring k a second edge to one
  // vertex, or meet itself.
  for (const vy_Half *h : fan_) {
    if (isTriangle(h)) continue;
    const vy_Half *toS = h->getPrev();
    int steps = 0;
    for (const vy_Half *x = h->getNext(); x != toS; x = x->getNext()) {
      if (!x || ++steps > limit) return Contraction::IllegalLoop;
      if (roundS.contains(getMate(x)->getLoop())) return Contraction::IllegalLoop;
      if (x == h->getNext()) continue;  // it starts at the neighbour of h
      const vy_Vertex *corner = x->getVertex();
      if (corner == s || corner == k || (corner != w1 && corner != w2 && inRing.contains(corner))) {
        return Contraction::IllegalLoop;
      }
    }
  }

  // k takes over the neighbours of s but the wings: one it has already
  // would get a second edge.
  int steps = 0;
  for (const vy_Half *h = getMate(kept)->getNext(); h != kept; h = getMate(h)->getNext()) {
    if (!h || ++steps > limit) return Contraction::IllegalLoop;
    const vy_Vertex *n = getMate(h)->getVertex();
    if (n == s) return Contraction::NonManifold;
    if (n != w1 && n != w2 && inRing.contains(n)) return Contraction::NonManifold;
  }
  return Contraction::Possible;
}

void vy_Modify::contract(vy_Edge *e, const vy_Vector &pos, bool keepRight) {
  vy_Half *kept = keepRight ? e->getRight() : e->getLeft();
  vy_Half *removed = keepRight ? e->getLeft() : e->getRight();
  vy_Vertex *k = kept->getVertex();
  vy_Vertex *s = removed->getVertex();
  vy_Half *c = removed->getNext();
  const vy_Vertex *w1 = c->getNext()->getVertex();
  const vy_Vertex *w2 = kept->getPrev()->getVertex();
  const std::size_t d = fan_.size();
  // Where the border of the fan leaves each neighbour of s that gets an
  // edge to k, in the order of the walk along the border from c: faces
  // d - 1 down to 1 (face 0 is c's).
  cuts_.clear();
  for (std::size_t i = d - 1; i >= 1; --i) {
    if (ring_[i] != w1 && ring_[i] != w2) cuts_.push_back(fan_[i]->getNext());
  }

  applyUniteLoop(e, nullptr);
  // dissolveVertex(s): its loops, then its edges, in the order round s
  // from its one half-edge (face 0 has gone into face 1), then s; the
  // border gets one loop.
  std::size_t first = 1;
  while (fan_[first] != s->getOneHalf()) ++first;
  vy_Half *border = fan_[first]->getNext();
  doomedEdges_.clear();
  doomedLoops_.clear();
  for (std::size_t j = 0; j + 1 < d; ++j) {
    const vy_Half *h = fan_[1 + (first - 1 + j) % (d - 1)];
    doomedEdges_.push_back(h->getEdge());
    doomedLoops_.push_back(h->getLoop());
  }
  for (vy_Loop *l : doomedLoops_) applyDeleteLoop(l);
  for (vy_Edge *x : doomedEdges_) applyDeleteEdge(x);
  applyDeleteVertex(s);
  applyMakeLoop(border);
  // The faces round s come back round k, cut off the border loop one by
  // one from c on.
  vy_Half *fromK = c;
  for (vy_Half *leaving : cuts_) {
    vy_Edge *cut = applySeparateLoop(leaving->getPrev(), fromK, nullptr, nullptr, false, false, -1, -1, -1, -1);
    fromK = cut->getRight();
  }
  MoveVertex(k, pos);
}

bool vy_Modify::ContractEdge(vy_Edge *e, const vy_Vector &pos, bool keepRight) {
  vy_DataBase *store = getDataBase();
  if (!store || !e || !store->owns(e)) return false;
  switch (contractionOf(e, keepRight)) {
    case Contraction::Possible: break;
    case Contraction::NotContractible: return false;
    case Contraction::NonManifold:
      vy_ReportError(kClass, "ContractEdge", 2, "Non Manifold Error.");
      return false;
    case Contraction::IllegalLoop:
      vy_ReportError(kClass, "ContractEdge", 1, "Illegal Loop Error.");
      return false;
  }
  contract(e, pos, keepRight);
  return true;
}

bool vy_Modify::contractEdge(vy_Edge *e, bool keepRight) {
  if (!getDataBase() || !e || !getDataBase()->owns(e)) return false;
  const vy_Vector mid = (e->getLeft()->getVertex()->getPosition() + e->getRight()->getVertex()->getPosition()) * 0.5;
  return ContractEdge(e, mid, keepRight);
}
