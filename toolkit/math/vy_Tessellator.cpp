#include <toolkit/math/vy_Tessellator.h>

#include <algorithm>
#include <cmath>

namespace {

// Share of the polygon's extent below which distances count as zero.
constexpr double kRelativeTolerance = 1e-10;

double distance(double ax, double ay, double bx, double by) {
  return std::hypot(bx - ax, by - ay);
}

}  // namespace

bool vy_Tessellator::polygonNormal(const vy_Vector *points, int count, vy_Vector *normal) {
  if (points == nullptr || count < 3) return false;
  // Relative to the first corner: the sum does not change, and positions
  // far from the origin keep their precision.
  const vy_Vector &origin = points[0];
  vy_Vector sum;
  for (int i = 1; i + 1 < count; ++i) {
    sum += (points[i] - origin) ^ (points[i + 1] - origin);
  }
  if (!(sum.squaredLength() >= kNormalTolerance)) return false;  // also rejects NaN
  sum.normalize();
  *normal = sum;
  return true;
}

void vy_Tessellator::projectToPlane(const vy_Vector *points, int count, const vy_Vector &normal) {
  // (u, v, normal) is a right-handed frame, so a polygon running
  // counter-clockwise around normal runs counter-clockwise in (u, v).
  const double ax = std::fabs(normal.x);
  const double ay = std::fabs(normal.y);
  const double az = std::fabs(normal.z);
  vy_Vector axis(1, 0, 0);
  if (ay <= ax && ay <= az) {
    axis.set(0, 1, 0);
  } else if (az <= ax && az <= ay) {
    axis.set(0, 0, 1);
  }
  vy_Vector u = normal ^ axis;
  u.normalize();
  const vy_Vector v = normal ^ u;

  plane_.resize(count);
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < count; ++i) {
    const vy_Vector d = points[i] - points[0];
    plane_[i] = {d * u, d * v};
    minX = std::min(minX, plane_[i].x);
    maxX = std::max(maxX, plane_[i].x);
    minY = std::min(minY, plane_[i].y);
    maxY = std::max(maxY, plane_[i].y);
  }
  tolerance_ = kRelativeTolerance * std::max(maxX - minX, maxY - minY);
}

void vy_Tessellator::linkRing(int count) {
  next_.resize(count);
  prev_.resize(count);
  for (int i = 0; i < count; ++i) {
    next_[i] = (i + 1) % count;
    prev_[i] = (i + count - 1) % count;
  }
  remaining_ = count;
}

void vy_Tessellator::unlink(int corner) {
  next_[prev_[corner]] = next_[corner];
  prev_[next_[corner]] = prev_[corner];
  --remaining_;
}

double vy_Tessellator::orient(int a, int b, int c) const {
  const Point2 &pa = plane_[a];
  const Point2 &pb = plane_[b];
  const Point2 &pc = plane_[c];
  return (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
}

// A corner thinner than the tolerance (a repeated point, a point on a
// straight run, the tip of a spike) encloses no area: leaving it out of the
// remaining polygon changes neither its area nor its inside.
bool vy_Tessellator::isDegenerateCorner(int p, int e, int q) const {
  const Point2 &pp = plane_[p];
  const Point2 &pe = plane_[e];
  const Point2 &pq = plane_[q];
  const double longest = std::max({distance(pp.x, pp.y, pe.x, pe.y),
                                   distance(pe.x, pe.y, pq.x, pq.y),
                                   distance(pq.x, pq.y, pp.x, pp.y)});
  if (longest <= tolerance_) return true;
  // Twice the area over the longest side is the triangle's smallest height.
  return std::fabs(orient(p, e, q)) <= tolerance_ * longest;
}

// Whether any part of segment ab lies inside the triangle shrunk by the
// tolerance: the segment is clipped against the three sides in turn.
bool vy_Tessellator::entersTriangle(const Point2 &a, const Point2 &b, const Point2 corners[3],
                                    const double sideLengths[3]) const {
  double t0 = 0.0;
  double t1 = 1.0;
  for (int k = 0; k < 3; ++k) {
    const Point2 &s = corners[k];
    const Point2 &t = corners[(k + 1) % 3];
    // Signed distances from the side's line, positive inside.
    const double da =
        ((t.x - s.x) * (a.y - s.y) - (t.y - s.y) * (a.x - s.x)) / sideLengths[k];
    const double db =
        ((t.x - s.x) * (b.y - s.y) - (t.y - s.y) * (b.x - s.x)) / sideLengths[k];
    if (da < tolerance_ && db < tolerance_) return false;
    if (da >= tolerance_ && db >= tolerance_) continue;
    // The segment crosses the shrunk side's line at parameter tc.
    const double tc = (tolerance_ - da) / (db - da);
    if (db > da) {
      t0 = std::max(t0, tc);
    } else {
      t1 = std::min(t1, tc);
    }
    if (t0 > t1) return false;
  }
  return true;
}

// The corner e cut off along the diagonal pq leaves a valid triangle when no
// edge of the remaining polygon reaches inside it. Testing edges rather than
// corners also catches outlines that touch themselves, where a corner lies
// on one of the triangle's corners and its edges run inward.
bool vy_Tessellator::isEar(int p, int e, int q) const {
  const Point2 corners[3] = {plane_[p], plane_[e], plane_[q]};
  const double sideLengths[3] = {
      distance(corners[0].x, corners[0].y, corners[1].x, corners[1].y),
      distance(corners[1].x, corners[1].y, corners[2].x, corners[2].y),
      distance(corners[2].x, corners[2].y, corners[0].x, corners[0].y)};
  const double minX = std::min({corners[0].x, corners[1].x, corners[2].x});
  const double maxX = std::max({corners[0].x, corners[1].x, corners[2].x});
  const double minY = std::min({corners[0].y, corners[1].y, corners[2].y});
  const double maxY = std::max({corners[0].y, corners[1].y, corners[2].y});
  // Every edge but pe and eq: from q around to p.
  for (int a = q; a != p; a = next_[a]) {
    const Point2 &pa = plane_[a];
    const Point2 &pb = plane_[next_[a]];
    if (std::max(pa.x, pb.x) <= minX || std::min(pa.x, pb.x) >= maxX ||
        std::max(pa.y, pb.y) <= minY || std::min(pa.y, pb.y) >= maxY) {
      continue;
    }
    if (entersTriangle(pa, pb, corners, sideLengths)) return false;
  }
  return true;
}

vy_TessellateResult vy_Tessellator::tessellate(const vy_Vector *points, int count,
                                               const vy_Vector &normal,
                                               std::vector<int> *triangles) {
  triangles->clear();
  if (points == nullptr || count < 3) return VY_TESSELLATE_TOO_FEW;
  vy_Vector unit = normal;
  if (!unit.normalize()) return VY_TESSELLATE_NO_NORMAL;

  projectToPlane(points, count, unit);
  linkRing(count);
  triangles->reserve(3 * (count - 2));

  auto emit = [triangles](int p, int e, int q) {
    triangles->push_back(p);
    triangles->push_back(e);
    triangles->push_back(q);
  };
  int e = 0;
  int failures = 0;
  while (remaining_ > 3) {
    const int p = prev_[e];
    const int q = next_[e];
    if (isDegenerateCorner(p, e, q)) {
      unlink(e);
      failures = 0;
    } else if (orient(p, e, q) > 0 && isEar(p, e, q)) {
      emit(p, e, q);
      unlink(e);
      failures = 0;
    } else if (++failures >= remaining_) {
      triangles->clear();
      return VY_TESSELLATE_NO_EAR;
    }
    e = q;
  }
  const int p = prev_[e];
  const int q = next_[e];
  if (isDegenerateCorner(p, e, q)) return VY_TESSELLATE_OK;
  if (orient(p, e, q) < 0) {
    // What is left runs clockwise: the outline crossed itself.
    triangles->clear();
    return VY_TESSELLATE_NO_EAR;
  }
  emit(p, e, q);
  return VY_TESSELLATE_OK;
}
