// Compares a colour's four channels with float tolerance (a few ulps), so
// that values such as 0.2f survive a round trip through double.
#pragma once

#include <toolkit/shape/vy_Color.h>

#include <gtest/gtest.h>

namespace vy_test {

inline void expectColor(const vy_Color &c, float r, float g, float b, float a) {
  EXPECT_FLOAT_EQ(c.getR(), r);
  EXPECT_FLOAT_EQ(c.getG(), g);
  EXPECT_FLOAT_EQ(c.getB(), b);
  EXPECT_FLOAT_EQ(c.getA(), a);
}

}  // namespace vy_test
