#include <toolkit/scene/vy_SphereBoundary.h>

#include <cmath>

namespace {

// Relative motions shorter than this count as no motion.
constexpr double kNoMotion = 1e-8;

struct RelativeMotion {
  vy_Vector start;  // other start minus this start
  vy_Vector drift;  // change of the relative position over the motion
  double reach;     // sum of the radii
};

RelativeMotion relativeMotion(const vy_SphereBoundary &a, const vy_SphereBoundary &b) {
  const vy_Vector d = b.getStartPos() - a.getStartPos();
  const vy_Vector v = (b.getEndPos() - a.getEndPos()) - d;
  return {d, v, a.getRadius() + b.getRadius()};
}

}  // namespace

void vy_SphereBoundary::setRadius(double r) { radius = r < -1e-8 ? 0.0 : r; }

bool vy_SphereBoundary::isIntersecting(const vy_SphereBoundary &other) const {
  const double reach = radius + other.radius;
  return (startPos - other.startPos).squaredLength() <= reach * reach;
}

bool vy_SphereBoundary::isColliding(const vy_SphereBoundary &other) const {
  if (isIntersecting(other)) return true;
  const RelativeMotion m = relativeMotion(*this, other);
  const double vv = m.drift.squaredLength();
  if (vv < kNoMotion) return false;
  const double dv = m.start * m.drift;
  return m.reach * m.reach >= m.start.squaredLength() - dv * dv / vv;
}

double vy_SphereBoundary::getCollisionTime(const vy_SphereBoundary &other) const {
  const RelativeMotion m = relativeMotion(*this, other);
  const double vv = m.drift.squaredLength();
  if (vv < kNoMotion) return 0.0;
  const double dv = m.start * m.drift;
  const double discriminant = dv * dv - (m.start.squaredLength() - m.reach * m.reach) * vv;
  // Spheres whose paths never come close enough have no contact time.
  if (discriminant < 0.0) return 0.0;
  return (-dv - std::sqrt(discriminant)) / vv;
}
