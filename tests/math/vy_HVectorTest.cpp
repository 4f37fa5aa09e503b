/*
 * Checks vy_HVector, a vy_Vector with a w component. Setting only x, y and z, reset, and
 * assignment from a vy_Vector all make w equal 1. Four-value setters, copies and assignment from
 * another vy_HVector keep w as given. The dot product includes w, and equality allows small
 * differences.
 */
#include <toolkit/math/vy_HVector.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

using vy_test::printedBy;
using vy_test::Same;

namespace {

void expectComponents(const vy_HVector &h, double x, double y, double z, double w) {
  EXPECT_EQ(h.x, x);
  EXPECT_EQ(h.y, y);
  EXPECT_EQ(h.z, z);
  EXPECT_EQ(h.w, w);
}

}  // namespace

TEST(vy_HVectorTest, DefaultIsOriginPoint) { expectComponents(vy_HVector(), 0, 0, 0, 1); }

TEST(vy_HVectorTest, Constructors) {
  expectComponents(vy_HVector(vy_Vector(1, 2, 3), 0), 1, 2, 3, 0);
  const vy_HVector h(4, 5, 6, 7);
  expectComponents(vy_HVector(h), 4, 5, 6, 7);
}

// set with three values overwrites a w of 0 with 1, and reset returns to the origin point with w
// equal to 1.
TEST(vy_HVectorTest, SettingXyzMakesAPoint) {
  vy_HVector h(0, 0, 0, 0);
  h.set(1, 2, 3);
  expectComponents(h, 1, 2, 3, 1);
  h.w = 0;
  h.reset();
  expectComponents(h, 0, 0, 0, 1);
  h.set(vy_Vector(4, 5, 6));
  expectComponents(h, 4, 5, 6, 1);
  h.set(vy_Vector(7, 8, 9), 0.5);
  expectComponents(h, 7, 8, 9, 0.5);
  h.set(1, 1, 1, 2);
  expectComponents(h, 1, 1, 1, 2);
}

TEST(vy_HVectorTest, AssignmentFromVectorSetsWToOneFromHVectorCopiesAll) {
  vy_HVector h(1, 1, 1, 0);
  h = vy_Vector(2, 3, 4);
  expectComponents(h, 2, 3, 4, 1);
  h = vy_HVector(5, 6, 7, 0);
  expectComponents(h, 5, 6, 7, 0);
}

TEST(vy_HVectorTest, PointAndDirection) {
  vy_HVector h(1, 2, 3, 1);
  h.makeDirection();
  EXPECT_EQ(h.getW(), 0.0);
  h.makePoint();
  EXPECT_EQ(h.getW(), 1.0);
  h.setW(3);
  EXPECT_EQ(h.w, 3.0);
  EXPECT_TRUE(Same(h.getVector(), vy_Vector(1, 2, 3)));
}

TEST(vy_HVectorTest, FourComponentDotProduct) {
  // 5 + 12 + 21 + 32 = 70, so the w product counts.
  EXPECT_EQ(vy_HVector(1, 2, 3, 4) * vy_HVector(5, 6, 7, 8), 5 + 12 + 21 + 32);
}

struct HEqualityCase {
  vy_HVector a, b;
  bool equal;
};

// x, y and z are compared by squared distance: a z offset of 5e-7, squared 2.5e-13, passes, while
// 2e-6, squared 4e-12, fails. w is compared by its plain difference: 5e-13 passes and 2e-12 fails.
TEST(vy_HVectorTest, EqualityTestsXyzAndW) {
  const HEqualityCase cases[] = {
      {vy_HVector(1, 2, 3, 1), vy_HVector(1, 2, 3, 1), true},
      {vy_HVector(1, 2, 3, 1), vy_HVector(1, 2, 3 + 5e-7, 1), true},  // squared 2.5e-13
      {vy_HVector(1, 2, 3, 1), vy_HVector(1, 2, 3 + 2e-6, 1), false},
      {vy_HVector(1, 2, 3, 1), vy_HVector(1, 2, 3, 1 + 5e-13), true},
      {vy_HVector(1, 2, 3, 1), vy_HVector(1, 2, 3, 1 + 2e-12), false},  // w uses the plain difference
      {vy_HVector(1, 2, 3, 1), vy_HVector(1, 2, 3, 0), false},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.b.z << " " << c.b.w;
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

TEST(vy_HVectorTest, PrintFormats) {
  const vy_HVector h(1, 2.5, 0, 1);
  // Print uses general number format and ends with a newline; a tag appears in parentheses after
  // "HVector".
  EXPECT_EQ(printedBy([&] { h.Print(); }), "HVector = (1, 2.5, 0, 1)\n");
  EXPECT_EQ(printedBy([&] { h.Print("q"); }), "HVector(q) = (1, 2.5, 0, 1)\n");
}
