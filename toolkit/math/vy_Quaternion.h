// Quaternion (s; v) for rotations and their interpolation, and the
// conversions between view directions, Euler angles, quaternions and matrices.
#pragma once

#include <toolkit/math/vy_Angle.h>
#include <toolkit/math/vy_Matrix.h>
#include <toolkit/math/vy_Vector.h>

class vy_Quaternion {
 public:
  static constexpr double kTolerance = 1e-12;

  double s = 0.0;
  vy_Vector v;

  // (0; 0, 0, 0), which is not a rotation; reset() gives the identity.
  vy_Quaternion() = default;
  vy_Quaternion(double as, double x, double y, double z) : s(as), v(x, y, z) {}
  vy_Quaternion(double as, const vy_Vector &av) : s(as), v(av) {}

  vy_Quaternion &reset() { return set(1.0, 0.0, 0.0, 0.0); }
  vy_Quaternion &set(double as, double x, double y, double z) {
    s = as;
    v.set(x, y, z);
    return *this;
  }
  vy_Quaternion &set(double as, const vy_Vector &av) { return set(as, av.x, av.y, av.z); }

  // The rotation by theta (radians, right-handed) about the axis; a zero axis
  // leaves the quaternion unchanged.
  vy_Quaternion &setRotation(double theta, const vy_Vector &axis);
  vy_Quaternion &setRotation(double theta, double x, double y, double z) {
    return setRotation(theta, vy_Vector(x, y, z));
  }

  double squaredLength() const { return s * s + v * v; }
  double length() const;
  // False, and nothing changed, when too short to normalise.
  bool normalize();

  vy_Quaternion &conjugate() {
    v = -v;
    return *this;
  }
  vy_Quaternion getConjugate() const { return vy_Quaternion(s, -v); }
  // False, and nothing changed, when too short to invert.
  bool invert();
  // The inverse, or this quaternion itself when too short to invert.
  vy_Quaternion getInverse() const;

  vy_Quaternion &operator*=(double d) {
    s *= d;
    v *= d;
    return *this;
  }
  vy_Quaternion &operator/=(double d) {
    s /= d;
    v /= d;
    return *this;
  }
  vy_Quaternion &operator+=(const vy_Quaternion &q) {
    s += q.s;
    v += q.v;
    return *this;
  }
  vy_Quaternion &operator-=(const vy_Quaternion &q) {
    s -= q.s;
    v -= q.v;
    return *this;
  }
  // This becomes this·q (Hamilton product).
  vy_Quaternion &operator*=(const vy_Quaternion &q);

  // Qy(-h)·Qx(p)·Qz(-b), the same orientation as vy_OrthoMatrix::setEuler.
  vy_Quaternion &setEuler(double h, double p, double b);
  vy_Quaternion &setEuler(const vy_Angle &a) { return setEuler(a.h, a.p, a.b); }
  vy_Angle getEuler() const;
  vy_Matrix getMatrix() const;
};

inline vy_Quaternion operator-(const vy_Quaternion &q) { return vy_Quaternion(-q.s, -q.v); }
inline vy_Quaternion operator+(const vy_Quaternion &a, const vy_Quaternion &b) { return vy_Quaternion(a) += b; }
inline vy_Quaternion operator-(const vy_Quaternion &a, const vy_Quaternion &b) { return vy_Quaternion(a) -= b; }
inline vy_Quaternion operator*(const vy_Quaternion &q, double d) { return vy_Quaternion(q) *= d; }
inline vy_Quaternion operator*(double d, const vy_Quaternion &q) { return vy_Quaternion(q) *= d; }
inline vy_Quaternion operator/(const vy_Quaternion &q, double d) { return vy_Quaternion(q) /= d; }

// Hamilton product.
vy_Quaternion operator*(const vy_Quaternion &a, const vy_Quaternion &b);
// Rotation of p by q (unit q assumed; no normalisation).
vy_Vector operator*(const vy_Quaternion &q, const vy_Vector &p);

bool operator==(const vy_Quaternion &a, const vy_Quaternion &b);
inline bool operator!=(const vy_Quaternion &a, const vy_Quaternion &b) { return !(a == b); }

// Four-component dot product s1·s2 + v1·v2.
inline double vy_Dot(const vy_Quaternion &a, const vy_Quaternion &b) { return a.s * b.s + a.v * b.v; }

// (1 - t)·q1 + t·q2, normalised when long enough.
vy_Quaternion vy_InterpolateLinear(const vy_Quaternion &q1, const vy_Quaternion &q2, double t);
// Spherical interpolation along the shorter arc.
vy_Quaternion vy_InterpolateSpherical(const vy_Quaternion &q1, const vy_Quaternion &q2, double t);

// Head and pitch of a view direction (bank 0). A zero direction is reported
// and gives (0, 0, 0).
vy_Angle VectorToHeadPitch(const vy_Vector &direction);
// Head, pitch and bank of a view direction with its up vector.
vy_Angle VectorsToAngle(const vy_Vector &direction, const vy_Vector &up);
