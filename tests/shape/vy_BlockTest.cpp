#include <toolkit/shape/vy_Block.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

void expectNear(const vy_Vector &actual, double x, double y, double z, double eps = 1e-6) {
  EXPECT_NEAR(actual.x, x, eps);
  EXPECT_NEAR(actual.y, y, eps);
  EXPECT_NEAR(actual.z, z, eps);
}

TEST(vy_BlockTest, DemoBlockLayout) {
  vy_Block block(100, 10, 1);
  EXPECT_EQ(block.getObjectKind(), VY_KIND_BLOCK);
  EXPECT_EQ(block.getPosSize(), 8);
  EXPECT_EQ(block.getFaceSize(), 6);
  EXPECT_EQ(block.getFaceType(), VY_FACE_QUADS);
  expectNear(block.getPosVec(0), 50, 5, 0.5);
  expectNear(block.getPosVec(7), -50, -5, -0.5);
  EXPECT_EQ(block.getFaceData(0), (std::vector<int>{0, 1, 3, 2}));
  EXPECT_TRUE(block.getFaceNormals().empty());  // computed at the first update
  block.updateFaceNormals();
  const double expected[6][3] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0},
                                 {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
  for (int f = 0; f < 6; ++f) {
    SCOPED_TRACE(f);
    expectNear(block.getFaceNormal(f), expected[f][0], expected[f][1], expected[f][2]);
  }
  EXPECT_EQ(block.getEdgeSize(), 12);
}

TEST(vy_BlockTest, SizeAndScaleAdjusters) {
  vy_Block block(100, 10, 1);
  EXPECT_TRUE(block.setSize(20, vy_AxisY));
  expectNear(block.getPosVec(0), 50, 10, 0.5);
  EXPECT_TRUE(block.setScale(2));
  expectNear(block.getPosVec(0), 100, 20, 1);
  expectNear(block.getPosVec(6), 100, -20, -1);
  EXPECT_TRUE(block.setScale(0.5, vy_AxisX));
  expectNear(block.getPosVec(0), 50, 20, 1);
  EXPECT_TRUE(block.setScale(1, 0.5, 4));
  expectNear(block.getPosVec(0), 50, 10, 4);
  EXPECT_TRUE(block.setSize(2, 4, 6));
  expectNear(block.getPosVec(7), -1, -2, -3);
  // An unknown axis keeps the size.
  EXPECT_TRUE(block.setSize(9, static_cast<vy_AxisId>(3)));
  expectNear(block.getPosVec(0), 1, 2, 3);
  EXPECT_TRUE(block.isPositionMoved());
  block.updateFaceNormals();
  expectNear(block.getFaceNormal(2), 1, 0, 0);
}

TEST(vy_BlockTest, AnotherLayoutIgnoresTheAdjusters) {
  vy_Block block(1, 1, 1);
  ASSERT_TRUE(block.makeCircle(1, 1.0));
  EXPECT_FALSE(block.setSize(2, 2, 2));
  EXPECT_FALSE(block.setSize(2, vy_AxisX));
  EXPECT_FALSE(block.setScale(2));
  EXPECT_FALSE(block.setScale(2, vy_AxisZ));
  EXPECT_FALSE(block.setScale(2, 2, 2));
  expectNear(block.getPosVec(1), 1, 0, 0);
}

}  // namespace
