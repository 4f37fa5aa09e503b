/*
 * Checks that vy_FVector is exactly three packed floats with no virtual table, so an array of them
 * can be copied as one float buffer. Also covers its zero default, set, reset, copying, and
 * conversion to and from vy_Vector.
 */
#include <toolkit/math/vy_FVector.h>
#include <toolkit/math/vy_Vector.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <vector>

TEST(vy_FVectorTest, IsThreePackedFloats) {
  static_assert(sizeof(vy_FVector) == 12, "three floats, no padding");
  static_assert(std::is_standard_layout<vy_FVector>::value, "standard layout");
  static_assert(!std::is_polymorphic<vy_FVector>::value, "no virtual table");
  EXPECT_EQ(offsetof(vy_FVector, x), 0u);
  EXPECT_EQ(offsetof(vy_FVector, y), 4u);
  EXPECT_EQ(offsetof(vy_FVector, z), 8u);
}

TEST(vy_FVectorTest, ArrayIsAContiguousFloatBuffer) {
  const std::vector<vy_FVector> vertices = {{1, 2, 3}, {4, 5, 6}};
  float raw[6];
  std::memcpy(raw, vertices.data(), sizeof raw);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(raw[i], static_cast<float>(i + 1));
}

TEST(vy_FVectorTest, DefaultAndReset) {
  vy_FVector f;
  EXPECT_EQ(f.x, 0.0f);
  EXPECT_EQ(f.y, 0.0f);
  EXPECT_EQ(f.z, 0.0f);
  f.set(1, 2, 3);
  vy_FVector copy(f);
  EXPECT_EQ(copy.z, 3.0f);
  f.reset();
  EXPECT_EQ(f.x, 0.0f);
  EXPECT_EQ(f.z, 0.0f);
}

TEST(vy_FVectorTest, ConvertsToAndFromVector) {
  vy_FVector f(vy_Vector(0.1, 2, -3));
  // The double 0.1 rounds to the same float as the literal 0.1f.
  EXPECT_EQ(f.x, 0.1f);
  EXPECT_EQ(f.y, 2.0f);
  EXPECT_EQ(f.z, -3.0f);
  f = vy_Vector(7, 8, 9);
  EXPECT_EQ(f.y, 8.0f);
  vy_Vector v;
  v = f;
  EXPECT_EQ(v.x, 7.0);
  // Converting back widens the float, so x is 0.1f as a double, not 0.1.
  EXPECT_EQ(vy_Vector(vy_FVector(0.1f, 0, 0)).x, static_cast<double>(0.1f));
}
