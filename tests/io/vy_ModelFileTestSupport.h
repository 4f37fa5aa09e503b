// Face sets for the model file reader and writer tests.
#pragma once

#include <gtest/gtest.h>
#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <utility>
#include <vector>

#include "vy_STLTestSupport.h"

namespace vy_model_test {

using vy_stl_test::Polygon;

// A face set of the positions and the faces (vertex indices from 0).
inline void makeFaceSet(vy_IndexFaceSet *set, const std::vector<vy_Vector> &positions,
                        const std::vector<std::vector<int>> &faces,
                        const std::vector<int> *materials = nullptr) {
  std::vector<std::vector<int>> numbers = faces;
  for (auto &face : numbers)
    for (int &n : face) ++n;
  ASSERT_TRUE(set->makeFromData(&positions, &numbers, materials, false));
}

// Polygons of any corner count in double precision, as a solid gives them.
class PolygonSource : public vy_MeshSource {
 public:
  PolygonSource(std::vector<vy_Vector> positions, std::vector<std::vector<int>> faces)
      : positions_(std::move(positions)), faces_(std::move(faces)) {}
  int getVertexCount() const override { return static_cast<int>(positions_.size()); }
  vy_Vector getVertex(int index) const override { return positions_[index]; }
  int getFaceCount() const override { return static_cast<int>(faces_.size()); }
  void getFace(int face, std::vector<int> *corners) const override { *corners = faces_[face]; }

 private:
  std::vector<vy_Vector> positions_;
  std::vector<std::vector<int>> faces_;
};

// The unit square in the z = 0 plane, counter-clockwise seen from +z.
inline const std::vector<vy_Vector> &unitSquare() {
  static const std::vector<vy_Vector> square = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0),
                                                vy_Vector(1, 1, 0), vy_Vector(0, 1, 0)};
  return square;
}

// Coordinates that a short decimal does not hold: a float must come back
// with every bit.
inline std::vector<vy_Vector> awkwardPositions() {
  return {vy_Vector(0.1f, -0.2f, 1e-7f), vy_Vector(123456.789f, 3.14159265f, -0.0f),
          vy_Vector(-1.0f / 3.0f, 2.0f / 3.0f, 1e-30f), vy_Vector(65504.5f, -7.25f, 0.3f)};
}

// The face set's positions, each as it is stored (floats), for exact
// comparison: a round trip must give back every bit.
inline std::vector<std::vector<float>> storedPositions(const vy_IndexFaceSet &set) {
  std::vector<std::vector<float>> out;
  for (const vy_FVector &p : set.getPositions()) out.push_back({p.x, p.y, p.z});
  return out;
}

// The faces as vertex index lists.
inline std::vector<std::vector<int>> faceIndices(const vy_IndexFaceSet &set) {
  std::vector<std::vector<int>> out;
  for (int f = 0; f < set.getFaceSize(); ++f) out.push_back(set.getFaceData(f));
  return out;
}

}  // namespace vy_model_test
