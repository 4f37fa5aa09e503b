/*
 * Sets up, copies, compares, validates and prints vertices; the store calls reuse for a newly
 * issued ID and copyFields when copying, and the normal is allocated only on first use.
 */
#include <toolkit/solid/vy_Vertex.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_Half.h>

vy_Vertex::~vy_Vertex() = default;

vy_Vector &vy_Vertex::normalData() {
  if (!normal_) normal_ = std::make_unique<vy_Vector>();
  return *normal_;
}

// Clears every field, including the normal allocation and the link, so nothing from the ID's
// previous owner survives.
void vy_Vertex::reuse(int id) {
  init(id, VY_TOPOLOGY_VERTEX);
  resetMaterial();
  position_ = vy_Vector();
  normal_.reset();
  normalValid_ = 0;
  normalFailed_ = 0;
  oneHalf_ = nullptr;
  pointSize_ = -1.0;
}

void vy_Vertex::copyFields(const vy_Vertex &other) {
  setID(other.getID());
  setMark(other.getMark());
  copyMaterial(other);
  position_ = other.position_;
  // Copies the normal's value into this vertex's own allocation, so the two vertices never share
  // one; a source without a normal drops ours.
  if (other.normal_) {
    normalData() = *other.normal_;
  } else {
    normal_.reset();
  }
  normalValid_ = other.normalValid_;
  normalFailed_ = other.normalFailed_;
  pointSize_ = other.pointSize_;
}

bool vy_Vertex::isEqual(const vy_Vertex &other) const {
  // Links compare by ID, so vertices in different stores can be equal; two null links both give 0.
  return getID() == other.getID() && position_ == other.position_ &&
         vy_LinkID(oneHalf_) == vy_LinkID(other.oneHalf_);
}

bool vy_Vertex::Check() const {
  // A released half-edge keeps its old links: it may still name this vertex.
  if (!oneHalf_ || (oneHalf_->getVertex() == this && oneHalf_->getID() > 0)) return true;
  vy_ReportError("vy_Vertex", "Check", 1,
                 vy_FormatString("Vertex[%d] ... Half[%d] ERROR", getID(), oneHalf_->getID()));
  return false;
}

void vy_Vertex::Print() const {
  vy_ReportMessage(vy_FormatString("Vertex[%d] = {", getID()));
  vy_ReportMessage(vy_FormatString("\tpos = (%g, %g, %g)", position_.x, position_.y, position_.z));
  if (normalValid_ && normal_) {
    vy_ReportMessage(vy_FormatString("\tnorm = (%g, %g, %g)", normal_->x, normal_->y, normal_->z));
  } else {
    vy_ReportMessage("\tnorm = (NULL)");
  }
  vy_ReportMessage(oneHalf_ ? vy_FormatString("\tpH = %d", oneHalf_->getID())
                            : std::string("\toneH = NULL"));
  vy_ReportMessage("}");
}
