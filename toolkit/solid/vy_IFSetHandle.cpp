#include <toolkit/solid/vy_IFSetHandle.h>

#include <toolkit/render/vy_Report.h>

#include <string>

namespace {

const char *const kClass = "vy_IFSetHandle";

vy_Half *mateOf(const vy_Half *h) {
  const vy_Edge *e = h->getEdge();
  return e->getLeft() == h ? e->getRight() : e->getLeft();
}

std::string positionText(const char *label, const vy_Vector &p) {
  return vy_FormatString("%s ... (%g, %g, %g), ", label, p.x, p.y, p.z);
}

}  // namespace

void vy_IFSetHandle::setDataBase(vy_DataBase *store) {
  store_ = store;
  edgeUses_.clear();
}

bool vy_IFSetHandle::fail() {
  store_->clear();
  edgeUses_.clear();
  vertices_.clear();
  fanLinks_.clear();
  return false;
}

bool vy_IFSetHandle::makeSolidFromFaces(const std::vector<vy_Vector> &positions,
                                        const std::vector<std::vector<int>> &faces, bool shared) {
  if (!store_) return false;
  const int halvesBefore = store_->getHalfCount();
  const bool startsEmpty = halvesBefore == 0 && store_->getVertexCount() == 0 && store_->getEdgeCount() == 0 &&
                           store_->getLoopCount() == 0;
  loneSides_ = 0;
  edgeUses_.clear();
  vertices_.clear();
  vertices_.reserve(positions.size());
  for (const vy_Vector &p : positions) {
    vy_Vertex *v = store_->newVertex();
    if (!v) return fail();
    v->setPosition(p);
    vertices_.push_back(v);
  }
  EdgeIndex index;
  index.firstAtVertex.assign(positions.size(), -1);
  // A closed triangle mesh has about three edges per vertex.
  const std::size_t expectedEdges = shared ? 3 * positions.size() : 0;
  index.edges.reserve(expectedEdges);
  index.ends.reserve(2 * expectedEdges);
  index.nextEntry.reserve(2 * expectedEdges);
  edgeUses_.reserve(expectedEdges);
  fanLinks_.clear();
  fanLinks_.reserve(2 * expectedEdges);
  fanJoins_ = 0;
  for (const std::vector<int> &face : faces) {
    if (!makeFaceLoop(face, index, shared)) return fail();
  }
  // Sides used by one face only are the boundary; without any (a closed
  // surface in an empty store) there is nothing to link.
  const bool boundaries = loneSides_ > 0 || halvesBefore > 0;
  if (shared && ((boundaries && !linkBoundaries()) || !eachVertexOneFan(index) ||
                 (!startsEmpty && !store_->checkAll()))) {
    return fail();
  }
  vertices_.clear();
  fanLinks_.clear();
  return true;
}

// A build into an empty store checks its links as it makes them, so a walk
// over all of them afterwards would find nothing more:
//  - a vertex's one half-edge is set only by makeEdge, to a half-edge it
//    has just made start at that vertex;
//  - an edge's two half-edges are made with it and given it as their edge;
//  - every face takes one half-edge per side, a new edge's right one or an
//    earlier edge's left one; a third use of a side, a second use in the
//    same direction and a side from a vertex to itself are refused, so no
//    half-edge lies in two faces or twice in one, and each face's cycle,
//    linked both ways at once, is the only one to set its half-edges'
//    next, previous and loop, with the loop's one half-edge on the cycle;
//  - a boundary cycle links a half-edge without next to the one half-edge
//    without previous that starts where it ends (none or several are
//    refused), so each link is set once and both ways; the cycles are
//    linked until no half-edge is left without next, and as each next is
//    a different half-edge, then none is without previous either;
//  - nothing is released during a build, so no link reaches a released
//    element;
//  - a vertex whose faces form more than one fan is refused by
//    eachVertexOneFan.
// When the store held elements before, their links are not the builder's
// own, and the whole store is checked after the build.
bool vy_IFSetHandle::makeFaceLoop(const std::vector<int> &face, EdgeIndex &index, bool shared) {
  if (face.empty()) {
    vy_ReportError(kClass, "makeFaceLoop", 1, "Empty Face Error.");
    return false;
  }
  faceHalves_.clear();
  oppositeHalves_.clear();
  faceSides_.clear();
  const std::size_t k = face.size();
  for (std::size_t i = 0; i < k; ++i) {
    if (!DefineNewEH(face[i], face[(i + 1) % k], index, faceHalves_, oppositeHalves_, shared)) {
      return false;
    }
  }
  if (shared) {
    // The corner at face[i] joins the side that ends there (by its mate,
    // which starts there) to the side that starts there.
    for (std::size_t i = 0; i < k; ++i) joinFans(faceSides_[(i + k - 1) % k] ^ 1, faceSides_[i]);
  }
  vy_Loop *loop = store_->newLoop();
  if (!loop) return false;
  for (std::size_t i = 0; i < k; ++i) {
    vy_Half *h = faceHalves_[i];
    h->setNext(faceHalves_[(i + 1) % k]);
    h->setPrev(faceHalves_[(i + k - 1) % k]);
    h->setLoop(loop);
  }
  loop->setOneHalf(faceHalves_.front());
  if (!shared) {
    // The far sides run the other way round, without a loop.
    for (std::size_t i = 0; i < k; ++i) {
      vy_Half *h = oppositeHalves_[i];
      h->setNext(oppositeHalves_[(i + k - 1) % k]);
      h->setPrev(oppositeHalves_[(i + 1) % k]);
    }
  }
  return true;
}

int vy_IFSetHandle::findEdge(int a, int b, const EdgeIndex &index) {
  for (int entry = index.firstAtVertex[static_cast<std::size_t>(a - 1)]; entry >= 0;
       entry = index.nextEntry[static_cast<std::size_t>(entry)]) {
    // The other end of the entry's edge: entry ^ 1 names it in ends.
    if (index.ends[static_cast<std::size_t>(entry ^ 1)] == b) return entry >> 1;
  }
  return -1;
}

int vy_IFSetHandle::makeEdge(int a, int b, EdgeIndex &index) {
  vy_Edge *e = store_->newEdge();
  vy_Half *r = store_->newHalf();
  vy_Half *l = store_->newHalf();
  if (!e || !r || !l) return -1;
  vy_Vertex *va = vertices_[static_cast<std::size_t>(a - 1)];
  vy_Vertex *vb = vertices_[static_cast<std::size_t>(b - 1)];
  r->setVertex(va), r->setEdge(e);
  l->setVertex(vb), l->setEdge(e);
  e->setRight(r), e->setLeft(l);
  va->setOneHalf(r);
  vb->setOneHalf(l);
  const int edge = static_cast<int>(index.edges.size());
  index.edges.push_back(e);
  index.ends.push_back(a);
  index.ends.push_back(b);
  index.nextEntry.push_back(index.firstAtVertex[static_cast<std::size_t>(a - 1)]);
  index.nextEntry.push_back(index.firstAtVertex[static_cast<std::size_t>(b - 1)]);
  index.firstAtVertex[static_cast<std::size_t>(a - 1)] = 2 * edge;
  index.firstAtVertex[static_cast<std::size_t>(b - 1)] = 2 * edge + 1;
  edgeUses_.push_back(1);
  // Each end of the new edge starts as a fan of its own.
  fanLinks_.push_back(2 * edge);
  fanLinks_.push_back(2 * edge + 1);
  return edge;
}

bool vy_IFSetHandle::reportEdgeUse(int code, const char *what, const vy_Edge *e) const {
  const vy_Vertex *right = e->getRight()->getVertex();
  const vy_Vertex *left = e->getLeft()->getVertex();
  std::string message = vy_FormatString("Edge ID ... %d\n", e->getID());
  message += vy_FormatString("VID ... %d, %d\n", right->getID(), left->getID());
  message += positionText("RPosition", right->getPosition());
  message += positionText("LPosition", left->getPosition());
  message += what;
  vy_ReportError(kClass, "DefineNewEH", code, message);
  return false;
}

bool vy_IFSetHandle::DefineNewEH(int a, int b, EdgeIndex &index, std::vector<vy_Half *> &faceHalves,
                                 std::vector<vy_Half *> &oppositeHalves, bool shared) {
  const int count = static_cast<int>(vertices_.size());
  if (a < 1 || a > count || b < 1 || b > count) {
    vy_ReportError(kClass, "DefineNewEH", 1, "No Exist Vertex Error.");
    return false;
  }
  if (a == b) {
    // A side from a vertex to itself has no direction to share or follow.
    vy_ReportError(kClass, "DefineNewEH", 4,
                   vy_FormatString("Degenerate Face Error: a side runs from vertex %d to itself.",
                                   vertices_[static_cast<std::size_t>(a - 1)]->getID()));
    return false;
  }
  if (shared) {
    const int found = findEdge(a, b, index);
    if (found >= 0) {
      vy_Edge *e = index.edges[static_cast<std::size_t>(found)];
      std::uint8_t &uses = edgeUses_[static_cast<std::size_t>(found)];
      if (++uses == 3) return reportEdgeUse(2, "", e);
      --loneSides_;
      // The first face took the right half-edge from its own first vertex;
      // a second face must run the other way to take the left one.
      if (index.ends[2 * static_cast<std::size_t>(found)] == a) {
        return reportEdgeUse(3, "Face Direction Error: two faces run the same way along this edge.", e);
      }
      faceHalves.push_back(e->getLeft());
      faceSides_.push_back(2 * found + 1);
      return true;
    }
  }
  const int made = makeEdge(a, b, index);
  if (made < 0) return false;
  vy_Edge *e = index.edges[static_cast<std::size_t>(made)];
  faceHalves.push_back(e->getRight());
  faceSides_.push_back(2 * made);
  ++loneSides_;
  if (!shared) oppositeHalves.push_back(e->getLeft());
  return true;
}

void vy_IFSetHandle::collectBoundaryStarts() {
  const std::size_t slots = static_cast<std::size_t>(store_->getVertexSlotCount());
  startOffsets_.assign(slots + 1, 0);
  starts_.clear();
  for (vy_Half *h = store_->getNextHalf(nullptr); h; h = store_->getNextHalf(h)) {
    if (!h->getPrev()) ++startOffsets_[static_cast<std::size_t>(h->getVertex()->getID())];
  }
  for (std::size_t i = 1; i <= slots; ++i) startOffsets_[i] += startOffsets_[i - 1];
  starts_.resize(static_cast<std::size_t>(startOffsets_[slots]));
  std::vector<int> fill(startOffsets_.begin(), startOffsets_.end() - 1);
  for (vy_Half *h = store_->getNextHalf(nullptr); h; h = store_->getNextHalf(h)) {
    if (!h->getPrev()) {
      starts_[static_cast<std::size_t>(fill[static_cast<std::size_t>(h->getVertex()->getID() - 1)]++)] = h;
    }
  }
}

bool vy_IFSetHandle::linkBoundaries() {
  // Linking only ever gives candidates a previous half-edge, so the
  // candidates collected once stay a superset of the current ones.
  bool collected = false;
  bool ok = true;
  for (vy_Half *h = store_->getNextHalf(nullptr); ok && h; h = store_->getNextHalf(h)) {
    if (h->getNext()) continue;
    if (!collected) {
      collectBoundaryStarts();
      collected = true;
    }
    ok = linkBoundaryCycle(h);
  }
  starts_.clear();
  startOffsets_.clear();
  return ok;
}

bool vy_IFSetHandle::SearchUndefLoop(vy_Half *h) {
  if (!store_ || !h || !store_->owns(h) || h->getNext()) return false;
  collectBoundaryStarts();
  const bool ok = linkBoundaryCycle(h);
  starts_.clear();
  startOffsets_.clear();
  return ok;
}

bool vy_IFSetHandle::linkBoundaryCycle(vy_Half *h) {
  for (vy_Half *p = h;;) {
    const vy_Vertex *w = mateOf(p)->getVertex();
    const std::size_t slot = static_cast<std::size_t>(w->getID() - 1);
    vy_Half *q = nullptr;
    int found = 0;
    for (int i = startOffsets_[slot]; i < startOffsets_[slot + 1]; ++i) {
      vy_Half *candidate = starts_[static_cast<std::size_t>(i)];
      if (!candidate->getPrev()) q = candidate, ++found;
    }
    if (found != 1) {
      vy_ReportError(kClass, "SearchUndefLoop", 1, "Half Edge Count Error.");
      return false;
    }
    p->setNext(q);
    q->setPrev(p);
    if (q == h) return true;
    p = q;
  }
}

int vy_IFSetHandle::fanOf(int end) {
  // Halving the path on the way keeps the links short.
  while (fanLinks_[static_cast<std::size_t>(end)] != end) {
    int &link = fanLinks_[static_cast<std::size_t>(end)];
    link = fanLinks_[static_cast<std::size_t>(link)];
    end = link;
  }
  return end;
}

void vy_IFSetHandle::joinFans(int a, int b) {
  const int fanA = fanOf(a);
  const int fanB = fanOf(b);
  if (fanA == fanB) return;
  // b's side is mostly a new edge: it joins the fan that is there.
  fanLinks_[static_cast<std::size_t>(fanB)] = fanA;
  ++fanJoins_;
}

bool vy_IFSetHandle::eachVertexOneFan(const EdgeIndex &index) {
  // The corners at a vertex join its edges into fans; a manifold vertex has
  // one. Each join made one fan out of two at its vertex, so the vertices
  // have as many fans in all as edge ends less joins, and that is one per
  // vertex with edges exactly when no vertex has two. Two surfaces that
  // touch at a vertex only share it without sharing a face there: the walk
  // round the vertex would find one of them, and an operation that removes
  // the vertex with everything it finds round it would leave the other
  // surface's edges at a released vertex.
  int verticesWithEdges = 0;
  for (int first : index.firstAtVertex) verticesWithEdges += first >= 0 ? 1 : 0;
  if (static_cast<int>(fanLinks_.size()) - fanJoins_ == verticesWithEdges) return true;
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    const int first = index.firstAtVertex[i];
    // Entry 2i (2i + 1) is kept under the vertex where the half-edge of the
    // same number starts.
    for (int entry = first; entry >= 0; entry = index.nextEntry[static_cast<std::size_t>(entry)]) {
      if (fanOf(entry) == fanOf(first)) continue;
      vy_ReportError(kClass, "makeSolidFromFaces", 1,
                     vy_FormatString("Complex Vertex Error: the faces round vertex %d form more than one fan.",
                                     vertices_[i]->getID()));
      return false;
    }
  }
  return true;
}
