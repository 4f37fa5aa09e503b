/*
 * Keeps points in an ID-managed array with two side vectors indexed by the same ID: a drawn flag
 * and a colour ID. Counts of hidden and coloured points let the all-drawn and no-colour tests
 * answer without a scan. Each change to a flag or a colour adjusts its count only when the state
 * actually flips.
 */
#include <toolkit/shape/vy_Point.h>

vy_Point::vy_Point(const std::vector<vy_Vector> *positions) {
  setObjectKind(VY_KIND_POINT);
  // Hands the base class this point set's own palette.
  setPaletteData(&palette_);
  setVertex(positions);
}

void vy_Point::addPoint(const vy_Vector &position) { pushVertex(position); }

int vy_Point::pushVertex(const vy_Vector &position) {
  // A negative ID from the array means the push failed, and the side vectors are left untouched.
  const int id = points_.push(vy_FVector(position));
  if (id < 0) return id;
  const size_t slot = static_cast<size_t>(id);
  // A reused ID already has a slot, so only a new highest ID grows the side vectors; in both cases
  // the slot is then reset to drawn and uncoloured.
  if (slot >= drawFlags_.size()) {
    drawFlags_.resize(slot + 1, 1);
    colorIDs_.resize(slot + 1, -1);
  }
  drawFlags_[slot] = 1;
  colorIDs_[slot] = -1;
  return id;
}

bool vy_Point::setVertex(const std::vector<vy_Vector> *positions) {
  // false keeps the palette and clears only the points, flags, colours and counts.
  allClear(false);
  if (positions != nullptr)
    for (const vy_Vector &p : *positions) addPoint(p);
  return true;
}

bool vy_Point::setVertex(int count, const vy_Vector *positions) {
  if (count < 0) return false;
  if (positions == nullptr) return true;
  allClear(false);
  for (int i = 0; i < count; ++i) addPoint(positions[i]);
  return true;
}

bool vy_Point::setVertex(int id, const vy_Vector &position) {
  return points_.set(id, vy_FVector(position));
}

bool vy_Point::removeVertex(int id) { return points_.erase(id); }

const vy_FVector *vy_Point::getVertex(int id) const { return points_.get(id); }

int vy_Point::getSize() const { return points_.getIDAdmin().getUsedCount(); }

void vy_Point::setDrawMode(int id, bool drawn) {
  if (!isLive(id)) return;
  std::uint8_t &flag = drawFlags_[static_cast<size_t>(id)];
  // Only a real change moves hiddenCount_, so hiding a point twice counts it once.
  if (!drawn && flag == 1) {
    flag = 0;
    ++hiddenCount_;
  } else if (drawn && flag == 0) {
    flag = 1;
    --hiddenCount_;
  }
}

bool vy_Point::getDrawMode(int id) const {
  return isLive(id) && drawFlags_[static_cast<size_t>(id)] == 1;
}

void vy_Point::setColorID(int id, int color) {
  if (!isLive(id)) return;
  int &stored = colorIDs_[static_cast<size_t>(id)];
  // Any negative colour is stored as -1. coloredCount_ moves only when a point switches between
  // uncoloured and coloured, not when it changes from one colour to another.
  if (color < 0) {
    if (stored >= 0) --coloredCount_;
    stored = -1;
  } else {
    if (stored < 0) ++coloredCount_;
    stored = color;
  }
}

int vy_Point::getColorID(int id) const {
  if (!isLive(id)) return -2;
  return colorIDs_[static_cast<size_t>(id)];
}

void vy_Point::allClear(bool clearPalette) {
  points_.clear();
  drawFlags_.clear();
  colorIDs_.clear();
  hiddenCount_ = 0;
  coloredCount_ = 0;
  if (clearPalette) clearMaterial();
}
