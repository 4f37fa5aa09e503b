/*
 * Resets, copies, compares, checks and prints one edge; the store reuses an edge object for a
 * reissued ID and copies fields between stores.
 */
#include <toolkit/solid/vy_Edge.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_Half.h>

void vy_Edge::reuse(int id) {
  init(id, VY_TOPOLOGY_EDGE);
  resetMaterial();
  // A reused object may still hold the old edge's links; clearing them makes Check fail until both
  // half-edges are set.
  left_ = right_ = nullptr;
  curve_ = nullptr;
  lineWidth_ = -1.0;
}

// The half-edge links are not copied here, since they must point into this store's elements.
void vy_Edge::copyFields(const vy_Edge &other) {
  setID(other.getID());
  setMark(other.getMark());
  copyMaterial(other);
  curve_ = other.curve_;
  lineWidth_ = other.lineWidth_;
}

bool vy_Edge::isEqual(const vy_Edge &other) const {
  // Compares link IDs, not pointers, so edges of two different stores can be equal.
  return getID() == other.getID() && vy_LinkID(left_) == vy_LinkID(other.left_) &&
         vy_LinkID(right_) == vy_LinkID(other.right_);
}

bool vy_Edge::Check() const {
  bool ok = true;
  // Both sides are always checked, and each reports its own error code, 1 or 2.
  if (!left_ || left_->getEdge() != this || left_->getID() < 1) {
    vy_ReportError("vy_Edge", "Check", 1,
                   vy_FormatString("Edge[%d] ... leftH[%d] ERROR!!", getID(), vy_LinkID(left_)));
    ok = false;
  }
  if (!right_ || right_->getEdge() != this || right_->getID() < 1) {
    vy_ReportError("vy_Edge", "Check", 2,
                   vy_FormatString("Edge[%d] ... rightH[%d] ERROR!!", getID(), vy_LinkID(right_)));
    ok = false;
  }
  return ok;
}

void vy_Edge::Print() const {
  vy_ReportMessage(vy_FormatString("Edge[%d] = {", getID()));
  vy_ReportMessage(vy_FormatString("\tlH = %d", vy_LinkID(left_)));
  vy_ReportMessage(vy_FormatString("\trH = %d", vy_LinkID(right_)));
  vy_ReportMessage("}");
}
