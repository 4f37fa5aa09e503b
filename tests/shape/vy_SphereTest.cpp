/*
 * Tests the tessellated sphere that vy_Sphere builds from a division count and a radius. Positions
 * run from the top pole through 2d - 1 rings of 4d points to the bottom pole, and faces are
 * triangles whose face and vertex normals the build computes. setRadius, setDivide and setScale
 * rebuild or rescale an existing sphere. Division counts below 1 leave the sphere empty.
 */
#include <toolkit/shape/vy_Sphere.h>

#include <support/vy_Near.h>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using vy_test::kPi;
using vy_test::Near;

namespace {

constexpr double kEps = 1e-5;

// Every face winds counter-clockwise seen from outside and every vertex
// normal points away from the centre.
void expectOutward(const vy_Sphere &sphere) {
  // The normals are not normalised, so only the sign of each dot product is checked. The face
  // centroid is left as a sum, which keeps the sign the same.
  for (int f = 0; f < sphere.getFaceSize(); ++f) {
    vy_Vector centroid;
    for (int v : sphere.getFaceData(f)) centroid += sphere.getPosVec(v);
    ASSERT_GT(sphere.getFaceNormal(f) * centroid, 0.0) << "face " << f;
  }
  for (int v = 0; v < sphere.getPosSize(); ++v)
    ASSERT_GT(sphere.getVertexNormal(v) * sphere.getPosVec(v), 0.0) << "vertex " << v;
}

TEST(vy_SphereTest, DemoSphereLayout) {
  vy_Sphere sphere(8, 7.0);
  EXPECT_EQ(sphere.getObjectKind(), VY_KIND_SPHERE);
  // With d = 8 there are 15 rings of 32 points plus two poles: 4 * 8 * 15 + 2 = 482. There are 16
  // * 64 - 8 * 8 = 960 faces.
  EXPECT_EQ(sphere.getPosSize(), 482);
  EXPECT_EQ(sphere.getFaceSize(), 960);
  EXPECT_EQ(sphere.getFaceType(), VY_FACE_TRIANGLES);
  EXPECT_TRUE(Near(sphere.getPosVec(0), vy_Vector(0, 7, 0), kEps));
  EXPECT_TRUE(Near(sphere.getPosVec(481), vy_Vector(0, -7, 0), kEps));
  // Vertex 1 is pi/16 from the top pole on the +x meridian: 7 sin(pi/16) = 1.36563 and 7
  // cos(pi/16) = 6.86550.
  EXPECT_TRUE(Near(sphere.getPosVec(1), vy_Vector(1.36563, 6.86550, 0), kEps));
  // Vertex 225 = 1 + 7 * 32 opens the eighth of 15 rings, which is the equator.
  EXPECT_TRUE(Near(sphere.getPosVec(225), vy_Vector(7, 0, 0), kEps));
  // Second point of the first ring turns from +x towards +z.
  EXPECT_TRUE(Near(sphere.getPosVec(2),
                   vy_Vector(7 * std::sin(kPi / 16) * std::cos(kPi / 16), 7 * std::cos(kPi / 16),
                             7 * std::sin(kPi / 16) * std::sin(kPi / 16)),
                   kEps));
  EXPECT_EQ(sphere.getFaceData(0), (std::vector<int>{0, 2, 1}));
  // Face 31 closes the top cap by joining the last point of the first ring (32) back to its first
  // point (1).
  EXPECT_EQ(sphere.getFaceData(31), (std::vector<int>{0, 1, 32}));
  // Bottom cap starts after the top cap: (bottom, first of last ring, next).
  EXPECT_EQ(sphere.getFaceData(32), (std::vector<int>{481, 449, 450}));
  // Normals are computed by the build.
  EXPECT_EQ(sphere.getFaceNormals().size(), 960u);
  EXPECT_EQ(sphere.getVertexNormals().size(), 482u);
  EXPECT_FALSE(sphere.isPositionMoved());
  expectOutward(sphere);
  for (int v = 0; v < sphere.getPosSize(); ++v)
    EXPECT_NEAR(sphere.getPosVec(v).length(), 7.0, 1e-5);
}

TEST(vy_SphereTest, CountsForEveryDivision) {
  for (int d = 1; d <= 6; ++d) {
    SCOPED_TRACE(d);
    vy_Sphere sphere(d, 2.0);
    // With E = 3F/2 these counts give V - E + F = 2 for every d, as a closed sphere should.
    EXPECT_EQ(sphere.getPosSize(), 4 * d * (2 * d - 1) + 2);
    EXPECT_EQ(sphere.getFaceSize(), 16 * d * d - 8 * d);
    expectOutward(sphere);
    // A closed surface: every edge is shared by two faces, so E = 3F / 2.
    EXPECT_EQ(sphere.getEdgeSize() * 2, sphere.getFaceSize() * 3);
  }
}

TEST(vy_SphereTest, DivisionOneIsAnOctahedron) {
  // With d = 1 there is one ring of four points on the axes between the poles.
  vy_Sphere sphere(1, 3.0);
  ASSERT_EQ(sphere.getPosSize(), 6);
  EXPECT_EQ(sphere.getFaceSize(), 8);
  EXPECT_TRUE(Near(sphere.getPosVec(0), vy_Vector(0, 3, 0), kEps));
  EXPECT_TRUE(Near(sphere.getPosVec(1), vy_Vector(3, 0, 0), kEps));
  EXPECT_TRUE(Near(sphere.getPosVec(2), vy_Vector(0, 0, 3), kEps));
  EXPECT_TRUE(Near(sphere.getPosVec(3), vy_Vector(-3, 0, 0), kEps));
  EXPECT_TRUE(Near(sphere.getPosVec(4), vy_Vector(0, 0, -3), kEps));
  EXPECT_TRUE(Near(sphere.getPosVec(5), vy_Vector(0, -3, 0), kEps));
}

TEST(vy_SphereTest, RadiusAndDivisionAdjusters) {
  vy_Sphere sphere(8, 7.0);
  const vy_Vector before = sphere.getPosVec(100);
  // The radius change is applied as a factor on every position, so vertex 100 ends at exactly
  // twice its old coordinates.
  ASSERT_TRUE(sphere.setRadius(14.0));
  for (int v = 0; v < sphere.getPosSize(); ++v)
    EXPECT_NEAR(sphere.getPosVec(v).length(), 14.0, 1e-4);
  EXPECT_TRUE(Near(sphere.getPosVec(100), vy_Vector(before.x * 2, before.y * 2, before.z * 2), 1e-4));
  EXPECT_TRUE(sphere.isPositionMoved());
  // The sphere is rebuilt with the current radius 14: 4 * 4 * 7 + 2 = 114 positions.
  ASSERT_TRUE(sphere.setDivide(4));
  EXPECT_EQ(sphere.getPosSize(), 4 * 4 * 7 + 2);
  EXPECT_TRUE(Near(sphere.getPosVec(0), vy_Vector(0, 14, 0), kEps));
  ASSERT_TRUE(sphere.setScale(0.5));
  EXPECT_TRUE(Near(sphere.getPosVec(0), vy_Vector(0, 7, 0), kEps));
}

TEST(vy_SphereTest, RefusedDivisionsAndFlatTop) {
  // Division 0 or a negative one builds nothing, leaves the face type undefined and makes
  // setRadius fail.
  vy_Sphere empty(0, 5.0);
  EXPECT_EQ(empty.getPosSize(), 0);
  EXPECT_EQ(empty.getFaceType(), VY_FACE_UNDEFINED);
  EXPECT_FALSE(empty.setRadius(2.0));
  vy_Sphere negative(-3, 5.0);
  EXPECT_EQ(negative.getPosSize(), 0);

  vy_Sphere sphere(2, 5.0);
  // A refused division leaves the existing 26-point sphere as it was.
  EXPECT_FALSE(sphere.setDivide(0));
  EXPECT_EQ(sphere.getPosSize(), 26);
  // Once the top vertex sits at y = 0 no radius factor exists.
  sphere.moveVPosition(0, vy_Vector(1, 0, 0));
  // The factor is taken from the top vertex's y, so a y of 0, whether from a move or from radius
  // 0, makes setRadius fail and leaves the positions unchanged.
  EXPECT_FALSE(sphere.setRadius(3.0));
  EXPECT_TRUE(Near(sphere.getPosVec(0), vy_Vector(1, 0, 0), kEps));
  vy_Sphere point(2, 0.0);
  EXPECT_FALSE(point.setRadius(3.0));
}

}  // namespace
