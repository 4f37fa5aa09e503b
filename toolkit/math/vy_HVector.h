// Homogeneous 3-D vector (x, y, z, w): a point when w is 1, a direction when
// w is 0. Used where a 4x4 matrix is applied in full.
#pragma once

#include <toolkit/math/vy_Vector.h>

class vy_HVector : public vy_Vector {
 public:
  double w = 1.0;

  vy_HVector() = default;
  vy_HVector(double ax, double ay, double az, double aw = 1.0) : vy_Vector(ax, ay, az), w(aw) {}
  vy_HVector(const vy_Vector &v, double aw) : vy_Vector(v), w(aw) {}
  vy_HVector(const vy_HVector &) = default;
  ~vy_HVector() override = default;

  // Setting x, y, z alone makes this a point again.
  vy_HVector &set(double ax, double ay, double az) override { return set(ax, ay, az, 1.0); }
  vy_HVector &reset() override { return set(0.0, 0.0, 0.0, 1.0); }
  void Print(std::string tag) const override;
  void Print() const override;

  vy_HVector &set(double ax, double ay, double az, double aw) {
    x = ax;
    y = ay;
    z = az;
    w = aw;
    return *this;
  }
  vy_HVector &set(const vy_Vector &v) { return set(v.x, v.y, v.z, 1.0); }
  vy_HVector &set(const vy_Vector &v, double aw) { return set(v.x, v.y, v.z, aw); }

  vy_HVector &operator=(const vy_HVector &) = default;
  vy_HVector &operator=(const vy_Vector &v) { return set(v); }

  vy_HVector &setW(double aw) {
    w = aw;
    return *this;
  }
  double getW() const { return w; }
  vy_Vector getVector() const { return vy_Vector(x, y, z); }
  vy_HVector &makePoint() { return setW(1.0); }
  vy_HVector &makeDirection() { return setW(0.0); }
};

// Four-component dot product.
inline double operator*(const vy_HVector &a, const vy_HVector &b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline bool operator==(const vy_HVector &a, const vy_HVector &b) {
  const double dw = a.w - b.w;
  return static_cast<const vy_Vector &>(a) == static_cast<const vy_Vector &>(b) &&
         dw > -vy_Vector::kTolerance && dw < vy_Vector::kTolerance;
}
inline bool operator!=(const vy_HVector &a, const vy_HVector &b) { return !(a == b); }
