/*
 * Turns a solid's store into the flat vertex and face lists the mesh writers read. The constructor
 * numbers the vertices through a table indexed by ID, then walks each loop's cycle into corner
 * numbers for addLoop, which adds the loop whole or as triangles. All faces share one corner
 * array, and faceStarts_ holds each face's start plus the total at the end, so face k runs from
 * faceStarts_[k] to faceStarts_[k+1].
 */
#include <toolkit/solid/internal/vy_SolidMeshSource.h>

#include <toolkit/solid/vy_DataAccess.h>

#include <algorithm>

namespace {

// Marks an ID without a number; a loop that touches one gives no face.
constexpr int kNoNumber = -1;

}  // namespace

vy_SolidMeshSource::vy_SolidMeshSource(const vy_DataAccess &solid, LoopSplit split) {
  const vy_DataBase *store = solid.getDataBase();
  hasStore_ = store != nullptr;
  if (!hasStore_) return;
  // IDs never exceed the slot count.
  numbers_.assign(static_cast<std::size_t>(store->getVertexSlotCount()) + 1, kNoNumber);
  // Numbers follow the store's ID order, so IDs 1, 3 and 4 in use get 0, 1 and 2, and entry 2
  // stays kNoNumber.
  for (vy_Vertex *v = store->getNextVertex(nullptr); v; v = store->getNextVertex(v)) {
    numbers_[static_cast<std::size_t>(v->getID())] = static_cast<int>(positions_.size());
    positions_.push_back(v->getPosition());
  }
  std::vector<int> corners;
  for (vy_Loop *loop = store->getNextLoop(nullptr); loop; loop = store->getNextLoop(loop)) {
    corners.clear();
    solid.forEachHalfOfCycle(loop->getOneHalf(),
                             [&](vy_Half *h) { corners.push_back(numberOf(h->getVertex())); });
    addLoop(loop, corners, split);
  }
}

int vy_SolidMeshSource::numberOf(const vy_Vertex *v) const {
  // An ID at or past the table's end gets no number instead of being read out of range.
  if (v == nullptr || v->getID() < 1 || static_cast<std::size_t>(v->getID()) >= numbers_.size())
    return kNoNumber;
  return numbers_[static_cast<std::size_t>(v->getID())];
}

void vy_SolidMeshSource::getFace(int face, std::vector<int> *corners) const {
  corners->assign(corners_.begin() + faceStarts_[static_cast<std::size_t>(face)],
                  corners_.begin() + faceStarts_[static_cast<std::size_t>(face) + 1]);
}

void vy_SolidMeshSource::addFace(const std::vector<int> &corners) {
  corners_.insert(corners_.end(), corners.begin(), corners.end());
  faceStarts_.push_back(static_cast<int>(corners_.size()));
}

void vy_SolidMeshSource::addLoop(vy_Loop *loop, const std::vector<int> &corners,
                                 LoopSplit split) {
  for (int number : corners)
    if (number == kNoNumber) return;  // a broken link: no face to give
  // VY_LOOPS_TRIANGLES sets both flags, so its quads split across b-d and its larger loops are
  // triangulated.
  const bool splitQuads = split == VY_LOOPS_QUADS_AS_TRIANGLES || split == VY_LOOPS_TRIANGLES;
  const bool splitLarge = split == VY_LOOPS_TESSELLATE_LARGE || split == VY_LOOPS_TRIANGLES;
  if (splitQuads && corners.size() == 4) {
    // Across b-d when that diagonal lies inside the loop; a loop bent in
    // at a or c takes its own triangles instead.
    if (quadSplitsAcrossBD(loop, corners)) {
      // (a, b, d) and (d, b, c) keep the loop's turning order.
      addFace({corners[0], corners[1], corners[3]});
      addFace({corners[3], corners[1], corners[2]});
    } else {
      addTriangulation(loop);
    }
  } else if (splitLarge && corners.size() > 4) {
    addTriangulation(loop);
  } else {
    addFace(corners);
  }
}

bool vy_SolidMeshSource::quadSplitsAcrossBD(vy_Loop *loop, const std::vector<int> &corners) const {
  const vy_Vector *normal = loop->getNormal();
  if (normal == nullptr) return true;  // no inside to miss
  auto at = [this, &corners](int k) { return positions_[static_cast<std::size_t>(corners[static_cast<std::size_t>(k)])]; };
  const vy_Vector a = at(0), b = at(1), c = at(2), d = at(3);
  // Triangles a, b, d and d, b, c must both turn with the loop's normal; a reflex corner at a or
  // c, or a flat triangle, fails the test.
  return ((b - a) ^ (d - a)) * *normal > 0.0 && ((b - d) ^ (c - d)) * *normal > 0.0;
}

// The loop's own triangulation; a loop that cannot be triangulated gives
// no face.
void vy_SolidMeshSource::addTriangulation(vy_Loop *loop) {
  const std::vector<int> *triangles = loop->triangulation();
  if (triangles == nullptr) return;
  const std::vector<vy_Vertex *> &vertices = loop->tessellationVertices();
  std::vector<int> triangle;
  for (std::size_t t = 0; t + 2 < triangles->size(); t += 3) {
    triangle.clear();
    for (std::size_t k = 0; k < 3; ++k) {
      const int index = (*triangles)[t + k];
      // An index out of range is skipped, so that triangle ends with fewer than three corners and
      // is dropped.
      if (index >= 0 && static_cast<std::size_t>(index) < vertices.size())
        triangle.push_back(numberOf(vertices[static_cast<std::size_t>(index)]));
    }
    if (triangle.size() == 3 && std::count(triangle.begin(), triangle.end(), kNoNumber) == 0)
      addFace(triangle);
  }
}
