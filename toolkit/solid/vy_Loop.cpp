/*
 * Keeps a loop's own state: reuse restores defaults, copyFields takes another loop's fields with
 * vertices mapped into the given store, and Check walks the cycle and reports each kind of damage
 * by code. The triangulation is held apart and allocated lazily, and the const readers return
 * shared empty lists while it is absent.
 */
#include <toolkit/solid/vy_Loop.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_DataBase.h>
#include <toolkit/solid/vy_Half.h>

void vy_Loop::reuse(int id) {
  init(id, VY_TOPOLOGY_LOOP);
  resetMaterial();
  oneHalf_ = nullptr;
  normal_ = vy_Vector();
  normalValid_ = normalFailed_ = tessellationValid_ = 0;
  // The same defaults as the field initializers, so a reused loop starts like a new one.
  tessellationOn_ = 1;
  drawFlag_ = 0;
  tessellation_.reset();
  value_ = -1;
}

vy_Loop::Tessellation &vy_Loop::tessellation() {
  // Only the non-const accessors come here; the const ones never allocate.
  if (!tessellation_) tessellation_ = std::make_unique<Tessellation>();
  return *tessellation_;
}

namespace {
const std::vector<vy_Vertex *> kNoVertices;
const std::vector<int> kNoTriangles;
}  // namespace

const std::vector<vy_Vertex *> &vy_Loop::tessellationVertices() const {
  return tessellation_ ? tessellation_->vertices : kNoVertices;
}

const std::vector<int> &vy_Loop::triangleIndices() const {
  return tessellation_ ? tessellation_->triangles : kNoTriangles;
}

void vy_Loop::copyFields(const vy_Loop &other, const vy_DataBase &store) {
  setID(other.getID());
  setMark(other.getMark());
  copyMaterial(other);
  normal_ = other.normal_;
  normalValid_ = other.normalValid_;
  normalFailed_ = other.normalFailed_;
  tessellationValid_ = other.tessellationValid_;
  tessellationOn_ = other.tessellationOn_;
  drawFlag_ = other.drawFlag_;
  // Cleared first, so a source without triangulation leaves none behind here.
  tessellation_.reset();
  if (other.tessellation_) {
    Tessellation &mine = tessellation();
    // Corners are replaced by their counterparts in the given store; the triangle indices refer to
    // positions in this list and are copied unchanged.
    for (const vy_Vertex *v : other.tessellation_->vertices) mine.vertices.push_back(store.counterpart(v));
    mine.triangles = other.tessellation_->triangles;
  }
  value_ = other.value_;
}

bool vy_Loop::isEqual(const vy_Loop &other) const {
  return getID() == other.getID() && vy_LinkID(oneHalf_) == vy_LinkID(other.oneHalf_);
}

namespace {

void reportLoopError(int code, int loopID, const vy_Half *half) {
  vy_ReportError("vy_Loop", "Check", code,
                 vy_FormatString("Loop[%d] ... Half[%d] ERROR", loopID, vy_LinkID(half)));
}

}  // namespace

bool vy_Loop::Check(int halfLimit) const {
  const vy_Half *start = oneHalf_;
  if (!start) {
    // Code 1 covers both a missing start and a start of another loop or released; codes 1 and 3
    // only mark the result and let the walk go on.
    reportLoopError(1, getID(), start);
    return false;
  }
  bool ok = true;
  // A released half-edge keeps its links, this loop among them.
  if (start->getLoop() != this || start->getID() < 1) {
    reportLoopError(1, getID(), start);
    ok = false;
  }
  if (!start->getNext() || start->getNext()->getPrev() != start) {
    reportLoopError(2, getID(), start);
    // Codes 2 and 4 end the check: past a broken link the walk cannot go on.
    return false;
  }
  // While every next link has its way back, the walk cannot run into a
  // cycle that misses the start; the limit guards the last step only.
  const vy_Half *h = start->getNext();
  for (int steps = 1; h != start; ++steps) {
    if (h->getLoop() != this || h->getID() < 1) {
      reportLoopError(3, getID(), h);
      ok = false;
    }
    // steps counts the half-edges seen so far, so a cycle longer than halfLimit stops here.
    if (!h->getNext() || h->getNext()->getPrev() != h || steps > halfLimit) {
      reportLoopError(4, getID(), h);
      return false;
    }
    h = h->getNext();
  }
  return ok;
}

void vy_Loop::Print() const {
  vy_ReportMessage(vy_FormatString("Loop[%d] = {", getID()));
  vy_ReportMessage(oneHalf_ ? vy_FormatString("\t1H = %d", oneHalf_->getID())
                            : std::string("\t1H = NULL"));
  vy_ReportMessage("}");
}
