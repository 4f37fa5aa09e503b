/*
 * Tests the material and palette rules of vy_Shape. A shape reaches its palette only through a
 * pointer set with setPaletteData. setMaterialID writes the palette's colour ID, and palette
 * operations switch the material mode. A shape without a palette takes every material call and
 * reads as an empty palette.
 */
#include <toolkit/shape/vy_Shape.h>

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <type_traits>

using vy_test::ReportCapture;
using vy_test::reportText;

namespace {

// A concrete shape embeds its palette and attaches it, as the toolkit's shapes do.
class TestShape : public vy_Shape {
 public:
  // The object kind is set first and the embedded palette is attached after it; without
  // setPaletteData the shape would behave as a bare one.
  TestShape() {
    setObjectKind(VY_KIND_SPHERE);
    setPaletteData(&palette_);
  }

 private:
  vy_Palette palette_;
};

vy_Material materialWithShininess(double shininess) {
  vy_Material m;
  m.setShininess(shininess);
  return m;
}

TEST(ShapeTest, BaseOrderAndInitialState) {
  // vy_Shape derives from both vy_Attribute and vy_BaseObject and has a virtual destructor, and
  // vy_MaterialUse fits in one byte.
  static_assert(std::is_base_of<vy_Attribute, vy_Shape>::value, "attribute base");
  static_assert(std::is_base_of<vy_BaseObject, vy_Shape>::value, "kind base");
  static_assert(std::has_virtual_destructor<vy_Shape>::value, "polymorphic through vy_Attribute");
  static_assert(sizeof(vy_MaterialUse) == 1, "one-byte material use");
  vy_Shape plain;
  EXPECT_EQ(plain.getObjectKind(), VY_KIND_SHAPE);
  EXPECT_EQ(plain.getPaletteData(), nullptr);
  EXPECT_EQ(plain.getMaterialMode(), VY_MATERIAL_NONE);
  TestShape shape;
  EXPECT_EQ(shape.getObjectKind(), VY_KIND_SPHERE);
  EXPECT_NE(shape.getPaletteData(), nullptr);
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_NONE);
  EXPECT_EQ(shape.getPaletteSize(), 0);
  // With no material chosen the ID reads -1, and the mode enum values are fixed at 1 for own and 2
  // for palette.
  EXPECT_EQ(shape.getMaterialID(), -1);
  EXPECT_EQ(static_cast<int>(VY_MATERIAL_OWN), 1);
  EXPECT_EQ(static_cast<int>(VY_MATERIAL_PALETTE), 2);
}

TEST(ShapeTest, SetMaterialIdSelectsOwnWithoutCheck) {
  TestShape shape;
  // ID 5 is accepted although the palette is empty; the ID is stored as the palette's colour ID
  // and the mode becomes own.
  shape.setMaterialID(5);
  EXPECT_EQ(shape.getMaterialID(), 5);
  EXPECT_EQ(shape.getPaletteData()->getColorID(), 5);
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_OWN);
}

TEST(ShapeTest, PushPaletteSwitchesToPalette) {
  TestShape shape;
  shape.pushPalette(materialWithShininess(3));
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_PALETTE);
  ASSERT_EQ(shape.getPaletteSize(), 1);
  EXPECT_EQ(shape.getMaterial(0).getShininess(), 3.0f);
  // The shape's material vector is the palette's own vector, not a copy.
  EXPECT_EQ(&shape.getMaterialVector(), &shape.getPaletteData()->getMaterialVector());
}

TEST(ShapeTest, SetPaletteWithNegativeIdStillSwitchesUse) {
  TestShape shape;
  // A negative index adds nothing but still sets the palette mode. Index 2 grows the palette to
  // three entries and fills the last one.
  shape.setPalette(materialWithShininess(3), -3);
  EXPECT_EQ(shape.getPaletteSize(), 0);
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_PALETTE);
  shape.setPalette(materialWithShininess(4), 2);
  EXPECT_EQ(shape.getPaletteSize(), 3);
  EXPECT_EQ(shape.getMaterial(2).getShininess(), 4.0f);
}

TEST(ShapeTest, ClearMaterialKeepsUse) {
  TestShape shape;
  shape.pushPalette(vy_Material());
  shape.setMaterialID(0);
  // clearMaterial empties the palette and resets the ID to -1 but leaves the mode as own.
  shape.clearMaterial();
  EXPECT_EQ(shape.getPaletteSize(), 0);
  EXPECT_EQ(shape.getMaterialID(), -1);
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_OWN);
  shape.setMaterialMode(VY_MATERIAL_NONE);
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_NONE);
}

TEST(ShapeTest, OutsideIdsGiveFallbackWithoutReport) {
  ReportCapture reports;
  TestShape shape;
  shape.pushPalette(materialWithShininess(3));
  // Both -1 and one past the end give the shared fallback material, and no report is written.
  EXPECT_EQ(&shape.getMaterial(-1), &vy_FallbackMaterial);
  EXPECT_EQ(&shape.getMaterial(shape.getPaletteSize()), &vy_FallbackMaterial);
  EXPECT_EQ(reports.take(), "");
}

// A bare shape has no palette: material operations must not crash.
TEST(ShapeTest, BareShapeReadsAsEmptyPalette) {
  vy_Shape shape;
  shape.setMaterialID(2);
  // Without a palette the mode still changes, but the ID cannot be stored and reads -1.
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_OWN);
  EXPECT_EQ(shape.getMaterialID(), -1);
  shape.pushPalette(vy_Material());
  shape.setPalette(vy_Material(), 1);
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_PALETTE);
  shape.clearMaterial();
  EXPECT_EQ(shape.getPaletteSize(), 0);
  EXPECT_EQ(&shape.getMaterial(0), &vy_FallbackMaterial);
  EXPECT_TRUE(shape.getMaterialVector().empty());
}

TEST(ShapeTest, CarriesAttributes) {
  ReportCapture reports;
  TestShape shape;
  // setAttrII returns false when it adds a new key and true when it replaces one. A negative key
  // is refused with a single report, code 1.
  EXPECT_FALSE(shape.setAttrII(3, 7));
  EXPECT_TRUE(shape.setAttrII(3, 9));
  EXPECT_EQ(shape.getAttrII(3), 9);
  EXPECT_FALSE(shape.setAttrII(-1, 5));
  EXPECT_FALSE(shape.existAttrII(-1));
  EXPECT_EQ(reports.take(), reportText("vy_Attribute", "setAttrII", 1, "Key Value Error."));
}

}  // namespace
