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

void vy_FaceList::add(const std::vector<int> &numbers, int material) {
  if (size() == 0)
    corners_ = numbers.size();
  else if (numbers.size() != corners_)
    corners_ = 0;
  numbers_.insert(numbers_.end(), numbers.begin(), numbers.end());
  starts_.push_back(numbers_.size());
  materials_.push_back(material);
}

bool vy_FaceList::build(vy_ParserData *target, const std::vector<vy_Vector> &vertices,
                        bool withMaterials, bool flag) {
  target->clearData();
  if (!withMaterials) materials_.clear();
  bool ok = false;
  if (corners_ > 0) {
    vy_PackedMesh mesh;
    mesh.positions.reserve(3 * vertices.size());
    for (const vy_Vector &v : vertices) mesh.positions.insert(mesh.positions.end(), {v.x, v.y, v.z});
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
  clear();
  return ok;
}
