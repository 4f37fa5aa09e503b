// General 4x4 matrix: adds scaling, sums and a general (LU) inverse to the
// rigid vy_OrthoMatrix.
#pragma once

#include <toolkit/math/vy_OrthoMatrix.h>

class vy_Matrix : public vy_OrthoMatrix {
 public:
  vy_Matrix() { reset(); }
  vy_Matrix(const vy_OrthoMatrix &other) : vy_OrthoMatrix(other) {}
  vy_Matrix(const vy_Matrix &) = default;

  vy_Matrix &operator=(const vy_Matrix &) = default;
  vy_Matrix &operator=(const vy_OrthoMatrix &other) {
    copyFrom(other);
    return *this;
  }

  // Identity with the diagonal (x, y, z, 1).
  void setScaling(double x, double y, double z);
  void setScaling(const vy_Vector &v) { setScaling(v.x, v.y, v.z); }

  // General inverse in place; false, and the matrix unchanged, when singular.
  bool invert();
  // The inverse, or an unchanged copy when singular.
  vy_Matrix getInverse() const;
  bool isSingular() const;
  bool isInvertible() const { return !isSingular(); }

  vy_Matrix &operator+=(const vy_OrthoMatrix &other);
  vy_Matrix &operator-=(const vy_OrthoMatrix &other);
  // This matrix becomes this·other.
  vy_Matrix &operator*=(const vy_OrthoMatrix &other) {
    vy_OrthoMatrix::operator*=(other);
    return *this;
  }
};

vy_Matrix operator+(const vy_Matrix &a, const vy_Matrix &b);
vy_Matrix operator+(const vy_Matrix &a, const vy_OrthoMatrix &b);
vy_Matrix operator+(const vy_OrthoMatrix &a, const vy_Matrix &b);
vy_Matrix operator-(const vy_Matrix &a, const vy_Matrix &b);
vy_Matrix operator-(const vy_Matrix &a, const vy_OrthoMatrix &b);
vy_Matrix operator-(const vy_OrthoMatrix &a, const vy_Matrix &b);
vy_Matrix operator*(const vy_Matrix &a, const vy_Matrix &b);
vy_Matrix operator*(const vy_Matrix &a, const vy_OrthoMatrix &b);
vy_Matrix operator*(const vy_OrthoMatrix &a, const vy_Matrix &b);
// M·h, h *= M and v *= M are those of vy_OrthoMatrix.
