/*
 * Tests the packed growable array that backs point sets, and the point set built on it. vy_Array
 * hands out integer IDs from its ID admin, reuses released IDs before growing, and doubles its
 * capacity. vy_Point keeps one vertex, one draw flag and one colour ID per live ID. Its isAllDrawn
 * and hasNoColorID summaries come from counts that setDrawMode, setColorID and removeVertex keep.
 */
#include <toolkit/shape/vy_Point.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Capacity starts at zero with no buffer and grows only when a push finds it full: 1, then 2, then
// 4, stays 4 for the fourth push, and reaches 8 on the fifth.
TEST(vy_ArrayTest, PushGrowsTheCapacityByDoubling) {
  vy_Array<vy_FVector> array;
  EXPECT_EQ(array.getCapacity(), 0);
  EXPECT_EQ(array.getBuffer(), nullptr);
  std::vector<int> capacities;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(array.push(vy_FVector(static_cast<float>(i), 0, 0)), i);
    capacities.push_back(array.getCapacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8}));
  const vy_FVector *buffer = array.getBuffer();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buffer[i].x, static_cast<float>(i));
  // Slot 7 was never pushed; it reads 0 because the slots added by growth start zeroed.
  EXPECT_EQ(buffer[7].x, 0.0f);  // zeroed
}

// A second erase of the same ID fails, and a released ID refuses both get and set. The next push
// takes ID 1 back without growing, and clear empties the ID admin but keeps the capacity.
TEST(vy_ArrayTest, ReleasedIDsAreReusedInsideTheCapacity) {
  vy_Array<vy_FVector> array;
  for (int i = 0; i < 4; ++i) array.push(vy_FVector());
  EXPECT_TRUE(array.erase(1));
  EXPECT_FALSE(array.erase(1));
  EXPECT_EQ(array.get(1), nullptr);
  EXPECT_FALSE(array.set(1, vy_FVector(1, 1, 1)));
  EXPECT_EQ(array.push(vy_FVector(5, 5, 5)), 1);
  EXPECT_EQ(array.getCapacity(), 4);
  ASSERT_NE(array.get(1), nullptr);
  EXPECT_EQ(array.get(1)->x, 5.0f);
  array.clear();
  EXPECT_EQ(array.getIDAdmin().getUsedCount(), 0);
  EXPECT_EQ(array.push(vy_FVector()), 0);
  EXPECT_EQ(array.getCapacity(), 4);
}

// A default point set has no vertices and no palette, and both summaries start true.
TEST(vy_PointTest, NewPointSet) {
  vy_Point empty;
  EXPECT_EQ(empty.getObjectKind(), VY_KIND_POINT);
  EXPECT_EQ(empty.getMaterialMode(), VY_MATERIAL_NONE);
  EXPECT_EQ(empty.getPaletteSize(), 0);
  EXPECT_EQ(empty.getSize(), 0);
  EXPECT_TRUE(empty.isAllDrawn());
  EXPECT_TRUE(empty.hasNoColorID());

  const std::vector<vy_Vector> list{{1, 2, 3}, {4, 5, 6}};
  vy_Point points(&list);
  EXPECT_EQ(points.getSize(), 2);
  ASSERT_NE(points.getVertex(1), nullptr);
  EXPECT_EQ(points.getVertex(1)->z, 6.0f);
  EXPECT_EQ(points.getVertex(2), nullptr);
  EXPECT_TRUE(points.getDrawMode(0));
  // A live vertex that was never given a colour reads -1; an ID that is not live reads -2.
  EXPECT_EQ(points.getColorID(0), -1);
}

// Removing ID 1 makes it read as not live (colour -2, draw mode false). The next push reuses it
// with draw mode true and colour -1.
TEST(vy_PointTest, RemovedIDIsReusedWithFreshFlags) {
  vy_Point points;
  EXPECT_EQ(points.pushVertex(vy_Vector(0, 0, 0)), 0);
  EXPECT_EQ(points.pushVertex(vy_Vector(1, 0, 0)), 1);
  EXPECT_EQ(points.pushVertex(vy_Vector(2, 0, 0)), 2);
  points.setDrawMode(1, false);
  points.setColorID(1, 4);
  EXPECT_TRUE(points.removeVertex(1));
  EXPECT_FALSE(points.removeVertex(1));
  EXPECT_EQ(points.getSize(), 2);
  EXPECT_EQ(points.getColorID(1), -2);
  EXPECT_FALSE(points.getDrawMode(1));
  EXPECT_EQ(points.pushVertex(vy_Vector(7, 0, 0)), 1);
  EXPECT_TRUE(points.getDrawMode(1));
  EXPECT_EQ(points.getColorID(1), -1);
  EXPECT_EQ(points.getVertex(1)->x, 7.0f);
  // The counts never understate.
  EXPECT_FALSE(points.isAllDrawn());
  // Removal left the not-drawn count and the colour count where they were, so both summaries stay
  // false even though no live vertex is undrawn or coloured.
  EXPECT_FALSE(points.hasNoColorID());
}

TEST(vy_PointTest, DrawModeAndColourCounts) {
  vy_Point points;
  for (int i = 0; i < 3; ++i) points.pushVertex(vy_Vector());
  // ID 5 was never issued, so it reads as not live, and setDrawMode on it has no effect.
  EXPECT_EQ(points.getColorID(5), -2);
  EXPECT_FALSE(points.getDrawMode(5));
  points.setDrawMode(5, false);  // not live: nothing
  EXPECT_TRUE(points.isAllDrawn());
  points.setDrawMode(0, false);
  // Setting the same flag twice is counted once, so a single setDrawMode(0, true) makes the set
  // all drawn again.
  points.setDrawMode(0, false);
  EXPECT_FALSE(points.isAllDrawn());
  EXPECT_FALSE(points.getDrawMode(0));
  points.setDrawMode(0, true);
  EXPECT_TRUE(points.isAllDrawn());

  points.setColorID(2, 3);
  // Recolouring a vertex that already has a colour does not add a second count.
  points.setColorID(2, 5);
  EXPECT_EQ(points.getColorID(2), 5);
  EXPECT_FALSE(points.hasNoColorID());
  // Any negative colour is stored as -1, meaning no colour, and clears the count; a colour set on
  // a dead ID is ignored.
  points.setColorID(2, -7);
  EXPECT_EQ(points.getColorID(2), -1);
  EXPECT_TRUE(points.hasNoColorID());
  points.setColorID(9, 1);
  EXPECT_TRUE(points.hasNoColorID());
}

TEST(vy_PointTest, SetVertexForms) {
  vy_Point points;
  const vy_Vector three[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  // The array form takes a count; a negative count is refused, and 3 fills IDs 0 to 2.
  EXPECT_FALSE(points.setVertex(-1, three));
  EXPECT_TRUE(points.setVertex(3, three));
  EXPECT_EQ(points.getSize(), 3);
  EXPECT_TRUE(points.setVertex(2, static_cast<const vy_Vector *>(nullptr)));
  EXPECT_EQ(points.getSize(), 3);  // a null array changes nothing
  EXPECT_TRUE(points.setVertex(1, vy_Vector(9, 9, 9)));
  EXPECT_EQ(points.getVertex(1)->y, 9.0f);
  // The single-vector form only replaces a live vertex, so ID 3 is refused.
  EXPECT_FALSE(points.setVertex(3, vy_Vector(9, 9, 9)));
  points.setColorID(0, 1);
  // A null vector pointer empties the set, drops its colours and restarts the IDs at 0.
  EXPECT_TRUE(points.setVertex(static_cast<const std::vector<vy_Vector> *>(nullptr)));
  EXPECT_EQ(points.getSize(), 0);
  EXPECT_TRUE(points.hasNoColorID());
  EXPECT_EQ(points.pushVertex(vy_Vector()), 0);
}

TEST(vy_PointTest, AllClearRestartsTheIDs) {
  vy_Point points;
  points.pushPalette(vy_Material());
  points.pushVertex(vy_Vector());
  points.pushVertex(vy_Vector());
  points.setColorID(0, 0);
  points.setDrawMode(1, false);
  // With false, allClear drops vertices, flags and colours but keeps the palette; with true it
  // also empties the palette.
  points.allClear(false);
  EXPECT_EQ(points.getSize(), 0);
  EXPECT_EQ(points.getPaletteSize(), 1);
  EXPECT_TRUE(points.isAllDrawn());
  EXPECT_EQ(points.pushVertex(vy_Vector()), 0);
  EXPECT_EQ(points.getColorID(0), -1);
  points.allClear(true);
  EXPECT_EQ(points.getPaletteSize(), 0);
}

TEST(vy_PointTest, DenseIDsGiveOnePackedArray) {
  vy_Point points;
  for (int i = 0; i < 5; ++i) points.pushVertex(vy_Vector(i, 2 * i, 0));
  const vy_Array<vy_FVector> &array = points.getPointArray();
  // Five pushes with dense IDs leave capacity 8, and the buffer holds the points back to back.
  EXPECT_EQ(array.getCapacity(), 8);
  const float *floats = &array.getBuffer()->x;
  // Each vy_FVector is three floats, so the y of point 4 sits at float 4 * 3 + 1 = 13, and it
  // holds 2 * 4 = 8.
  EXPECT_EQ(floats[3 * 4 + 1], 8.0f);  // y of point 4
}

}  // namespace
