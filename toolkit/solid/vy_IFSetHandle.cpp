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
  return false;
}

bool vy_IFSetHandle::makeSolidFromFaces(const std::vector<vy_Vector> &positions,
                                        const std::vector<std::vector<int>> &faces, bool shared) {
  if (!store_) return false;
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
  for (const std::vector<int> &face : faces) {
    if (!makeFaceLoop(face, index, shared)) return fail();
  }
  if (shared && (!linkBoundaries() || !store_->checkAll())) return fail();
  vertices_.clear();
  return true;
}

bool vy_IFSetHandle::makeFaceLoop(const std::vector<int> &face, EdgeIndex &index, bool shared) {
  if (face.empty()) {
    vy_ReportError(kClass, "makeFaceLoop", 1, "Empty Face Error.");
    return false;
  }
  faceHalves_.clear();
  oppositeHalves_.clear();
  const std::size_t k = face.size();
  for (std::size_t i = 0; i < k; ++i) {
    if (!DefineNewEH(face[i], face[(i + 1) % k], index, faceHalves_, oppositeHalves_, shared)) {
      return false;
    }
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
      // The first face took the right half-edge from its own first vertex;
      // a second face must run the other way to take the left one.
      if (index.ends[2 * static_cast<std::size_t>(found)] == a) {
        return reportEdgeUse(3, "Face Direction Error: two faces run the same way along this edge.", e);
      }
      faceHalves.push_back(e->getLeft());
      return true;
    }
  }
  const int made = makeEdge(a, b, index);
  if (made < 0) return false;
  vy_Edge *e = index.edges[static_cast<std::size_t>(made)];
  faceHalves.push_back(e->getRight());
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
