/*
 * Tests vy_SphereBoundary: radius clamping, the static overlap of start spheres, and the swept
 * collision of two spheres that each move in a straight line from start to end position. Collision
 * is judged along the whole infinite line of relative motion, so contact times may fall outside 0
 * to 1. getCollisionTime returns 0.0 when the spheres never touch or have no relative motion.
 */
#include <toolkit/scene/vy_SphereBoundary.h>

#include <support/vy_Near.h>

#include <cmath>

using vy_test::kTol;
using vy_test::Near;

namespace {

vy_SphereBoundary sphere(double r, const vy_Vector &start, const vy_Vector &end) {
  vy_SphereBoundary s;
  s.setRadius(r);
  s.setStartPos(start);
  s.setEndPos(end);
  return s;
}

TEST(SphereBoundaryTest, StartsEmpty) {
  vy_SphereBoundary s;
  EXPECT_EQ(s.getRadius(), 0.0);
  EXPECT_TRUE(Near(s.getStartPos(), vy_Vector(0, 0, 0)));
  EXPECT_TRUE(Near(s.getEndPos(), vy_Vector(0, 0, 0)));
}

TEST(SphereBoundaryTest, ClearlyNegativeRadiusBecomesZero) {
  vy_SphereBoundary s;
  // Only a clearly negative radius is clamped: -1e-9 is kept, while -1.0 becomes 0.
  s.setRadius(-1e-9);
  EXPECT_EQ(s.getRadius(), -1e-9);
  s.setRadius(-1.0);
  EXPECT_EQ(s.getRadius(), 0.0);
  s.setRadius(2.5);
  EXPECT_EQ(s.getRadius(), 2.5);
}

TEST(SphereBoundaryTest, TouchingStartSpheresIntersect) {
  const auto a = sphere(1.0, vy_Vector(0, 0, 0), vy_Vector(50, 0, 0));
  // Touching counts: centres 2 apart with radii summing to 2 intersect, while centres 2.0001 apart
  // do not. Only start positions matter, since the end positions here would overlap.
  EXPECT_TRUE(a.isIntersecting(sphere(1.0, vy_Vector(2, 0, 0), vy_Vector(2, 0, 0))));
  EXPECT_FALSE(a.isIntersecting(sphere(1.0, vy_Vector(2.0001, 0, 0), vy_Vector(0, 0, 0))));
}

TEST(SphereBoundaryTest, HeadOnMotionCollidesAtFirstContact) {
  // a stands still, b comes from x = 10 to x = 0: contact when b is at 2.
  const auto a = sphere(1.0, vy_Vector(0, 0, 0), vy_Vector(0, 0, 0));
  const auto b = sphere(1.0, vy_Vector(10, 0, 0), vy_Vector(0, 0, 0));
  EXPECT_TRUE(a.isColliding(b));
  // The relative motion covers 10 units and contact comes at distance 2, after 8 of them, so t = 8
  // / 10 = 0.8 seen from either sphere.
  EXPECT_NEAR(a.getCollisionTime(b), 0.8, kTol);
  EXPECT_NEAR(b.getCollisionTime(a), 0.8, kTol);
}

TEST(SphereBoundaryTest, PassingWideOfEachOtherDoesNotCollide) {
  const auto a = sphere(1.0, vy_Vector(0, 0, 0), vy_Vector(0, 0, 0));
  // b travels along y = 3, so the centres come no closer than 3, which exceeds the radii sum of 2.
  const auto b = sphere(1.0, vy_Vector(10, 3, 0), vy_Vector(0, 3, 0));
  EXPECT_FALSE(a.isColliding(b));
  // No contact: a neutral time, not a NaN from a negative root.
  EXPECT_EQ(a.getCollisionTime(b), 0.0);
}

TEST(SphereBoundaryTest, TheWholeLineOfMotionCounts) {
  // b moves away from a; the line extended backwards passes through a.
  const auto a = sphere(1.0, vy_Vector(0, 0, 0), vy_Vector(0, 0, 0));
  const auto b = sphere(1.0, vy_Vector(10, 0, 0), vy_Vector(20, 0, 0));
  EXPECT_TRUE(a.isColliding(b));
  // From 10 + 10t = ±2 the line reaches contact at t = -1.2 and at t = -0.8. The earlier root is
  // returned, as in the head-on case where 0.8 comes before 1.2.
  EXPECT_NEAR(a.getCollisionTime(b), -1.2, kTol);
}

TEST(SphereBoundaryTest, NoRelativeMotionMeansNoCollision) {
  // Both spheres move by +5 in x, so the relative velocity is zero and they stay 10 apart.
  const auto a = sphere(1.0, vy_Vector(0, 0, 0), vy_Vector(5, 0, 0));
  const auto b = sphere(1.0, vy_Vector(10, 0, 0), vy_Vector(15, 0, 0));
  EXPECT_FALSE(a.isColliding(b));
  EXPECT_EQ(a.getCollisionTime(b), 0.0);
  // Overlapping start spheres collide whatever the motion.
  const auto c = sphere(6.0, vy_Vector(0, 0, 0), vy_Vector(0, 0, 0));
  // c stands still while b moves, so the relative motion is no longer zero, and the line x = 10 +
  // 5t, extended backwards, comes within 7 of c.
  EXPECT_TRUE(c.isColliding(b));
}

}  // namespace
