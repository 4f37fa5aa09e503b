/*
 * Implements the half-edge's reuse after release, comparison by IDs, link checking and dump.
 * isEqual compares IDs through vy_LinkID rather than pointers, so half-edges in two stores with
 * the same layout compare equal. Check tests every link even after one fails, so a single call
 * reports all broken links at once, each under its own code (1 to 5).
 */
#include <toolkit/solid/vy_Half.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_Edge.h>
#include <toolkit/solid/vy_Loop.h>
#include <toolkit/solid/vy_Vertex.h>

// The ID and kind are reset first, then the links are cleared: a released half-edge keeps its old
// links, and a reused slot must not inherit them.
void vy_Half::reuse(int id) {
  init(id, VY_TOPOLOGY_HALF);
  clearLinks();
}

bool vy_Half::isEqual(const vy_Half &other) const {
  return getID() == other.getID() && vy_LinkID(vertex_) == vy_LinkID(other.vertex_) &&
         vy_LinkID(next_) == vy_LinkID(other.next_) && vy_LinkID(prev_) == vy_LinkID(other.prev_) &&
         vy_LinkID(edge_) == vy_LinkID(other.edge_) && vy_LinkID(loop_) == vy_LinkID(other.loop_);
}

namespace {

// A linked element that has been released (its ID is -1). Released elements
// keep their old links, so a link into one passes every other test.
bool released(const vy_Topology *element) { return element && element->getID() < 1; }

}  // namespace

bool vy_Half::Check(bool anyReleased) const {
  bool ok = true;
  // The back-link test alone would pass for a neighbour that was released, because released
  // elements keep their links, so the ID test is needed too.
  if (next_ && (next_->getPrev() != this || (anyReleased && released(next_)))) {
    vy_ReportError("vy_Half", "Check", 1,
                   vy_FormatString("Half[%d] ... next[%d] ERROR!!", getID(), next_->getID()));
    ok = false;
  }
  if (prev_ && (prev_->getNext() != this || (anyReleased && released(prev_)))) {
    vy_ReportError("vy_Half", "Check", 2,
                   vy_FormatString("Half[%d] ... prev[%d] ERROR!!", getID(), prev_->getID()));
    ok = false;
  }
  // Without released elements in the store, the vertex, edge and loop links cannot lead to one, so
  // they need not be read.
  if (!anyReleased) return ok;
  if (released(vertex_)) {
    vy_ReportError("vy_Half", "Check", 3, vy_FormatString("Half[%d] ... v[%d] ERROR!!", getID(), vertex_->getID()));
    ok = false;
  }
  if (released(edge_)) {
    vy_ReportError("vy_Half", "Check", 4, vy_FormatString("Half[%d] ... pE[%d] ERROR!!", getID(), edge_->getID()));
    ok = false;
  }
  if (released(loop_)) {
    vy_ReportError("vy_Half", "Check", 5, vy_FormatString("Half[%d] ... pL[%d] ERROR!!", getID(), loop_->getID()));
    ok = false;
  }
  return ok;
}

void vy_Half::Print() const {
  vy_ReportMessage(vy_FormatString("Half[%d] = {", getID()));
  vy_ReportMessage(vy_FormatString("\tv = %d", vy_LinkID(vertex_)));
  // Vertex and edge go through vy_LinkID, while next, previous and loop print NULL explicitly when
  // missing.
  vy_ReportMessage(next_ ? vy_FormatString("\tnH = %d", next_->getID()) : std::string("\tnH = NULL"));
  vy_ReportMessage(prev_ ? vy_FormatString("\tpH = %d", prev_->getID()) : std::string("\tpH = NULL"));
  vy_ReportMessage(vy_FormatString("\tpE = %d", vy_LinkID(edge_)));
  vy_ReportMessage(loop_ ? vy_FormatString("\tpL = %d", loop_->getID()) : std::string("\tpL = NULL"));
  vy_ReportMessage("}");
}
