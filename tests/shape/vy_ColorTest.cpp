/*
 * Tests a four-component float color whose default is gray 0.2, 0.2, 0.2 with alpha 1. Values
 * enter through init, which the constructors and the setR, setG, setB, setA and set setters reach,
 * as the shared report text shows. A component outside 0 to 1, widened by a small tolerance, makes
 * init return false, keep the previous color and emit the report held in kColorError. Equality
 * compares components within a small tolerance of its own.
 */
#include <toolkit/shape/vy_Color.h>

#include <support/vy_ColorCheck.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

using vy_test::expectColor;
using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

// The exact text one refused init produces; tests compare a whole capture against it, so an extra
// report would fail them.
const std::string kColorError = reportText("vy_Color", "init", 1, "Color Value Error,");

TEST(ColorTest, Construction) {
  vy_Color gray;
  EXPECT_EQ(gray.getObjectKind(), VY_KIND_COLOR);
  expectColor(gray, 0.2f, 0.2f, 0.2f, 1.0f);
  expectColor(vy_Color(0.1, 0.2, 0.3), 0.1f, 0.2f, 0.3f, 1.0f);
  expectColor(vy_Color(0.1f, 0.2f, 0.3f, 0.4f), 0.1f, 0.2f, 0.3f, 0.4f);
  vy_Color copy(vy_Color(1, 0, 0, 0.5));
  expectColor(copy, 1, 0, 0, 0.5f);
  EXPECT_EQ(copy.getObjectKind(), VY_KIND_COLOR);
  const float *rgba = copy.data();
  EXPECT_EQ(rgba[0], 1.0f);
  EXPECT_EQ(rgba[3], 0.5f);
}

TEST(ColorTest, InitWithoutArgumentsIsOpaqueBlack) {
  vy_Color c;
  // init with no arguments resets to opaque black, unlike the default constructor's gray.
  c.init();
  expectColor(c, 0, 0, 0, 1);
}

TEST(ColorTest, RangeBoundsIncludeTolerance) {
  struct Case {
    double value;
    bool accepted;
  };
  // Components are tested as floats against the double bounds -0.0001f and
  // 1 + 0.0001f: -0.0001 equals the lower bound, while 1.0001 rounds to a
  // float just above the upper one.
  const Case cases[] = {{1.00005, true},  {1.00009, true},  {1.0001, false}, {1.001, false},
                        {-0.00005, true}, {-0.0001, true}, {-0.0002, false}, {-0.5, false}};
  for (int component = 0; component < 4; ++component) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << "component " << component << " value " << c.value);
      // A fresh capture per case, so each expectation sees only that case's reports.
      ReportCapture reports;
      vy_Color color(0.5, 0.5, 0.5, 0.5);
      double v[4] = {0.25, 0.25, 0.25, 0.25};
      v[component] = c.value;
      EXPECT_EQ(color.init(v[0], v[1], v[2], v[3]), c.accepted);
      if (c.accepted) {
        // A value accepted inside the tolerance band, such as 1.00005, is stored as given rather
        // than cut to 1.
        EXPECT_EQ(color.data()[component], static_cast<float>(c.value));  // not clamped
        EXPECT_EQ(reports.take(), "");
      } else {
        expectColor(color, 0.5f, 0.5f, 0.5f, 0.5f);
        EXPECT_EQ(reports.take(), kColorError);
      }
    }
  }
}

TEST(ColorTest, ComponentSettersTestRangeThroughInit) {
  ReportCapture reports;
  vy_Color c;
  // The refused setter leaves the default gray untouched and reports under init's name.
  EXPECT_FALSE(c.setR(-0.5));
  expectColor(c, 0.2f, 0.2f, 0.2f, 1.0f);
  EXPECT_EQ(reports.take(), kColorError);
  EXPECT_TRUE(c.setR(0.9));
  EXPECT_TRUE(c.setG(0.8f));
  EXPECT_TRUE(c.setB(0.7));
  EXPECT_TRUE(c.setA(0.6));
  expectColor(c, 0.9f, 0.8f, 0.7f, 0.6f);
  EXPECT_TRUE(c.set(0.1, 0.1, 0.1, 0.1));
  expectColor(c, 0.1f, 0.1f, 0.1f, 0.1f);
  EXPECT_EQ(reports.take(), "");
}

TEST(ColorTest, OutOfRangeConstructionReportsAndKeepsDefault) {
  ReportCapture reports;
  vy_Color c(2, 0, 0);
  expectColor(c, 0.2f, 0.2f, 0.2f, 1.0f);
  EXPECT_EQ(reports.take(), kColorError);
}

TEST(ColorTest, EqualityUsesStrictTolerance) {
  vy_Color a(0.5, 0.5, 0.5, 1);
  // A difference of 0.00005 still counts as equal, while 0.0002 in any component, alpha included,
  // does not.
  EXPECT_TRUE(a == vy_Color(0.50005, 0.5, 0.5, 1));
  EXPECT_FALSE(a == vy_Color(0.5, 0.5, 0.5002, 1));
  EXPECT_FALSE(a == vy_Color(0.5, 0.5, 0.5, 0.9998));
  EXPECT_TRUE(a != vy_Color(0.5, 0.5002, 0.5, 1));
}

TEST(ColorTest, AssignmentCopiesComponents) {
  vy_Color a(0.1, 0.2, 0.3, 0.4);
  vy_Color b;
  b = a;
  expectColor(b, 0.1f, 0.2f, 0.3f, 0.4f);
}

}  // namespace
