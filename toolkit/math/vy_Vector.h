// Double-precision 3-D vector: every position, direction, normal and scale
// triple of the toolkit. No operation allocates.
#pragma once

#include <toolkit/math/vy_FVector.h>

#include <cmath>
#include <string>

class vy_Vector {
 public:
  // Tolerance of equality, ordering, zero and normalisation tests.
  static constexpr double kTolerance = 1e-12;
  // Smallest squared length a projection target may have.
  static constexpr double kProjectionTolerance = 1e-8;

  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  vy_Vector() = default;
  vy_Vector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
  vy_Vector(const vy_FVector &f) : x(f.x), y(f.y), z(f.z) {}
  vy_Vector(const vy_Vector &) = default;
  virtual ~vy_Vector() = default;

  virtual vy_Vector &set(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
    return *this;
  }
  virtual vy_Vector &reset() { return vy_Vector::set(0.0, 0.0, 0.0); }
  virtual void Print(std::string tag) const;
  virtual void Print() const;

  vy_Vector &operator=(const vy_Vector &) = default;
  vy_Vector &operator=(const vy_FVector &f) {
    x = f.x;
    y = f.y;
    z = f.z;
    return *this;
  }

  // Narrowing copy for packed vertex storage.
  operator vy_FVector() const {
    return vy_FVector(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  }

  vy_Vector &operator*=(double s) {
    x *= s;
    y *= s;
    z *= s;
    return *this;
  }
  // No zero test: division by zero follows IEEE arithmetic.
  vy_Vector &operator/=(double s) {
    x /= s;
    y /= s;
    z /= s;
    return *this;
  }
  vy_Vector &operator+=(const vy_Vector &v) {
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
  }
  vy_Vector &operator-=(const vy_Vector &v) {
    x -= v.x;
    y -= v.y;
    z -= v.z;
    return *this;
  }

  double squaredLength() const { return x * x + y * y + z * z; }
  double length() const { return std::sqrt(squaredLength()); }
  bool isZero() const { return squaredLength() < kTolerance; }

  // False, and the vector left as it is, when it is too short to have a direction.
  bool normalize() {
    const double s = squaredLength();
    if (s < kTolerance) return false;
    const double len = std::sqrt(s);
    x /= len;
    y /= len;
    z /= len;
    return true;
  }

  // The part of this vector along v; zero when v is too short to define a direction.
  vy_Vector projection(const vy_Vector &v) const {
    const double s = v.squaredLength();
    if (s < kProjectionTolerance) return vy_Vector();
    const double f = (x * v.x + y * v.y + z * v.z) / s;
    return vy_Vector(v.x * f, v.y * f, v.z * f);
  }
  vy_Vector perpendicular(const vy_Vector &v) const {
    const vy_Vector p = projection(v);
    return vy_Vector(x - p.x, y - p.y, z - p.z);
  }
};

inline vy_Vector operator+(const vy_Vector &a, const vy_Vector &b) {
  return vy_Vector(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline vy_Vector operator-(const vy_Vector &a, const vy_Vector &b) {
  return vy_Vector(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline vy_Vector operator*(const vy_Vector &v, double s) { return vy_Vector(v.x * s, v.y * s, v.z * s); }
inline vy_Vector operator*(double s, const vy_Vector &v) { return vy_Vector(v.x * s, v.y * s, v.z * s); }
inline vy_Vector operator/(const vy_Vector &v, double s) { return vy_Vector(v.x / s, v.y / s, v.z / s); }
inline vy_Vector operator-(const vy_Vector &v) { return vy_Vector(-v.x, -v.y, -v.z); }

// Dot product.
inline double operator*(const vy_Vector &a, const vy_Vector &b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Cross product.
inline vy_Vector operator^(const vy_Vector &a, const vy_Vector &b) {
  return vy_Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

inline bool operator==(const vy_Vector &a, const vy_Vector &b) {
  return (a - b).squaredLength() < vy_Vector::kTolerance;
}
inline bool operator!=(const vy_Vector &a, const vy_Vector &b) { return !(a == b); }

// Three-way compare of two doubles within the vector tolerance: -1, 0 or 1.
inline int vy_CompareWithTolerance(double a, double b) {
  if (std::fabs(a - b) < vy_Vector::kTolerance) return 0;
  return a > b ? 1 : -1;
}

// Lexicographic order on (x, y, z), components equal within the tolerance
// counting as equal.
inline int vy_CompareLexicographic(const vy_Vector &a, const vy_Vector &b) {
  if (int c = vy_CompareWithTolerance(a.x, b.x)) return c;
  if (int c = vy_CompareWithTolerance(a.y, b.y)) return c;
  return vy_CompareWithTolerance(a.z, b.z);
}

inline bool operator>(const vy_Vector &a, const vy_Vector &b) { return vy_CompareLexicographic(a, b) > 0; }
inline bool operator<(const vy_Vector &a, const vy_Vector &b) { return vy_CompareLexicographic(a, b) < 0; }
inline bool operator>=(const vy_Vector &a, const vy_Vector &b) { return !(a < b); }
inline bool operator<=(const vy_Vector &a, const vy_Vector &b) { return !(a > b); }
