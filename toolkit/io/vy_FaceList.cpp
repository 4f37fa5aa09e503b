/*
 * Collects faces as runs of 1-based vertex numbers, each with a material, and hands them to a
 * vy_ParserData in build. While faces are added, corners_ records whether every face has the same
 * corner count. build uses that to pick the packed path or the per-face path, after first
 * splitting quadrilaterals when the target reports a most-corners value above 0. build empties the
 * list afterwards, so faces must be added again before a second build.
 */
#include <toolkit/io/vy_FaceList.h>

#include <toolkit/io/vy_ParserData.h>

#include <utility>

void vy_FaceList::clear() {
  numbers_.clear();
  starts_.assign(1, 0);
  materials_.clear();
  corners_ = 0;
}

void vy_FaceList::reserve(std::size_t faces, std::size_t corners) {
  numbers_.reserve(corners);
  starts_.reserve(faces + 1);
  materials_.reserve(faces);
}

// The first face sets the common corner count; any face of another count sets it to 0. For
// example, faces of 3, 3 and 4 corners leave 0.
void vy_FaceList::add(const std::vector<int> &numbers, int material) {
  if (size() == 0)
    corners_ = numbers.size();
  else if (numbers.size() != corners_)
    corners_ = 0;
  numbers_.insert(numbers_.end(), numbers.begin(), numbers.end());
  starts_.push_back(numbers_.size());
  materials_.push_back(material);
}

void vy_SplitQuadrilateral(const int *quad, const std::vector<vy_Vector> &positions, int base,
                           std::vector<int> *triangles) {
  // The numbers are offset by base; with base 1, the number 1 is positions[0].
  const auto at = [&](int k) { return positions[static_cast<std::size_t>(quad[k] - base)]; };
  const bool firstDiagonal = vy_CutsAlongFirstDiagonal(at(0), at(1), at(2), at(3));
  // The first diagonal joins corners 0 and 2; the other triangles share the diagonal from 1 to 3.
  const int cut[6] = {0, 1, 2, 0, 2, 3};
  const int other[6] = {0, 1, 3, 1, 2, 3};
  for (int k : firstDiagonal ? cut : other) triangles->push_back(quad[k]);
}

bool vy_FaceList::build(vy_ParserData *target, const std::vector<vy_Vector> &vertices,
                        bool withMaterials, bool flag) {
  target->clearData();
  if (!withMaterials) materials_.clear();
  // A mix of three- and four-corner faces becomes all triangles here, so the packed path below can
  // take it.
  if (corners_ == 0 && size() > 0 && target->getMostCorners() > 0) splitQuadrilaterals(vertices);
  bool ok = false;
  if (corners_ > 0) {
    vy_PackedMesh mesh;
    mesh.positions.reserve(3 * vertices.size());
    for (const vy_Vector &v : vertices) mesh.positions.insert(mesh.positions.end(), {v.x, v.y, v.z});
    // The packed mesh takes 0-based indices, while the per-face path keeps them 1-based.
    for (int &n : numbers_) --n;
    mesh.indices = std::move(numbers_);
    mesh.corners = static_cast<int>(corners_);
    mesh.materials = std::move(materials_);
    ok = target->makeFromPackedData(std::move(mesh), flag);
  } else {
    std::vector<std::vector<int>> faces(size());
    for (std::size_t f = 0; f < faces.size(); ++f)
      faces[f].assign(numbers_.begin() + static_cast<std::ptrdiff_t>(starts_[f]),
                      numbers_.begin() + static_cast<std::ptrdiff_t>(starts_[f + 1]));
    ok = target->makeFromData(&vertices, &faces, withMaterials ? &materials_ : nullptr, flag);
  }
  // numbers_ and materials_ may have been moved out; clear restores the empty state.
  clear();
  return ok;
}

// Triangles stay, each quadrilateral becomes two; a face of more corners
// leaves the mix as it is, for the target to refuse.
void vy_FaceList::splitQuadrilaterals(const std::vector<vy_Vector> &vertices) {
  std::vector<int> numbers, materials;
  numbers.reserve(numbers_.size() + numbers_.size() / 2);
  materials.reserve(materials_.size() * 2);
  for (std::size_t f = 0; f < size(); ++f) {
    const int *face = numbers_.data() + starts_[f];
    const std::size_t corners = starts_[f + 1] - starts_[f];
    if (corners == 3) {
      numbers.insert(numbers.end(), face, face + 3);
    } else if (corners == 4) {
      vy_SplitQuadrilateral(face, vertices, 1, &numbers);
      // A quadrilateral yields two triangles, so its material is pushed here and once more below.
      if (!materials_.empty()) materials.push_back(materials_[f]);
    } else {
      // Leaving here keeps the old lists and corners_ at 0.
      return;
    }
    if (!materials_.empty()) materials.push_back(materials_[f]);
  }
  numbers_ = std::move(numbers);
  materials_ = std::move(materials);
  starts_.resize(numbers_.size() / 3 + 1);
  for (std::size_t f = 0; f < starts_.size(); ++f) starts_[f] = 3 * f;
  corners_ = 3;
}
