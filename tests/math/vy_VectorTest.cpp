/*
 * Tests for vy_Vector's value behaviour: construction and conversion to and from vy_FVector,
 * virtual set and reset reaching vy_HVector through a base reference, arithmetic, dot and cross
 * products, lengths, normalization, projection and printing. Several tests use tables whose
 * entries sit on either side of a tolerance, which pins where isZero, equality, ordering and
 * projection switch. Each test builds its own vectors, so the tests share no state. Same, Near and
 * printedBy come from the test support headers.
 */
#include <toolkit/math/vy_Vector.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <cmath>
#include <limits>

using vy_test::kTight;
using vy_test::Near;
using vy_test::printedBy;
using vy_test::Same;

// The vy_FVector values 1.5, -2 and 0.25 are exact in float, so widening them must give exactly
// equal doubles.
TEST(vy_VectorTest, ConstructionAndSetters) {
  EXPECT_TRUE(Same(vy_Vector(), vy_Vector(0, 0, 0)));
  vy_Vector v(1, 2, 3);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.y, 2);
  EXPECT_EQ(v.z, 3);
  vy_Vector copy(v);
  EXPECT_TRUE(Same(copy, v));
  EXPECT_TRUE(Same(vy_Vector(vy_FVector(1.5f, -2.0f, 0.25f)), vy_Vector(1.5, -2.0, 0.25)));
  v.set(4, 5, 6);
  EXPECT_TRUE(Same(v, vy_Vector(4, 5, 6)));
  v.reset();
  EXPECT_TRUE(Same(v, vy_Vector(0, 0, 0)));
  v = vy_FVector(7.0f, 8.0f, 9.0f);
  EXPECT_TRUE(Same(v, vy_Vector(7, 8, 9)));
}

// set and reset go through a vy_Vector reference but still force h.w back to 1. Print through the
// same reference uses the HVector format.
TEST(vy_VectorTest, VirtualSlotsDispatchThroughBaseReference) {
  vy_HVector h(1, 2, 3, 0);
  vy_Vector &asVector = h;
  asVector.set(4, 5, 6);
  EXPECT_EQ(h.w, 1.0);
  h.w = 0;
  asVector.reset();
  EXPECT_EQ(h.w, 1.0);
  EXPECT_EQ(printedBy([&] { asVector.Print(); }), "HVector = (0, 0, 0, 1)\n");
}

// Each compound operator returns the vector itself, so calls chain: (1,2,3)*2 = (2,4,6), plus
// (1,1,1) gives (3,5,7). Subtracting itself gives zero, and halving zero keeps it zero.
TEST(vy_VectorTest, CompoundOperatorsModifyAndChain) {
  vy_Vector v(1, 2, 3);
  (v *= 2) += vy_Vector(1, 1, 1);
  EXPECT_TRUE(Same(v, vy_Vector(3, 5, 7)));
  (v -= vy_Vector(3, 5, 7)) /= 2;
  EXPECT_TRUE(Same(v, vy_Vector(0, 0, 0)));
}

// Dividing by zero is not guarded: 1/0 gives +inf, -1/0 gives -inf and 0/0 gives NaN, both in
// place and through the free operator.
TEST(vy_VectorTest, DivisionByZeroFollowsIeee) {
  vy_Vector v(1, -1, 0);
  v /= 0.0;
  EXPECT_EQ(v.x, std::numeric_limits<double>::infinity());
  EXPECT_EQ(v.y, -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(v.z));
  EXPECT_EQ((vy_Vector(2, 0, 0) / 0.0).x, std::numeric_limits<double>::infinity());
}

TEST(vy_VectorTest, FreeArithmetic) {
  const vy_Vector a(1, 2, 3), b(4, -5, 6);
  EXPECT_TRUE(Same(a + b, vy_Vector(5, -3, 9)));
  EXPECT_TRUE(Same(a - b, vy_Vector(-3, 7, -3)));
  EXPECT_TRUE(Same(a * 2.0, vy_Vector(2, 4, 6)));
  EXPECT_TRUE(Same(2.0 * a, vy_Vector(2, 4, 6)));
  EXPECT_TRUE(Same(b / 2.0, vy_Vector(2, -2.5, 3)));
  EXPECT_TRUE(Same(-a, vy_Vector(-1, -2, -3)));
  // With two vectors, operator* is the dot product: 1*4 + 2*(-5) + 3*6 = 12.
  EXPECT_EQ(a * b, 4 - 10 + 18);
}

TEST(vy_VectorTest, CrossProductIsRightHanded) {
  EXPECT_TRUE(Same(vy_Vector(1, 0, 0) ^ vy_Vector(0, 1, 0), vy_Vector(0, 0, 1)));
  EXPECT_TRUE(Same(vy_Vector(0, 1, 0) ^ vy_Vector(0, 0, 1), vy_Vector(1, 0, 0)));
  EXPECT_TRUE(Same(vy_Vector(0, 0, 1) ^ vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)));
  // Worked product: (2*6-3*5, 3*4-1*6, 1*5-2*4) = (-3, 6, -3).
  EXPECT_TRUE(Same(vy_Vector(1, 2, 3) ^ vy_Vector(4, 5, 6), vy_Vector(-3, 6, -3)));
}

TEST(vy_VectorTest, Lengths) {
  const vy_Vector v(3, 0, 4);
  EXPECT_EQ(v.squaredLength(), 25);
  EXPECT_EQ(v.length(), 5);
}

struct ZeroCase {
  vy_Vector v;
  bool zero;
};

// The passing cases have squared lengths up to 9.8e-13 and the failing one has 1.02e-12, so the
// threshold is held near 1e-12.
TEST(vy_VectorTest, IsZeroUsesSquaredLengthBelowTolerance) {
  const ZeroCase cases[] = {
      {vy_Vector(0, 0, 0), true},
      {vy_Vector(1e-7, 0, 0), true},        // squared 1e-14
      {vy_Vector(9.9e-7, 0, 0), true},      // squared 9.8e-13
      {vy_Vector(1.01e-6, 0, 0), false},    // squared 1.02e-12
      {vy_Vector(0, 0, -1), false},
  };
  // Streaming x and z names the failing row.
  for (const auto &c : cases) EXPECT_EQ(c.v.isZero(), c.zero) << c.v.x << " " << c.v.z;
}

TEST(vy_VectorTest, NormalizeScalesToUnitLength) {
  vy_Vector v(3, 0, 4);
  EXPECT_TRUE(v.normalize());
  // The length is 5, so (3,0,4) scales to (0.6, 0, 0.8).
  EXPECT_TRUE(Near(v, vy_Vector(0.6, 0, 0.8), 1e-15));
}

TEST(vy_VectorTest, NormalizeOfDegenerateVectorFailsAndLeavesIt) {
  // The last vector has squared length 5e-13, which is below the zero tolerance, so normalize must
  // report failure and leave every component untouched.
  for (const vy_Vector &original : {vy_Vector(0, 0, 0), vy_Vector(1e-7, 0, 0), vy_Vector(0, -5e-7, 5e-7)}) {
    vy_Vector v(original);
    EXPECT_FALSE(v.normalize());
    EXPECT_TRUE(Same(v, original));
  }
}

TEST(vy_VectorTest, ProjectionAndPerpendicular) {
  const vy_Vector v(3, 4, 5);
  // Projection is (v·u / |u|²)·u. For u = (2,0,0) that is 6/4·(2,0,0) = (3,0,0), and the
  // perpendicular is v minus that, (0,4,5). For u = (1,1,0) it is 7/2·(1,1,0).
  EXPECT_TRUE(Near(v.projection(vy_Vector(2, 0, 0)), vy_Vector(3, 0, 0), kTight));
  EXPECT_TRUE(Near(v.perpendicular(vy_Vector(2, 0, 0)), vy_Vector(0, 4, 5), kTight));
  EXPECT_TRUE(Near(v.projection(vy_Vector(1, 1, 0)), vy_Vector(3.5, 3.5, 0), kTight));
  // Whatever the projection, the perpendicular part must be orthogonal to the target.
  EXPECT_NEAR(v.perpendicular(vy_Vector(1, 1, 0)) * vy_Vector(1, 1, 0), 0.0, 1e-12);
}

TEST(vy_VectorTest, ProjectionOntoNearZeroTargetUsesLooserTolerance) {
  const vy_Vector v(3, 4, 5);
  // A target with squared length 1e-10 counts as degenerate, so the projection is zero and the
  // perpendicular is v itself. A target with squared length 1e-6 is accepted, so this cut-off is
  // far looser than isZero's.
  EXPECT_TRUE(Same(v.projection(vy_Vector(1e-5, 0, 0)), vy_Vector(0, 0, 0)));  // squared 1e-10
  EXPECT_TRUE(Same(v.perpendicular(vy_Vector(1e-5, 0, 0)), v));
  EXPECT_TRUE(Near(v.projection(vy_Vector(1e-3, 0, 0)), vy_Vector(3, 0, 0), kTight));  // squared 1e-6
}

struct EqualityCase {
  vy_Vector a, b;
  bool equal;
};

// The cases place the squared-distance threshold between 5e-13 (equal) and 2e-12 (not equal), and
// != must always be the negation of ==.
TEST(vy_VectorTest, EqualityUsesSquaredDistance) {
  const EqualityCase cases[] = {
      {vy_Vector(1, 2, 3), vy_Vector(1, 2, 3), true},
      {vy_Vector(1, 2, 3), vy_Vector(1, 2, 3 + 5e-13), true},
      {vy_Vector(1, 2, 3), vy_Vector(1, 2, 3 + 2e-6), false},  // squared distance 4e-12
      {vy_Vector(0, 0, 0), vy_Vector(5e-7, 5e-7, 0), true},    // squared distance 5e-13
      {vy_Vector(0, 0, 0), vy_Vector(1e-6, 1e-6, 0), false},   // squared distance 2e-12
  };
  for (const auto &c : cases) {
    EXPECT_EQ(c.a == c.b, c.equal) << c.b.x << " " << c.b.y << " " << c.b.z;
    EXPECT_EQ(c.a != c.b, !c.equal);
  }
}

struct OrderCase {
  vy_Vector a, b;
  bool greater, less;
};

// Components are compared x first, then y, then z. A difference of 1e-13 counts as a tie, while
// 1e-11 decides. b < a must match a > b, and >= and <= must be the negations of < and >.
TEST(vy_VectorTest, OrderingIsLexicographicWithTolerance) {
  const OrderCase cases[] = {
      {vy_Vector(1, 5, 0), vy_Vector(1, 2, 9), true, false},         // y decides
      {vy_Vector(2, 0, 0), vy_Vector(1, 9, 9), true, false},         // x decides
      {vy_Vector(1, 2, 3), vy_Vector(1, 2, 4), false, true},         // z decides
      {vy_Vector(1 + 1e-13, 0, 0), vy_Vector(1, 0, 0), false, false},  // equal within tolerance
      {vy_Vector(1, 2, 3), vy_Vector(1, 2, 3), false, false},
      {vy_Vector(1, 2 + 1e-11, 3), vy_Vector(1, 2, 9), true, false},  // beyond tolerance
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z);
    EXPECT_EQ(c.a > c.b, c.greater);
    EXPECT_EQ(c.a < c.b, c.less);
    EXPECT_EQ(c.b < c.a, c.greater);
    EXPECT_EQ(c.a >= c.b, !c.less);
    EXPECT_EQ(c.a <= c.b, !c.greater);
  }
}

// Narrowing rounds each component to float, and 1e40 exceeds float's range, so it becomes +inf.
TEST(vy_VectorTest, NarrowsToPackedFloats) {
  const vy_Vector v(1.5, -0.1, 1e40);
  vy_FVector f = v;
  EXPECT_EQ(f.x, 1.5f);
  EXPECT_EQ(f.y, -0.1f);
  EXPECT_EQ(f.z, std::numeric_limits<float>::infinity());
  f = vy_Vector(3, 4, 5);
  EXPECT_EQ(f.z, 5.0f);
}

struct PrintCase {
  vy_Vector v;
  const char *tag;
  const char *expected;
};

// Numbers print with six significant digits in the style of %g, so 1234567 shows as 1.23457e+06. A
// null tag drops the bracketed part.
TEST(vy_VectorTest, PrintFormats) {
  const PrintCase cases[] = {
      {vy_Vector(1, 2.5, 0), "p", "Vector[p] = (1, 2.5, 0)\n"},
      {vy_Vector(-1e-20, 1234567, 0.1), "pos", "Vector[pos] = (-1e-20, 1.23457e+06, 0.1)\n"},
      {vy_Vector(1, 2.5, 0), nullptr, "Vector = (1, 2.5, 0)\n"},
  };
  for (const auto &c : cases) {
    // The ternary picks the tagged or untagged Print overload, and printedBy returns what that
    // call wrote.
    const std::string text = printedBy([&] { c.tag ? c.v.Print(c.tag) : c.v.Print(); });
    EXPECT_EQ(text, c.expected);
  }
}
