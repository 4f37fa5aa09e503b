/*
 * Checks vy_Fog's defaults and its change flag, which is raised at construction and by every
 * setter, reported once by takeFogChange and then cleared. A table of setter cases runs through
 * one parameterised test, each case naming a mutation and a predicate that checks the stored
 * value. A last test checks that an out-of-range colour component makes vy_Color emit a report
 * while the fog keeps its previous colour.
 */
#include <toolkit/scene/vy_Fog.h>

#include <support/vy_ReportCapture.h>

#include <functional>
#include <ostream>

using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

TEST(FogTest, Defaults) {
  vy_Fog fog;
  EXPECT_EQ(fog.getFogMode(), VY_FOG_OFF);
  EXPECT_EQ(fog.getFogHint(), VY_FOG_DONT_CARE);
  EXPECT_EQ(fog.getFogStart(), 1.0);
  EXPECT_EQ(fog.getFogEnd(), 5.0);
  EXPECT_EQ(fog.getFogDensity(), 0.35);
  EXPECT_TRUE(fog.getFogColor() == vy_Color(0.5, 0.5, 0.5, 1.0));
  // A new fog already counts as changed: the first take returns true and clears the flag, so the
  // second returns false.
  EXPECT_TRUE(fog.takeFogChange());
  EXPECT_FALSE(fog.takeFogChange());
}

// One table row: set mutates a fresh fog and check confirms the value that mutation should have
// stored.
struct FogSetter {
  const char *label;
  std::function<void(vy_Fog &)> set;
  std::function<bool(const vy_Fog &)> check;
};

// Names the case in test listings.
void PrintTo(const FogSetter &value, std::ostream *os) {
  *os << value.label;
}

class FogSetterTest : public ::testing::TestWithParam<FogSetter> {};

TEST_P(FogSetterTest, StoresAndMarksTheChange) {
  vy_Fog fog;
  // Clears the flag raised by construction, so a true result afterwards can only come from the
  // setter under test.
  fog.takeFogChange();
  GetParam().set(fog);
  EXPECT_TRUE(GetParam().check(fog));
  EXPECT_TRUE(fog.takeFogChange());
  EXPECT_FALSE(fog.takeFogChange());
}

// Colour is covered by three overloads, a vy_Color object, floats and doubles; all three must
// store the colour and raise the change flag.
const FogSetter kFogSetters[] = {
    {"Mode", [](vy_Fog &f) { f.setFogMode(VY_FOG_LINEAR); },
     [](const vy_Fog &f) { return f.getFogMode() == VY_FOG_LINEAR; }},
    {"Hint", [](vy_Fog &f) { f.setFogHint(VY_FOG_NICEST); },
     [](const vy_Fog &f) { return f.getFogHint() == VY_FOG_NICEST; }},
    {"Density", [](vy_Fog &f) { f.setFogDensity(0.8); },
     [](const vy_Fog &f) { return f.getFogDensity() == 0.8; }},
    {"Range", [](vy_Fog &f) { f.setFogRange(10.0, 200.0); },
     [](const vy_Fog &f) { return f.getFogStart() == 10.0 && f.getFogEnd() == 200.0; }},
    {"ColorObject", [](vy_Fog &f) { f.setFogColor(vy_Color(0.1, 0.2, 0.3, 0.4)); },
     [](const vy_Fog &f) { return f.getFogColor() == vy_Color(0.1, 0.2, 0.3, 0.4); }},
    {"ColorFloats", [](vy_Fog &f) { f.setFogColor(0.1f, 0.2f, 0.3f, 0.4f); },
     [](const vy_Fog &f) { return f.getFogColor() == vy_Color(0.1, 0.2, 0.3, 0.4); }},
    {"ColorDoubles", [](vy_Fog &f) { f.setFogColor(0.9, 0.8, 0.7, 1.0); },
     [](const vy_Fog &f) { return f.getFogColor() == vy_Color(0.9, 0.8, 0.7, 1.0); }},
};

// Each label becomes the generated test name, so labels must be unique and usable as test-name
// identifiers.
INSTANTIATE_TEST_SUITE_P(Setters, FogSetterTest, ::testing::ValuesIn(kFogSetters),
                         [](const testing::TestParamInfo<FogSetter> &info) {
                           return std::string(info.param.label);
                         });

TEST(FogTest, OutOfRangeColourIsReportedAndKept) {
  ReportCapture reports;
  vy_Fog fog;
  fog.setFogColor(1.5, 0.0, 0.0, 1.0);
  // The report names vy_Color's init with code 1 rather than vy_Fog, and the fog's colour stays at
  // the default mid grey because the bad colour was not stored.
  EXPECT_EQ(reports.take(), reportText("vy_Color", "init", 1, "Color Value Error,"));
  EXPECT_TRUE(fog.getFogColor() == vy_Color(0.5, 0.5, 0.5, 1.0));
}

}  // namespace
