/*
 * Checks vy_Light: the values a new light starts with, which setters clamp, replace or refuse
 * their inputs, and how non-finite values are reported. The light type is stored without any range
 * test. Pushing a material to the light's own palette switches its material mode. A last test
 * wraps the light in a vy_Model and aims it, reading back the world direction that a parallel
 * light uses.
 */
#include <toolkit/scene/vy_Light.h>

#include <toolkit/scene/vy_Model.h>

#include <support/vy_Near.h>
#include <support/vy_ReportCapture.h>

#include <cmath>
#include <limits>

using vy_test::kPi;
using vy_test::Near;

namespace {

TEST(LightTest, NewLightDefaults) {
  vy_Light light(VY_LIGHT_PARALLEL);
  EXPECT_EQ(light.getObjectKind(), VY_KIND_LIGHT);
  EXPECT_EQ(light.getLightType(), VY_LIGHT_PARALLEL);
  EXPECT_EQ(light.getAttenuation(0), 0.0);
  EXPECT_EQ(light.getAttenuation(1), 0.0);
  // The attenuation defaults are (0, 0, 1) by index, so only the factor at index 2 starts
  // non-zero.
  EXPECT_EQ(light.getAttenuation(2), 1.0);
  EXPECT_EQ(light.getSpotExponent(), 0.0);
  EXPECT_EQ(light.getSpotCutOff(), kPi / 16);
  EXPECT_EQ(light.getMaterialMode(), VY_MATERIAL_NONE);
  ASSERT_NE(light.getPaletteData(), nullptr);
  EXPECT_EQ(light.getPaletteSize(), 0);
}

TEST(LightTest, TypeIsStoredWithoutTest) {
  vy_Light light(VY_LIGHT_SPOT);
  EXPECT_EQ(light.getLightType(), VY_LIGHT_SPOT);
  light.setLightType(VY_LIGHT_POINT);
  EXPECT_EQ(light.getLightType(), VY_LIGHT_POINT);
  // 9 is not one of the named light types, yet it is stored and read back unchanged.
  light.setLightType(static_cast<vy_LightType>(9));
  EXPECT_EQ(light.getLightType(), 9);
}

TEST(LightTest, TinyAttenuationsBecomeZero) {
  vy_Light light(VY_LIGHT_POINT);
  // Both -1.0 and 1e-9 come back as 0.0 while 0.5 is kept, so negative and tiny factors are
  // zeroed; indices 3 and -1 lie outside the three factors and read as 0.0 without a report.
  light.setAttenuation(-1.0, 0.5, 1e-9);
  EXPECT_EQ(light.getAttenuation(0), 0.0);
  EXPECT_EQ(light.getAttenuation(1), 0.5);
  EXPECT_EQ(light.getAttenuation(2), 0.0);
  EXPECT_EQ(light.getAttenuation(3), 0.0);
  EXPECT_EQ(light.getAttenuation(-1), 0.0);
  light.setSpotExponent(5e-9);
  EXPECT_EQ(light.getSpotExponent(), 0.0);
  light.setSpotExponent(12.0);
  EXPECT_EQ(light.getSpotExponent(), 12.0);
}

TEST(LightTest, SpotCutOffLimits) {
  vy_Light light(VY_LIGHT_SPOT);
  light.setSpotCutOff(kPi / 2);
  EXPECT_EQ(light.getSpotCutOff(), kPi / 2);
  // 2.0 exceeds pi/2 (about 1.571) and is replaced by 1e-8 rather than clamped to pi/2; the
  // negative -1.0 becomes 0.0.
  light.setSpotCutOff(2.0);
  EXPECT_EQ(light.getSpotCutOff(), 1e-8);
  light.setSpotCutOff(-1.0);
  EXPECT_EQ(light.getSpotCutOff(), 0.0);
  light.setSpotCutOff(0.5);
  EXPECT_EQ(light.getSpotCutOff(), 0.5);
}

TEST(LightTest, NonFiniteValuesAreReportedAndKeepTheOldOnes) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double inf = std::numeric_limits<double>::infinity();
  vy_test::ReportCapture reports;
  vy_Light light(VY_LIGHT_SPOT);
  light.setAttenuation(0.25, 0.5, 2.0);
  light.setSpotExponent(3.0);
  light.setSpotCutOff(0.5);
  // One non-finite factor among three refuses the whole call, and each refused call adds its own
  // report, so two calls give two concatenated report texts.
  light.setAttenuation(nan, 0.1, 0.1);
  light.setAttenuation(0.1, inf, 0.1);
  EXPECT_EQ(reports.take(), vy_test::reportText("vy_Light", "setAttenuation", 1, "Attenuation Error.") +
                                vy_test::reportText("vy_Light", "setAttenuation", 1, "Attenuation Error."));
  EXPECT_EQ(light.getAttenuation(0), 0.25);
  EXPECT_EQ(light.getAttenuation(1), 0.5);
  EXPECT_EQ(light.getAttenuation(2), 2.0);
  light.setSpotExponent(nan);
  EXPECT_EQ(reports.take(), vy_test::reportText("vy_Light", "setSpotExponent", 1, "Spot Exponent Error."));
  EXPECT_EQ(light.getSpotExponent(), 3.0);
  light.setSpotCutOff(nan);
  EXPECT_EQ(reports.take(), vy_test::reportText("vy_Light", "setSpotCutOff", 1, "Spot Cut Off Error."));
  EXPECT_EQ(light.getSpotCutOff(), 0.5);
  // Infinite angles fall under the range rule.
  light.setSpotCutOff(inf);
  // An infinite angle is simply above pi/2 and takes the 1e-8 result without a report.
  EXPECT_EQ(light.getSpotCutOff(), 1e-8);
  EXPECT_EQ(reports.take(), "");
}

TEST(LightTest, MaterialsGoToTheLightsOwnPalette) {
  vy_Light light(VY_LIGHT_PARALLEL);
  vy_Material m;
  m.setDiffuse(0.5, 0.5, 0.5);
  // Palette size goes from 0 to 1 and the mode moves from none to palette.
  light.pushPalette(m);
  EXPECT_EQ(light.getPaletteSize(), 1);
  EXPECT_EQ(light.getMaterialMode(), VY_MATERIAL_PALETTE);
}

TEST(LightTest, ModelAimsTheLight) {
  // What the engine reads for a parallel light: the model's world direction.
  vy_Light light(VY_LIGHT_PARALLEL);
  vy_Model model(&light);
  // A model holding a light has no draw mode.
  EXPECT_EQ(model.getDrawMode(), VY_DRAW_NONE);
  // Aiming at (-1, -1, -1) from the origin gives the unit direction (-s, -s, -s) with s =
  // 1/sqrt(3), about 0.577.
  ASSERT_TRUE(model.glFocus(-1, -1, -1));
  const vy_Vector d = model.getGlobalVec();
  const double s = 1.0 / std::sqrt(3.0);
  EXPECT_TRUE(Near(-d, vy_Vector(s, s, s)));
}

}  // namespace
