/*
 * Tests for vy_Material: its default values, how one alpha is shared by all four colours, range
 * checks on alpha, shininess and colour components, tolerance-based equality, copying, and Print
 * output. A setter that fails returns false and keeps the old value. The ReportCapture instance
 * collects the error text, and each test compares it with strings built by reportText. The tests
 * also require the global fallback material to equal a default-constructed one.
 */
#include <toolkit/shape/vy_Material.h>

#include <support/vy_ColorCheck.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <cmath>

using vy_test::expectColor;
using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

// A default material has mid-grey ambient, black diffuse and emission, light-grey specular, full
// alpha and shininess 17.
TEST(MaterialTest, Defaults) {
  vy_Material m;
  EXPECT_EQ(m.getObjectKind(), VY_KIND_MATERIAL);
  EXPECT_EQ(m.getAlpha(), 1.0f);
  expectColor(m.getAmbient(), 0.3f, 0.3f, 0.3f, 1);
  expectColor(m.getDiffuse(), 0, 0, 0, 1);
  expectColor(m.getEmission(), 0, 0, 0, 1);
  expectColor(m.getSpecular(), 0.2f, 0.2f, 0.2f, 1);
  EXPECT_EQ(m.getShininess(), 17.0f);
}

TEST(MaterialTest, FallbackMaterialIsDefault) {
  // == compares with a tolerance, so alpha and shininess are also checked exactly.
  EXPECT_TRUE(vy_FallbackMaterial == vy_Material());
  EXPECT_EQ(vy_FallbackMaterial.getAlpha(), 1.0f);
  EXPECT_EQ(vy_FallbackMaterial.getShininess(), 17.0f);
}

// setAlpha rewrites the alpha of every colour, including colours set earlier. A colour set
// afterwards with alpha 1 is also stored with the material's 0.5.
TEST(MaterialTest, AlphaReachesAllColours) {
  vy_Material m;
  m.setAmbient(vy_Color(1, 0, 0, 1));
  EXPECT_TRUE(m.setAlpha(0.5));
  EXPECT_EQ(m.getAlpha(), 0.5f);
  expectColor(m.getAmbient(), 1, 0, 0, 0.5f);
  expectColor(m.getDiffuse(), 0, 0, 0, 0.5f);
  expectColor(m.getEmission(), 0, 0, 0, 0.5f);
  expectColor(m.getSpecular(), 0.2f, 0.2f, 0.2f, 0.5f);
  m.setAmbient(vy_Color(0, 1, 0, 1));
  expectColor(m.getAmbient(), 0, 1, 0, 0.5f);
}

// Colour setters discard the alpha of their argument: c carries 0.9, but every stored colour ends
// up with the material's 0.25. setAmbDiff writes ambient and diffuse together, from one colour or
// from three components.
TEST(MaterialTest, ColourSettersUseMaterialAlpha) {
  vy_Material m;
  m.setAlpha(0.25f);
  const vy_Color c(0.1, 0.2, 0.3, 0.9);
  m.setDiffuse(c);
  m.setEmission(c);
  m.setSpecular(c);
  expectColor(m.getDiffuse(), 0.1f, 0.2f, 0.3f, 0.25f);
  expectColor(m.getEmission(), 0.1f, 0.2f, 0.3f, 0.25f);
  expectColor(m.getSpecular(), 0.1f, 0.2f, 0.3f, 0.25f);
  m.setAmbient(0.4, 0.5, 0.6);
  expectColor(m.getAmbient(), 0.4f, 0.5f, 0.6f, 0.25f);
  m.setAmbDiff(vy_Color(0.7, 0.7, 0.7, 1));
  expectColor(m.getAmbient(), 0.7f, 0.7f, 0.7f, 0.25f);
  expectColor(m.getDiffuse(), 0.7f, 0.7f, 0.7f, 0.25f);
  m.setAmbDiff(1.0f, 0.5f, 0.0f);
  expectColor(m.getAmbient(), 1, 0.5f, 0, 0.25f);
  expectColor(m.getDiffuse(), 1, 0.5f, 0, 0.25f);
  m.setDiffuse(0.1, 0.1, 0.1);
  m.setEmission(0.2, 0.2, 0.2);
  m.setSpecular(0.3, 0.3, 0.3);
  expectColor(m.getDiffuse(), 0.1f, 0.1f, 0.1f, 0.25f);
  expectColor(m.getEmission(), 0.2f, 0.2f, 0.2f, 0.25f);
  expectColor(m.getSpecular(), 0.3f, 0.3f, 0.3f, 0.25f);
}

// The component 1.5 is rejected by the colour's own check, so the report names vy_Color and init
// rather than vy_Material. The diffuse stays black.
TEST(MaterialTest, OutOfRangeColourLeavesColourAndReportsAsColor) {
  ReportCapture reports;
  vy_Material m;
  EXPECT_FALSE(m.setDiffuse(1.5, 0, 0));
  expectColor(m.getDiffuse(), 0, 0, 0, 1);
  EXPECT_EQ(reports.take(), reportText("vy_Color", "init", 1, "Color Value Error,"));
}

// 1.00005 and -0.0001 are accepted without a report, which shows a small tolerance at the bounds
// of [0,1]. 1.001 and -0.01 are refused with one report each, and alpha stays 0.5, as the ambient
// alpha also confirms.
TEST(MaterialTest, AlphaRange) {
  ReportCapture reports;
  vy_Material m;
  EXPECT_TRUE(m.setAlpha(1.00005));
  EXPECT_TRUE(m.setAlpha(-0.0001));
  EXPECT_EQ(reports.take(), "");
  m.setAlpha(0.5);
  EXPECT_FALSE(m.setAlpha(1.001));
  EXPECT_FALSE(m.setAlpha(-0.01));
  EXPECT_EQ(m.getAlpha(), 0.5f);
  expectColor(m.getAmbient(), 0.3f, 0.3f, 0.3f, 0.5f);
  const std::string error = reportText("vy_Material", "setAlpha", 1, "Alpha Value Error.");
  EXPECT_EQ(reports.take(), error + error);
}

// 0 and 128 are both accepted. 128.01 and -0.001 are each refused with one report, and the last
// accepted value, 0, is kept.
TEST(MaterialTest, ShininessRange) {
  ReportCapture reports;
  vy_Material m;
  EXPECT_TRUE(m.setShininess(128));
  EXPECT_EQ(m.getShininess(), 128.0f);
  EXPECT_TRUE(m.setShininess(0));
  EXPECT_EQ(reports.take(), "");
  EXPECT_FALSE(m.setShininess(128.01));
  EXPECT_FALSE(m.setShininess(-0.001f));
  EXPECT_EQ(m.getShininess(), 0.0f);
  const std::string error = reportText("vy_Material", "setShininess", 1, "Shininess Value Error.");
  EXPECT_EQ(reports.take(), error + error);
}

// NaN fails all three checks. Each setter reports once, in call order, and the material still
// equals the default.
TEST(MaterialTest, NotANumberIsRefused) {
  ReportCapture reports;
  vy_Material m;
  EXPECT_FALSE(m.setAlpha(std::nan("")));
  EXPECT_FALSE(m.setShininess(std::nan("")));
  EXPECT_FALSE(m.setAmbient(std::nan(""), 0, 0));
  EXPECT_TRUE(m == vy_Material());
  EXPECT_EQ(reports.take(), reportText("vy_Material", "setAlpha", 1, "Alpha Value Error.") +
                                reportText("vy_Material", "setShininess", 1, "Shininess Value Error.") +
                                reportText("vy_Color", "init", 1, "Color Value Error,"));
}

TEST(MaterialTest, EqualityUsesTolerance) {
  vy_Material a, b;
  a.setDiffuse(0.5, 0, 0);
  b.setDiffuse(0.50005, 0, 0);
  EXPECT_TRUE(a == b);
  b.setDiffuse(0.5002, 0, 0);
  EXPECT_FALSE(a == b);
  vy_Material c;
  c.setShininess(17.0002);
  EXPECT_FALSE(vy_Material() == c);
  vy_Material d;
  d.setAlpha(0.99995);
  EXPECT_TRUE(vy_Material() == d);
  vy_Material e;
  e.setEmission(0, 0, 0.001);
  EXPECT_TRUE(vy_Material() != e);
}

// Copy construction and assignment keep the values and the object kind, and init() returns a
// material to the defaults.
TEST(MaterialTest, CopyAndAssignment) {
  vy_Material a;
  a.setAlpha(0.5);
  a.setAmbient(1, 0, 0);
  a.setShininess(60);
  vy_Material copy(a);
  EXPECT_TRUE(copy == a);
  EXPECT_EQ(copy.getObjectKind(), VY_KIND_MATERIAL);
  vy_Material assigned;
  assigned = a;
  EXPECT_TRUE(assigned == a);
  expectColor(assigned.getAmbient(), 1, 0, 0, 0.5f);
  a.init();
  EXPECT_TRUE(a == vy_Material());
}

// Print writes through the report queue. With indent 0 and an empty tag the header is just "Mat",
// and values print without trailing zeros.
TEST(MaterialTest, PrintDefault) {
  ReportCapture reports;
  vy_Material().Print(0, "");
  EXPECT_EQ(reports.take(),
            "Mat = {\n"
            "\talpha = 1;\n"
            "\tamb = (0.3, 0.3, 0.3, 1);\n"
            "\tdiff = (0, 0, 0, 1);\n"
            "\tspec = (0.2, 0.2, 0.2, 1);\n"
            "\temis = (0, 0, 0, 1);\n"
            "\tshini = 17;\n"
            "}\n");
}

// Indent 2 puts two tabs before the header and closing brace, and fields get one tab more. A
// non-empty tag appears in brackets. Each of the eight lines is queued as a separate report, which
// the queue size of 8 confirms before take() reads them.
TEST(MaterialTest, PrintWithIndentAndTagAsSeparateMessages) {
  ReportCapture reports;
  vy_Material m;
  m.setEmission(0.5, 0, 0);
  m.setShininess(60);
  m.Print(2, "X");
  EXPECT_EQ(vy_GetReportQueueSize(), 8);
  EXPECT_EQ(reports.take(),
            "\t\tMat[X] = {\n"
            "\t\t\talpha = 1;\n"
            "\t\t\tamb = (0.3, 0.3, 0.3, 1);\n"
            "\t\t\tdiff = (0, 0, 0, 1);\n"
            "\t\t\tspec = (0.2, 0.2, 0.2, 1);\n"
            "\t\t\temis = (0.5, 0, 0, 1);\n"
            "\t\t\tshini = 60;\n"
            "\t\t}\n");
}

}  // namespace
