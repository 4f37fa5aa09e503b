/*
 * Tests a box shape built from three edge lengths. It holds eight corners at plus or minus half of
 * each length about the origin and six quad faces, whose normals appear only after
 * updateFaceNormals. The size and scale setters rewrite those corners in place. Once the object is
 * rebuilt as another shape through makeCircle, they all return false and leave its positions
 * alone.
 */
#include <toolkit/shape/vy_Block.h>

#include <support/vy_Near.h>

#include <gtest/gtest.h>

#include <vector>

using vy_test::Near;

namespace {

constexpr double kEps = 1e-6;

TEST(vy_BlockTest, DemoBlockLayout) {
  vy_Block block(100, 10, 1);
  EXPECT_EQ(block.getObjectKind(), VY_KIND_BLOCK);
  EXPECT_EQ(block.getPosSize(), 8);
  EXPECT_EQ(block.getFaceSize(), 6);
  EXPECT_EQ(block.getFaceType(), VY_FACE_QUADS);
  // Corners sit at half the lengths: 100, 10, 1 give (50, 5, 0.5) for corner 0 and its negation
  // for corner 7.
  EXPECT_TRUE(Near(block.getPosVec(0), vy_Vector(50, 5, 0.5), kEps));
  EXPECT_TRUE(Near(block.getPosVec(7), vy_Vector(-50, -5, -0.5), kEps));
  EXPECT_EQ(block.getFaceData(0), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_TRUE(block.getFaceNormals().empty());  // computed at the first update
  block.updateFaceNormals();
  // Face order is +z, -z, +x, -x, +y, -y.
  const double expected[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0},
                                 {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(
        Near(block.getFaceNormal(f), vy_Vector(expected[f][0], expected[f][1], expected[f][2]), kEps));
  }
  EXPECT_EQ(block.getEdgeSize(), 12);
}

TEST(vy_BlockTest, SizeAndScaleAdjusters) {
  vy_Block block(100, 10, 1);
  // setSize replaces one full length, so 20 on y gives a half-size of 10 while the other axes keep
  // theirs.
  EXPECT_TRUE(block.setSize(20, vy_AxisY));
  EXPECT_TRUE(Near(block.getPosVec(0), vy_Vector(50, 10, 0.5), kEps));
  EXPECT_TRUE(block.setScale(2));
  EXPECT_TRUE(Near(block.getPosVec(0), vy_Vector(100, 20, 1), kEps));
  EXPECT_TRUE(Near(block.getPosVec(6), vy_Vector(100, -20, -1), kEps));
  EXPECT_TRUE(block.setScale(0.5, vy_AxisX));
  EXPECT_TRUE(Near(block.getPosVec(0), vy_Vector(50, 20, 1), kEps));
  // Per-axis scales multiply the current corners: (50, 20, 1) times (1, 0.5, 4) is (50, 10, 4).
  EXPECT_TRUE(block.setScale(1, 0.5, 4));
  EXPECT_TRUE(Near(block.getPosVec(0), vy_Vector(50, 10, 4), kEps));
  EXPECT_TRUE(block.setSize(2, 4, 6));
  EXPECT_TRUE(Near(block.getPosVec(7), vy_Vector(-1, -2, -3), kEps));
  // An unknown axis keeps the size.
  EXPECT_TRUE(block.setSize(9, static_cast<vy_AxisId>(3)));
  EXPECT_TRUE(Near(block.getPosVec(0), vy_Vector(1, 2, 3), kEps));
  EXPECT_TRUE(block.isPositionMoved());
  block.updateFaceNormals();
  EXPECT_TRUE(Near(block.getFaceNormal(2), vy_Vector(1, 0, 0), kEps));
}

TEST(vy_BlockTest, AnotherLayoutIgnoresTheAdjusters) {
  vy_Block block(1, 1, 1);
  ASSERT_TRUE(block.makeCircle(1, 1.0));
  EXPECT_FALSE(block.setSize(2, 2, 2));
  EXPECT_FALSE(block.setSize(2, vy_AxisX));
  EXPECT_FALSE(block.setScale(2));
  EXPECT_FALSE(block.setScale(2, vy_AxisZ));
  EXPECT_FALSE(block.setScale(2, 2, 2));
  EXPECT_TRUE(Near(block.getPosVec(1), vy_Vector(1, 0, 0), kEps));
}

}  // namespace
