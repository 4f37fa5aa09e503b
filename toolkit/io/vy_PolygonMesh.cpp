/*
 * Gathers the vertices and faces a polygon reader collects and hands them to a vy_ParserData
 * target. Faces go into one flat index array. While every face shares the first face's corner
 * count, only that count is kept; noteFace records a start for every face once counts differ. The
 * other methods read faces through faceStart and faceSize, so they work in both layouts.
 */
#include <toolkit/io/vy_PolygonMesh.h>

#include <toolkit/io/vy_ParserData.h>
#include <toolkit/math/vy_Tessellator.h>

#include <algorithm>
#include <utility>

namespace {

// Corner products this far below zero (relative to the polygon's size)
// still count as convex: rounding in a flat run of corners.
constexpr double kConvexTolerance = 1e-12;

// Drops a per-face array whose length does not match count, so later code either indexes it by
// face or skips it as empty.
template <typename T>
void keepOnePerEntry(std::vector<T> *values, std::size_t count) {
  if (values->size() != count) values->clear();
}

// Whether every corner turns the same way around normal: then a fan from
// any corner covers the polygon exactly.
bool isConvex(const std::vector<vy_Vector> &points, const vy_Vector &normal) {
  const std::size_t n = points.size();
  double scale = 0.0;
  for (const vy_Vector &p : points) scale = std::max(scale, (p - points[0]).length());
  // The tolerance grows with the square of the polygon's extent, as the cross product does: for a
  // polygon 10 units across it is 1e-10.
  const double tolerance = kConvexTolerance * scale * scale;
  for (std::size_t i = 0; i < n; ++i) {
    const vy_Vector &before = points[(i + n - 1) % n];
    const vy_Vector &at = points[i];
    const vy_Vector &after = points[(i + 1) % n];
    // Cross product of the edges into and out of corner i, projected on normal; a clearly negative
    // value marks a reflex corner.
    if (((at - before) ^ (after - at)) * normal < -tolerance) return false;
  }
  return true;
}

}  // namespace

void vy_PolygonMesh::clear() {
  *this = vy_PolygonMesh();
}

vy_Vector vy_PolygonMesh::position(int vertex) const {
  if (!floatPositions.empty()) return vy_Vector(floatPositions[static_cast<std::size_t>(vertex)]);
  const double *p = positions.data() + 3 * static_cast<std::size_t>(vertex);
  return vy_Vector(p[0], p[1], p[2]);
}

void vy_PolygonMesh::reserveCorners(std::size_t corners) { indices_.reserve(corners); }

void vy_PolygonMesh::addFace(const int *corners, std::size_t count) {
  indices_.insert(indices_.end(), corners, corners + count);
  ++faceCount_;
  // Faces matching the shared count of an unmixed mesh need no bookkeeping. A first face reaches
  // noteFace because sameCorners_ is still 0.
  if (mixed_ || sameCorners_ != count) noteFace(count);
}

void vy_PolygonMesh::addTriangles(const int *corners, std::size_t count) {
  // Once faces of another count exist, each triangle goes through addTriangle so its start is
  // recorded; otherwise the block is appended at once.
  if (mixed_ || (faceCount_ > 0 && sameCorners_ != 3)) {
    for (std::size_t t = 0; t < count; ++t) addTriangle(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2]);
    return;
  }
  indices_.insert(indices_.end(), corners, corners + 3 * count);
  faceCount_ += count;
  if (count > 0) sameCorners_ = 3;
}

void vy_PolygonMesh::noteFace(std::size_t count) {
  if (faceCount_ == 1) {
    sameCorners_ = count;
    return;
  }
  if (!mixed_) {
    if (count == sameCorners_) return;
    mixed_ = true;
    faceStarts_.reserve(indices_.capacity() / 3 + 2);
    // faceCount_ already includes the new face, so this lists the start of every face so far, the
    // new one too, and the push below adds its end. Two triangles then a quad give 0, 3, 6 and 10,
    // so faceSize(2) is 4.
    for (std::size_t f = 0; f < faceCount_; ++f) faceStarts_.push_back(f * sameCorners_);
  }
  faceStarts_.push_back(indices_.size());
}

vy_PolygonMesh::CutCounts vy_PolygonMesh::cutIntoTriangles() {
  CutCounts counts;
  if (faceCount_ == 0 || (!mixed_ && sameCorners_ == 3)) return counts;
  keepOnePerEntry(&materials, faceCount_);
  keepOnePerEntry(&groups, faceCount_);
  std::vector<int> triangles;
  // A face of n corners gives n - 2 triangles. A triangle plus a quad (7 corners, 2 faces) reserve
  // 3 * 3 = 9 indices.
  triangles.reserve(3 * (indices_.size() - 2 * faceCount_));
  std::vector<int> triangleMaterials, triangleGroups;
  vy_Tessellator tessellator;
  std::vector<vy_Vector> points;
  std::vector<int> cut;
  for (std::size_t f = 0; f < faceCount_; ++f) {
    const int *corners = indices_.data() + faceStart(f);
    const std::size_t n = faceSize(f);
    const std::size_t before = triangles.size();
    if (n == 3) {
      triangles.insert(triangles.end(), corners, corners + 3);
    } else {
      ++counts.polygons;
      points.clear();
      for (std::size_t k = 0; k < n; ++k) points.push_back(position(corners[k]));
      vy_Vector normal;
      std::size_t fanFrom = 0;
      bool fan = true;
      // Without a normal the outline has no area to cut along; it falls to the fan from corner 0
      // and is counted.
      if (!vy_Tessellator::polygonNormal(points, &normal)) {
        ++counts.fans;
      } else if (isConvex(points, normal)) {
        // A quadrilateral is cut along its shorter diagonal.
        if (n == 4 && (points[1] - points[3]).length() < (points[0] - points[2]).length())
          fanFrom = 1;
      } else if (tessellator.tessellate(points, normal, &cut) == VY_TESSELLATE_OK) {
        // cut indexes points, which follow the face's corners in order, so each entry maps back to
        // its vertex.
        for (int k : cut) triangles.push_back(corners[k]);
        fan = false;
      } else {
        ++counts.fans;
      }
      if (fan) {
        // The fan wraps with % n: a quad fanned from 1 gives (1, 2, 3) and (1, 3, 0).
        for (std::size_t k = 1; k + 1 < n; ++k) {
          triangles.push_back(corners[fanFrom]);
          triangles.push_back(corners[(fanFrom + k) % n]);
          triangles.push_back(corners[(fanFrom + k + 1) % n]);
        }
      }
    }
    const std::size_t made = (triangles.size() - before) / 3;
    if (!materials.empty()) triangleMaterials.insert(triangleMaterials.end(), made, materials[f]);
    if (!groups.empty()) triangleGroups.insert(triangleGroups.end(), made, groups[f]);
  }
  indices_ = std::move(triangles);
  faceCount_ = indices_.size() / 3;
  faceStarts_.clear();
  faceStarts_.shrink_to_fit();
  mixed_ = false;
  sameCorners_ = 3;
  if (!materials.empty()) materials = std::move(triangleMaterials);
  if (!groups.empty()) groups = std::move(triangleGroups);
  return counts;
}

std::vector<int> vy_PolygonMesh::dropUnusedVertices() {
  const std::size_t count = vertexCount();
  std::vector<int> newIndex(count, -1);
  // Used vertices are marked 0 and unused ones stay -1; the next loop numbers the marked ones in
  // order. Four vertices with 0, 2 and 3 used give 0, -1, 1, 2.
  for (int v : indices_) newIndex[static_cast<std::size_t>(v)] = 0;
  int next = 0;
  for (int &n : newIndex)
    if (n == 0) n = next++;
  // With every vertex used the mapping is the identity and nothing moves.
  if (static_cast<std::size_t>(next) == count) return newIndex;
  for (int &v : indices_) v = newIndex[static_cast<std::size_t>(v)];
  // Compacts in place: a new index never exceeds the old one, so each copy reads a slot not yet
  // overwritten. positions holds three doubles a vertex, the others one entry.
  auto compact = [&](auto *values, std::size_t perVertex) {
    if (values->empty()) return;
    for (std::size_t v = 0; v < count; ++v) {
      const int to = newIndex[v];
      if (to < 0) continue;
      for (std::size_t k = 0; k < perVertex; ++k)
        (*values)[static_cast<std::size_t>(to) * perVertex + k] = (*values)[v * perVertex + k];
    }
    values->resize(static_cast<std::size_t>(next) * perVertex);
  };
  compact(&floatPositions, 1);
  compact(&positions, 3);
  compact(&normals, 1);
  compact(&texCoords, 1);
  compact(&colors, 1);
  return newIndex;
}

bool vy_PolygonMesh::handTo(vy_ParserData *target, bool flag) {
  // The target is cleared before makeFromData, and a materials array of the wrong length is
  // dropped.
  target->clearData();
  keepOnePerEntry(&materials, faceCount_);
  bool ok = false;
  // Uniform faces move over packed; mixed faces, and an empty mesh, go as lists numbered from 1.
  if (faceCount_ > 0 && !mixed_) {
    vy_PackedMesh mesh;
    mesh.positions = std::move(positions);
    mesh.floatPositions = std::move(floatPositions);
    mesh.indices = std::move(indices_);
    mesh.corners = static_cast<int>(sameCorners_);
    mesh.materials = std::move(materials);
    ok = target->makeFromPackedData(std::move(mesh), flag);
  } else {
    std::vector<vy_Vector> vertices;
    vertices.reserve(vertexCount());
    for (std::size_t v = 0; v < vertexCount(); ++v) vertices.push_back(position(static_cast<int>(v)));
    std::vector<std::vector<int>> faces(faceCount_);
    for (std::size_t f = 0; f < faceCount_; ++f) {
      faces[f].reserve(faceSize(f));
      for (std::size_t k = faceStart(f); k < faceStart(f + 1); ++k) faces[f].push_back(indices_[k] + 1);
    }
    ok = target->makeFromData(&vertices, &faces, materials.empty() ? nullptr : &materials, flag);
  }
  // Moved-from arrays are emptied and sameCorners_ reset to 0 so the next face starts a fresh
  // count. normals, texCoords and colors stay.
  positions.clear();
  floatPositions.clear();
  materials.clear();
  groups.clear();
  indices_.clear();
  faceStarts_.clear();
  faceCount_ = 0;
  sameCorners_ = 0;
  mixed_ = false;
  return ok;
}
