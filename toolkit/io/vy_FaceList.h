// The faces a reader gathers, kept flat (one array of vertex numbers, no
// list per face), with one material index per face, and handed to the
// target in one go: in packed form when every face has the same corner
// count (the face set then takes the arrays over), as lists otherwise.
// A target that holds faces of one corner count (a face set) gets the
// quadrilaterals of a mix of triangles and quadrilaterals cut into two
// triangles each.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <cstddef>
#include <vector>

class vy_ParserData;

// Whether the quadrilateral a b c d is cut along a-c (the shorter
// diagonal, or either when they are as long) rather than along b-d.
inline bool vy_CutsAlongFirstDiagonal(const vy_Vector &a, const vy_Vector &b, const vy_Vector &c,
                                      const vy_Vector &d) {
  return (c - a).squaredLength() <= (d - b).squaredLength();
}

// Appends the two triangles the quadrilateral quad (four vertex numbers)
// is cut into along its shorter diagonal, in its winding; number k is the
// position positions[k - base].
void vy_SplitQuadrilateral(const int *quad, const std::vector<vy_Vector> &positions, int base,
                           std::vector<int> *triangles);

class vy_FaceList {
 public:
  void clear();
  void reserve(std::size_t faces, std::size_t corners);

  // numbers: the face's vertex numbers, counted from 1.
  void add(const std::vector<int> &numbers, int material);
  std::size_t size() const { return starts_.size() - 1; }

  // clearData and makeFromData (or its packed form) on the target with the
  // vertices (number k is vertices[k - 1]), the faces and, withMaterials,
  // their materials; the faces are handed over and the list is empty
  // afterwards. The target's result.
  bool build(vy_ParserData *target, const std::vector<vy_Vector> &vertices, bool withMaterials,
             bool flag);

 private:
  void splitQuadrilaterals(const std::vector<vy_Vector> &vertices);

  std::vector<int> numbers_;
  std::vector<std::size_t> starts_{0};  // face f is numbers_[starts_[f], starts_[f + 1])
  std::vector<int> materials_;
  std::size_t corners_ = 0;  // the corner count of every face so far, 0 when they differ
};
