// 4x4 matrix for rigid transforms, stored row by row and acting on column
// vectors from the left (p' = M·p; A·B applies B first). The translation sits
// in column 3. OpenGL expects the transpose: load it with glLoadTransposeMatrixd
// or transpose it on the way.
#pragma once

#include <toolkit/math/vy_Angle.h>
#include <toolkit/math/vy_HVector.h>
#include <toolkit/math/vy_Vector.h>

#include <string>

enum vy_AxisId { vy_AxisX = 0, vy_AxisY = 1, vy_AxisZ = 2 };

class vy_OrthoMatrix {
 public:
  // Two elements are equal when they differ by less than this.
  static constexpr double kTolerance = 1e-12;

  double m[4][4];

  vy_OrthoMatrix() { reset(); }

  void reset();
  // The rotation by angle (radians, right-handed) about one coordinate axis;
  // an unknown axis leaves the identity.
  void setRotation(double angle, vy_AxisId axis);
  void setTranslation(double x, double y, double z);
  void setTranslation(const vy_Vector &v) { setTranslation(v.x, v.y, v.z); }
  // Ry(-h)·Rx(p)·Rz(-b).
  void setEuler(double h, double p, double b);
  void setEuler(const vy_Angle &a) { setEuler(a.h, a.p, a.b); }

  // Inverse of a rigid transform (rotation and translation only); the matrix
  // is trusted to be rigid. Always true.
  bool invert();
  vy_OrthoMatrix getInverse() const;

  // Row access without a range check, for inner loops.
  double *operator[](int row) { return m[row]; }
  const double *operator[](int row) const { return m[row]; }
  // The sixteen elements row by row.
  const double *data() const { return &m[0][0]; }

  // Checked element access: an index above 3 is reported and ignored; the
  // getters then return (0, 0, 0, 1).
  void set(unsigned row, unsigned col, double value);
  void setRow(unsigned row, const vy_Vector &v);
  void setRow(unsigned row, const vy_HVector &v);
  void setCol(unsigned col, const vy_Vector &v);
  void setCol(unsigned col, const vy_HVector &v);
  vy_HVector getRow(unsigned row) const;
  vy_HVector getCol(unsigned col) const;

  // This matrix becomes this·other.
  vy_OrthoMatrix &operator*=(const vy_OrthoMatrix &other);

  void Print(std::string tag = std::string()) const;

 protected:
  // Writes a·b into out; out may alias neither operand.
  static void multiplyInto(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b, double out[4][4]);
  void copyFrom(const vy_OrthoMatrix &other);
};

bool operator==(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b);
inline bool operator!=(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b) { return !(a == b); }

vy_OrthoMatrix operator*(const vy_OrthoMatrix &a, const vy_OrthoMatrix &b);
vy_HVector operator*(const vy_OrthoMatrix &mat, const vy_HVector &h);
// h becomes M·h.
vy_HVector &operator*=(vy_HVector &h, const vy_OrthoMatrix &mat);
// v is taken as the point (v, 1) and receives the first three components of
// M·(v, 1), without division by the fourth.
vy_Vector &operator*=(vy_Vector &v, const vy_OrthoMatrix &mat);
