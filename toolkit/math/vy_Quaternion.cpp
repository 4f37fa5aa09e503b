#include <toolkit/math/vy_Quaternion.h>

#include <toolkit/render/vy_Report.h>

#include <algorithm>
#include <cmath>

namespace {

// Below this a direction component counts as zero when choosing a head angle.
constexpr double kDirectionTolerance = 1e-8;

const vy_Vector kAxisX(1.0, 0.0, 0.0);
const vy_Vector kAxisY(0.0, 1.0, 0.0);
const vy_Vector kAxisZ(0.0, 0.0, 1.0);

vy_Quaternion rotation(double theta, const vy_Vector &axis) {
  vy_Quaternion q;
  q.setRotation(theta, axis);
  return q;
}

}  // namespace

vy_Quaternion &vy_Quaternion::setRotation(double theta, const vy_Vector &axis) {
  const double len = axis.length();
  if (len < kTolerance) return *this;
  s = std::cos(theta / 2.0);
  v = axis * (std::sin(theta / 2.0) / len);
  return *this;
}

double vy_Quaternion::length() const { return std::sqrt(squaredLength()); }

bool vy_Quaternion::normalize() {
  const double n = squaredLength();
  if (n < kTolerance) return false;
  *this /= std::sqrt(n);
  return true;
}

bool vy_Quaternion::invert() {
  const double n = squaredLength();
  if (n < kTolerance) return false;
  s /= n;
  v = -v / n;
  return true;
}

vy_Quaternion vy_Quaternion::getInverse() const {
  vy_Quaternion inverse(*this);
  inverse.invert();
  return inverse;
}

vy_Quaternion &vy_Quaternion::operator*=(const vy_Quaternion &q) { return *this = *this * q; }

vy_Quaternion &vy_Quaternion::setEuler(double h, double p, double b) {
  return *this = rotation(-h, kAxisY) * rotation(p, kAxisX) * rotation(-b, kAxisZ);
}

vy_Angle vy_Quaternion::getEuler() const {
  vy_Quaternion unit(*this);
  unit.normalize();
  return VectorsToAngle(unit * vy_Vector(0.0, 0.0, -1.0), unit * vy_Vector(0.0, 1.0, 0.0));
}

vy_Matrix vy_Quaternion::getMatrix() const {
  vy_Quaternion unit(*this);
  unit.normalize();
  vy_Matrix matrix;
  matrix.setEuler(unit.getEuler());
  return matrix;
}

vy_Quaternion operator*(const vy_Quaternion &a, const vy_Quaternion &b) {
  return vy_Quaternion(a.s * b.s - a.v * b.v, a.s * b.v + b.s * a.v + (a.v ^ b.v));
}

vy_Vector operator*(const vy_Quaternion &q, const vy_Vector &p) {
  return (q.s * q.s - q.v * q.v) * p + (2.0 * q.s) * (q.v ^ p) + (2.0 * (q.v * p)) * q.v;
}

bool operator==(const vy_Quaternion &a, const vy_Quaternion &b) {
  return std::fabs(a.s - b.s) < vy_Quaternion::kTolerance && a.v == b.v;
}

vy_Quaternion vy_InterpolateLinear(const vy_Quaternion &q1, const vy_Quaternion &q2, double t) {
  vy_Quaternion q = (1.0 - t) * q1 + t * q2;
  q.normalize();
  return q;
}

vy_Quaternion vy_InterpolateSpherical(const vy_Quaternion &q1, const vy_Quaternion &q2, double t) {
  if (q1 == q2 || q1 == -q2) return q1;
  // q2 and -q2 are the same rotation; take the one on q1's side for the short arc.
  const vy_Quaternion target = vy_Dot(q1, q2) >= 0.0 ? q2 : -q2;
  vy_Quaternion a(q1), b(target);
  a.normalize();
  b.normalize();
  const double theta = std::acos(std::clamp(vy_Dot(a, b), -1.0, 1.0));
  const double sinTheta = std::sin(theta);
  // Parallel ends: blend linearly toward the sign-adjusted end, since blending
  // toward an opposite-signed q2 would pass through the zero quaternion.
  if (std::fabs(sinTheta) < vy_Quaternion::kTolerance) return vy_InterpolateLinear(q1, target, t);
  return (std::sin((1.0 - t) * theta) / sinTheta) * a + (std::sin(t * theta) / sinTheta) * b;
}

vy_Angle VectorToHeadPitch(const vy_Vector &direction) {
  vy_Vector d(direction);
  if (!d.normalize()) {
    vy_ReportError("vy_Quaternion", "VectorToHeadPitch", 1, "Zero Vector Error.");
    return vy_Angle();
  }
  // Rounding can push a unit component just past 1, outside asin's domain.
  const double pitch = std::asin(std::clamp(d.y, -1.0, 1.0));
  const double head = vy_AngleFromAxis(d.x, -d.z, kDirectionTolerance);
  return vy_Angle(head, pitch, 0.0);
}

vy_Angle VectorsToAngle(const vy_Vector &direction, const vy_Vector &up) {
  vy_Angle angle = VectorToHeadPitch(direction);
  // Undo head, then pitch: what remains of the up vector is the bank alone.
  const vy_Vector rest = (rotation(-angle.p, kAxisX) * rotation(angle.h, kAxisY)) * up;
  angle.b = vy_AngleFromAxis(rest.x, rest.y, vy_Quaternion::kTolerance);
  return angle;
}
