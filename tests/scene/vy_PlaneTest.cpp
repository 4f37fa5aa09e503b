/*
 * Checks vy_Plane, which holds a base point, two in-plane unit axes u and v, a normal equal to u ×
 * v, and a cached distance from the origin. The three setters build this frame from a normal, from
 * three points or from two axes, and each one refuses degenerate input and keeps the previous
 * plane. The remaining tests cover point distances, the crossing of a line through two points (as
 * a parameter t, a point, and plane coordinates a and b), and parallel and perpendicular checks
 * whose results must not depend on the length of the stored normal.
 */
#include <toolkit/scene/vy_Plane.h>

#include <support/vy_Near.h>

#include <cmath>

using vy_test::kTol;
using vy_test::Near;

namespace {

TEST(PlaneTest, DefaultIsTheXYPlane) {
  vy_Plane p;
  EXPECT_EQ(p.getObjectKind(), VY_KIND_PLANE);
  EXPECT_TRUE(Near(p.getBase(), vy_Vector(0, 0, 0)));
  EXPECT_TRUE(Near(p.getUAxis(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(p.getVAxis(), vy_Vector(0, 1, 0)));
  EXPECT_TRUE(Near(p.getNormal(), vy_Vector(0, 0, 1)));
  // The distance is unsigned: the point lies 7 below the plane and reads 7.
  EXPECT_EQ(p.distanceTo(vy_Vector(3, 4, -7)), 7.0);
  EXPECT_EQ(p.distanceFromOrigin(), 0.0);
}

TEST(PlaneTest, FromNormalAlongZ) {
  vy_Plane p;
  // The normal (0,0,5) is stored normalised.
  ASSERT_TRUE(p.setFromNormal(vy_Vector(0, 0, 0), vy_Vector(0, 0, 5)));
  EXPECT_TRUE(Near(p.getNormal(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(Near(p.getUAxis(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(p.getVAxis(), vy_Vector(0, 1, 0)));
  ASSERT_TRUE(p.setFromNormal(vy_Vector(0, 0, 2), vy_Vector(0, 0, -5)));
  EXPECT_TRUE(Near(p.getNormal(), vy_Vector(0, 0, -1)));
  EXPECT_TRUE(Near(p.getUAxis(), vy_Vector(1, 0, 0)));
  // Flipping the normal flips v, so that u × v = (1,0,0) × (0,-1,0) still equals n = (0,0,-1).
  EXPECT_TRUE(Near(p.getVAxis(), vy_Vector(0, -1, 0)));
  // n · base is -2 here, yet the distance from the origin reads 2.
  EXPECT_EQ(p.distanceFromOrigin(), 2.0);
}

TEST(PlaneTest, FromGeneralNormalGivesAnOrthonormalFrame) {
  vy_Plane p;
  ASSERT_TRUE(p.setFromNormal(vy_Vector(1, 2, 3), vy_Vector(2, 0, 0)));
  const vy_Vector n = p.getNormal(), u = p.getUAxis(), v = p.getVAxis();
  EXPECT_TRUE(Near(n, vy_Vector(1, 0, 0)));
  EXPECT_NEAR(u.length(), 1.0, kTol);
  EXPECT_NEAR(v.length(), 1.0, kTol);
  EXPECT_NEAR(u * n, 0.0, kTol);
  EXPECT_NEAR(v * n, 0.0, kTol);
  EXPECT_NEAR(u * v, 0.0, kTol);
  // With normal (1,0,0) through (1,2,3), the distance from the origin is 1, and the point (-4,0,0)
  // lies |-4 - 1| = 5 away.
  EXPECT_EQ(p.distanceFromOrigin(), 1.0);
  EXPECT_EQ(p.distanceTo(vy_Vector(-4, 0, 0)), 5.0);
}

TEST(PlaneTest, RefusedSettersKeepThePlane) {
  vy_Plane p;
  ASSERT_TRUE(p.setFromNormal(vy_Vector(0, 0, 4), vy_Vector(0, 1, 1)));
  const vy_Vector base = p.getBase(), n = p.getNormal();
  // The refusals are a zero normal, three collinear points, and two parallel axes.
  EXPECT_FALSE(p.setFromNormal(vy_Vector(1, 1, 1), vy_Vector(0, 0, 0)));
  EXPECT_FALSE(p.setFromPoints(vy_Vector(0, 0, 0), vy_Vector(1, 1, 1), vy_Vector(3, 3, 3)));
  EXPECT_FALSE(p.setFromAxes(vy_Vector(9, 9, 9), vy_Vector(1, 0, 0), vy_Vector(-2, 0, 0)));
  EXPECT_TRUE(Near(p.getBase(), base));
  EXPECT_TRUE(Near(p.getNormal(), n));
}

TEST(PlaneTest, FromPointsKeepsTheEdgeDirections) {
  vy_Plane p;
  // Edges at 45 degrees: the normal is not renormalised (length sin 45°).
  ASSERT_TRUE(p.setFromPoints(vy_Vector(0, 0, 1), vy_Vector(2, 0, 1), vy_Vector(3, 3, 1)));
  EXPECT_TRUE(Near(p.getBase(), vy_Vector(0, 0, 1)));
  // u = (2,0,0) normalised; v = (3,3,0) normalised, left at 45° and not made perpendicular; n = u
  // × v = (0,0,√0.5).
  EXPECT_TRUE(Near(p.getUAxis(), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Near(p.getVAxis(), vy_Vector(std::sqrt(0.5), std::sqrt(0.5), 0)));
  EXPECT_TRUE(Near(p.getNormal(), vy_Vector(0, 0, std::sqrt(0.5))));
}

TEST(PlaneTest, DistancesFromPointsAreTrueDistancesForSkewedEdges) {
  vy_Plane p;
  // Edges at 45 degrees: the stored normal has length sin 45°.
  ASSERT_TRUE(p.setFromPoints(vy_Vector(0, 0, 2), vy_Vector(1, 0, 2), vy_Vector(1, 1, 2)));
  // The point (5,5,12) reads 10, its true height above z = 2, even though the stored normal is
  // √0.5 long.
  EXPECT_NEAR(p.distanceTo(vy_Vector(5, 5, 12)), 10.0, kTol);
  EXPECT_NEAR(p.distanceFromOrigin(), 2.0, kTol);
  vy_Vector point;
  ASSERT_TRUE(p.intersectPoint(vy_Vector(3, 4, 10), vy_Vector(3, 4, -10), point));
  EXPECT_TRUE(Near(point, vy_Vector(3, 4, 2)));
}

TEST(PlaneTest, ThresholdsOfANarrowPlaneUseTheUnitNormal) {
  // Edges 0.001 radians apart: the stored normal is about 0.001 long.
  vy_Plane thin;
  // Points at (1,0) and (1,0.001) from the base make u and v almost parallel, so u × v is about
  // (0,0,0.001).
  ASSERT_TRUE(thin.setFromPoints(vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 0.001, 0)));
  // A short step along the normal crosses the plane...
  EXPECT_FALSE(thin.isParallelTo(vy_Vector(0, 0, 5e-6)));
  double t = 0.0;
  // A step of 1e-5 along the normal is still found as a crossing.
  EXPECT_TRUE(thin.intersectParam(vy_Vector(0, 0, 5e-6), vy_Vector(0, 0, 1e-5), t));
  // ...and an in-plane direction is not along the normal.
  EXPECT_FALSE(thin.isPerpendicularTo(vy_Vector(0.05, 0, 0)));
  // Perpendicular means along the normal: (0,0,3) passes, the in-plane (0.05,0,0) above does not.
  EXPECT_TRUE(thin.isPerpendicularTo(vy_Vector(0, 0, 3)));
  vy_Plane thinUpright;
  // u = (0,0,1) and v ≈ (0.001,0,1), so the normal points along y, at a right angle to thin's z
  // normal.
  ASSERT_TRUE(thinUpright.setFromPoints(vy_Vector(0, 0, 0), vy_Vector(0, 0, 1), vy_Vector(0.001, 0, 1)));
  EXPECT_FALSE(thin.isParallelTo(thinUpright));
  EXPECT_TRUE(thin.isPerpendicularTo(thinUpright));
}

TEST(PlaneTest, FromAxesMakesVPerpendicular) {
  vy_Plane p;
  // u = (0,3,0) is normalised; v = (0,1,1) loses its part along u and becomes (0,0,1); n = u × v =
  // (1,0,0).
  ASSERT_TRUE(p.setFromAxes(vy_Vector(0, 0, 0), vy_Vector(0, 3, 0), vy_Vector(0, 1, 1)));
  EXPECT_TRUE(Near(p.getUAxis(), vy_Vector(0, 1, 0)));
  EXPECT_TRUE(Near(p.getVAxis(), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(Near(p.getNormal(), vy_Vector(1, 0, 0)));
  // pointAt gives base + a·u + b·v, so (2,3) gives (0,2,3).
  EXPECT_TRUE(Near(p.pointAt(2, 3), vy_Vector(0, 2, 3)));
}

TEST(PlaneTest, LineCrossing) {
  vy_Plane p;
  vy_Vector point;
  double t = -1.0;
  ASSERT_TRUE(p.intersectParam(vy_Vector(1, 2, 5), vy_Vector(1, 2, -5), t));
  // The segment from z 5 to z -5 crosses z 0 halfway, so t = 0.5.
  EXPECT_NEAR(t, 0.5, kTol);
  ASSERT_TRUE(p.intersectPoint(vy_Vector(1, 2, 5), vy_Vector(1, 2, -5), point));
  EXPECT_TRUE(Near(point, vy_Vector(1, 2, 0)));
  // Outside the segment: t is not limited.
  ASSERT_TRUE(p.intersectParam(vy_Vector(0, 0, 1), vy_Vector(0, 0, 2), t));
  // Going from z 1 to z 2, the plane z 0 lies one segment length behind the start, so t = -1.
  EXPECT_NEAR(t, -1.0, kTol);
  // A segment lying at constant z 1 is parallel to the plane, and both calls return false.
  EXPECT_FALSE(p.intersectParam(vy_Vector(0, 0, 1), vy_Vector(1, 0, 1), t));
  EXPECT_FALSE(p.intersectPoint(vy_Vector(0, 0, 1), vy_Vector(1, 0, 1), point));
}

TEST(PlaneTest, CrossingInPlaneCoordinates) {
  vy_Plane p;
  ASSERT_TRUE(p.setFromAxes(vy_Vector(1, 1, 2), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)));
  vy_Vector point;
  double t = 0, a = 0, b = 0;
  ASSERT_TRUE(p.intersectAll(vy_Vector(4, 6, 4), vy_Vector(4, 6, 0), point, t, a, b));
  EXPECT_TRUE(Near(point, vy_Vector(4, 6, 2)));
  EXPECT_NEAR(t, 0.5, kTol);
  // Relative to base (1,1,2), the hit (4,6,2) lies 3 along u and 5 along v.
  EXPECT_NEAR(a, 3.0, kTol);
  EXPECT_NEAR(b, 5.0, kTol);
  EXPECT_TRUE(Near(p.pointAt(a, b), point));
  a = b = 0;
  ASSERT_TRUE(p.intersectCoords(vy_Vector(0, 0, 3), vy_Vector(0, 0, 1), a, b));
  // The vertical line through x 0, y 0 meets the plane 1 before the base on each axis.
  EXPECT_NEAR(a, -1.0, kTol);
  EXPECT_NEAR(b, -1.0, kTol);
  EXPECT_FALSE(p.intersectCoords(vy_Vector(0, 0, 3), vy_Vector(5, 0, 3), a, b));
}

TEST(PlaneTest, CrossingOnASkewedPlane) {
  vy_Plane p;
  // The plane x = 1 with u = (0,1,0) and v = (0,1,1)/√2, which are not perpendicular.
  ASSERT_TRUE(p.setFromPoints(vy_Vector(1, 0, 0), vy_Vector(1, 2, 0), vy_Vector(1, 1, 1)));
  vy_Vector point;
  double t = 0, a = 0, b = 0;
  ASSERT_TRUE(p.intersectAll(vy_Vector(-1, 0.5, 0.25), vy_Vector(3, 0.5, 0.25), point, t, a, b));
  EXPECT_TRUE(Near(point, vy_Vector(1, 0.5, 0.25)));
  EXPECT_NEAR(t, 0.5, kTol);
  // a and b are solved in the skewed u,v basis, so pointAt(a,b) still gives back the hit point.
  EXPECT_TRUE(Near(p.pointAt(a, b), point));
  vy_Vector viaParam;
  ASSERT_TRUE(p.intersectPoint(vy_Vector(-1, 0.5, 0.25), vy_Vector(3, 0.5, 0.25), viaParam));
  EXPECT_TRUE(Near(viaParam, point));
}

TEST(PlaneTest, ParallelAndPerpendicularTests) {
  vy_Plane xy;
  vy_Plane yz;
  vy_Plane shifted;
  ASSERT_TRUE(yz.setFromNormal(vy_Vector(0, 0, 0), vy_Vector(1, 0, 0)));
  ASSERT_TRUE(shifted.setFromNormal(vy_Vector(0, 0, 7), vy_Vector(0, 0, -1)));
  // A vector that lies in the plane counts as parallel to it.
  EXPECT_TRUE(xy.isParallelTo(vy_Vector(1, 1, 0)));
  EXPECT_FALSE(xy.isParallelTo(vy_Vector(0, 0, 1)));
  EXPECT_TRUE(xy.isPerpendicularTo(vy_Vector(0, 0, -3)));
  EXPECT_FALSE(xy.isPerpendicularTo(vy_Vector(1, 0, 1)));
  // Planes with opposite normals and different offsets are parallel, and so not perpendicular.
  EXPECT_TRUE(xy.isParallelTo(shifted));
  EXPECT_FALSE(xy.isParallelTo(yz));
  EXPECT_TRUE(xy.isPerpendicularTo(yz));
  EXPECT_FALSE(xy.isPerpendicularTo(shifted));
}

TEST(PlaneTest, CachedDistanceFollowsTheSetters) {
  vy_Plane p;
  EXPECT_EQ(p.distanceFromOrigin(), 0.0);
  // Each setter updates the cached distance, and intersectPoint then finds y = 3 from it.
  ASSERT_TRUE(p.setFromNormal(vy_Vector(0, 3, 0), vy_Vector(0, 1, 0)));
  EXPECT_NEAR(p.distanceFromOrigin(), 3.0, kTol);
  vy_Vector point;
  ASSERT_TRUE(p.intersectPoint(vy_Vector(0, 10, 0), vy_Vector(0, -10, 0), point));
  EXPECT_TRUE(Near(point, vy_Vector(0, 3, 0)));
  // Points on z = -2 give a distance of 2.
  ASSERT_TRUE(p.setFromPoints(vy_Vector(0, 0, -2), vy_Vector(1, 0, -2), vy_Vector(0, 1, -2)));
  EXPECT_NEAR(p.distanceFromOrigin(), 2.0, kTol);
}

}  // namespace
