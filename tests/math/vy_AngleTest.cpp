/*
 * Checks vy_Angle's fields, constructors and set, its two Print forms, and vy_AngleFromAxis.
 * Without a tag, Print reports with code 1 in general number format. With a tag it uses code 2,
 * six decimals and a trailing newline.
 */
#include <toolkit/math/vy_Angle.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

using vy_test::kPi;
using vy_test::reportedBy;
using vy_test::reportText;

TEST(vy_AngleTest, ConstructionAndSet) {
  const vy_Angle zero;
  EXPECT_EQ(zero.h, 0.0);
  EXPECT_EQ(zero.p, 0.0);
  EXPECT_EQ(zero.b, 0.0);
  vy_Angle a(1, 2);
  EXPECT_EQ(a.h, 1.0);
  EXPECT_EQ(a.p, 2.0);
  EXPECT_EQ(a.b, 0.0);
  a.set(4, 5, 6);
  const vy_Angle copy = a;
  EXPECT_EQ(copy.h, 4.0);
  EXPECT_EQ(copy.p, 5.0);
  EXPECT_EQ(copy.b, 6.0);
}

TEST(vy_AngleTest, PrintWithoutTagIsReportWithCodeOne) {
  const vy_Angle a(1.5, 0, -0.25);
  EXPECT_EQ(reportedBy([&] { a.Print(); }), reportText("vy_Angle", "Print", 1, "Angle = (1.5, 0, -0.25)"));
}

TEST(vy_AngleTest, PrintWithTagIsReportWithCodeTwoAndFixedDecimals) {
  const vy_Angle a(1.5, 0, -0.25);
  EXPECT_EQ(reportedBy([&] { a.Print("cam"); }),
            reportText("vy_Angle", "Print", 2, "Angle(cam) = (1.500000, 0.000000, -0.250000)\n"));
}

// The result is the angle of across measured from along: (1,1) gives pi/4 and (0,-1) gives pi.
// When along is within the tolerance 1e-8 of zero, the result snaps: across 1 gives pi/2, across
// -1 gives -pi/2, and a tiny across gives 0.
TEST(vy_AngleTest, AngleFromAxisSnapsToQuarterTurnsWhenAlongVanishes) {
  const struct {
    double across, along, expected;
  } cases[] = {
      {0.0, 1.0, 0.0},
      {1.0, 1.0, kPi / 4},
      {0.0, -1.0, kPi},
      {1.0, 1e-9, kPi / 2},
      {-1.0, -1e-9, -kPi / 2},
      {1e-9, -1e-9, 0.0},
  };
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(vy_AngleFromAxis(c.across, c.along, 1e-8), c.expected) << c.across << ", " << c.along;
  }
}
