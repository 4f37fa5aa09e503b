/*
 * Builds an infinite plane from a normal, three points or two axes, and answers distance,
 * orientation and line-crossing queries about it. Every setter ends in store, which replaces base,
 * axes and normal together and marks the cached base·normal value stale. Because setFromPoints
 * keeps a non-unit normal, every query divides by the normal's length. intersectAll also returns
 * the in-plane coordinates a and b by solving a 3×3 system.
 */
#include <toolkit/scene/vy_Plane.h>

#include <toolkit/math/vy_Matrix.h>

#include <cmath>

namespace {

constexpr double kDegenerate = 1e-8;

vy_Vector normalized(vy_Vector v) {
  v.normalize();
  return v;
}

}  // namespace

vy_Plane::vy_Plane()
    : vy_BaseObject(VY_KIND_PLANE),
      base_(0.0, 0.0, 0.0),
      u_(1.0, 0.0, 0.0),
      v_(0.0, 1.0, 0.0),
      normal_(0.0, 0.0, 1.0) {}

void vy_Plane::store(const vy_Vector &base, const vy_Vector &u, const vy_Vector &v,
                     const vy_Vector &normal) {
  base_ = base;
  u_ = u;
  v_ = v;
  normal_ = normal;
  distanceValid_ = false;
}

bool vy_Plane::setFromNormal(const vy_Vector &base, const vy_Vector &normal) {
  if (normal.isZero()) return false;
  const vy_Vector n = normalized(normal);
  // Near ±z the construction below breaks down: for n = (0,0,1) the helper vector (0,0,2) is
  // parallel to n, and for n = (0,0,-1) it is (0,0,0), so both crosses vanish. Fixed axes are used
  // instead, with v flipped for -z so that u × v still equals the normal.
  if (std::fabs(n.z) > 0.99999999) {
    if (n.z > 0.0) {
      store(base, vy_Vector(1.0, 0.0, 0.0), vy_Vector(0.0, 1.0, 0.0), vy_Vector(0.0, 0.0, 1.0));
    } else {
      store(base, vy_Vector(1.0, 0.0, 0.0), vy_Vector(0.0, -1.0, 0.0), vy_Vector(0.0, 0.0, -1.0));
    }
    return true;
  }
  // Crossing n with n shifted by +z gives a vector perpendicular to n; e.g. n = (1,0,0) gives u =
  // (0,-1,0), then v = n × u = (0,0,-1).
  const vy_Vector u = normalized(n ^ vy_Vector(n.x, n.y, n.z + 1.0));
  const vy_Vector v = normalized(n ^ u);
  store(base, u, v, n);
  return true;
}

bool vy_Plane::setFromPoints(const vy_Vector &p0, const vy_Vector &p1, const vy_Vector &p2) {
  const vy_Vector a = p1 - p0;
  const vy_Vector b = p2 - p0;
  // The squared length of a × b is compared with an absolute 1e-8, so collinear points and very
  // small triangles are both refused.
  if ((a ^ b).squaredLength() < kDegenerate) return false;
  // The edges are only normalized, not made perpendicular, so pointAt coordinates run along p0→p1
  // and p0→p2.
  const vy_Vector u = normalized(a);
  const vy_Vector v = normalized(b);
  store(p0, u, v, u ^ v);
  return true;
}

bool vy_Plane::setFromAxes(const vy_Vector &base, const vy_Vector &u, const vy_Vector &v) {
  if ((u ^ v).squaredLength() < kDegenerate) return false;
  const vy_Vector nu = normalized(u);
  const vy_Vector nv = normalized(v.perpendicular(nu));
  store(base, nu, nv, nu ^ nv);
  return true;
}

double vy_Plane::cachedDistance() const {
  if (!distanceValid_) {
    distance_ = base_ * normal_;
    distanceValid_ = true;
  }
  return distance_;
}

// A plane made from three points keeps u x v as its normal, whose length is
// the sine of the angle between the two edges; distances and the parallel
// and perpendicular thresholds are measured against the unit normal.
double vy_Plane::normalLength() const { return normal_.length(); }

double vy_Plane::distanceTo(const vy_Vector &point) const {
  // With base at the origin and normal (0,0,1), the point (3,4,5) projects to 5 along the normal
  // and is 5 away.
  return std::fabs((point - base_) * normal_) / normalLength();
}

double vy_Plane::distanceFromOrigin() const { return std::fabs(cachedDistance()) / normalLength(); }

vy_Vector vy_Plane::pointAt(double a, double b) const { return base_ + a * u_ + b * v_; }

bool vy_Plane::isParallelTo(const vy_Vector &direction) const {
  return std::fabs(normal_ * direction) / normalLength() < kDegenerate;
}

bool vy_Plane::isPerpendicularTo(const vy_Vector &direction) const {
  return (normal_ ^ direction).squaredLength() / normal_.squaredLength() < kDegenerate;
}

bool vy_Plane::isParallelTo(const vy_Plane &other) const {
  const double lengths = normal_.squaredLength() * other.normal_.squaredLength();
  return (normal_ ^ other.normal_).squaredLength() / lengths < kDegenerate;
}

bool vy_Plane::isPerpendicularTo(const vy_Plane &other) const {
  return std::fabs(normal_ * other.normal_) / (normalLength() * other.normalLength()) < kDegenerate;
}

bool vy_Plane::intersectParam(const vy_Vector &p1, const vy_Vector &p2, double &t) const {
  const vy_Vector d = p2 - p1;
  // Checked first so that across is never near zero. Example: normal (0,0,1), base (0,0,2), p1 at
  // the origin and p2 (0,0,4) give across 4 and t = (2 − 0) / 4 = 0.5.
  if (isParallelTo(d)) return false;
  const double across = normal_ * d;
  t = (cachedDistance() - normal_ * p1) / across;
  return true;
}

bool vy_Plane::intersectPoint(const vy_Vector &p1, const vy_Vector &p2, vy_Vector &point) const {
  double t = 0.0;
  if (!intersectParam(p1, p2, t)) return false;
  point = (1.0 - t) * p1 + t * p2;
  return true;
}

bool vy_Plane::intersectAll(const vy_Vector &p1, const vy_Vector &p2, vy_Vector &point,
                            double &t, double &a, double &b) const {
  // d runs from p2 to p1, so p1 − t·d = (1 − t)·p1 + t·p2 equals base + a·u + b·v, and t matches
  // intersectParam's parameter.
  const vy_Vector d = p1 - p2;
  if (isParallelTo(d)) return false;
  // Solve a·u + b·v + t·d = p1 − base through the inverse of [u v d].
  vy_Matrix system;
  system.setCol(0, u_);
  system.setCol(1, v_);
  system.setCol(2, d);
  if (!system.invert()) return false;
  const vy_Vector abt = (system * vy_HVector(p1 - base_, 1.0)).getVector();
  a = abt.x;
  b = abt.y;
  t = abt.z;
  point = (1.0 - t) * p1 + t * p2;
  return true;
}

bool vy_Plane::intersectCoords(const vy_Vector &p1, const vy_Vector &p2, double &a,
                               double &b) const {
  vy_Vector point;
  double t = 0.0;
  return intersectAll(p1, p2, point, t, a, b);
}
