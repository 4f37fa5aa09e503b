/*
 * Tests vy_BaseObject's object kind: it defaults to VY_KIND_NONE, can be given at construction and
 * replaced with setObjectKind, and each named kind has a fixed integer value. The family
 * predicates must accept exactly the listed values, including numbers that have no named kind.
 */
#include <toolkit/shape/vy_BaseObject.h>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(BaseObjectTest, KindIsGivenAtConstructionAndReplaceable) {
  vy_BaseObject none;
  EXPECT_EQ(none.getObjectKind(), VY_KIND_NONE);
  vy_BaseObject object(VY_KIND_SHAPE);
  EXPECT_EQ(object.getObjectKind(), VY_KIND_SHAPE);
  object.setObjectKind(VY_KIND_SPHERE);
  EXPECT_EQ(object.getObjectKind(), VY_KIND_SPHERE);
}

TEST(BaseObjectTest, KindValuesAreFixed) {
  struct Case {
    vy_ObjectKind kind;
    int value;
  };
  const Case cases[] = {
      {VY_KIND_NONE, 0},         {VY_KIND_MODEL, 2},        {VY_KIND_DISPLAYLINK, 3},
      {VY_KIND_SCENE, 4},        {VY_KIND_SHAPE, 5},        {VY_KIND_LINE, 7},
      {VY_KIND_POINT, 9},        {VY_KIND_SPHERE, 11},      {VY_KIND_BLOCK, 12},
      {VY_KIND_INDEXFACESET, 16}, {VY_KIND_LIGHT, 17},      {VY_KIND_IMAGE, 22},
      {VY_KIND_TEXTURE, 24},     {VY_KIND_RECTTEXTURE, 25}, {VY_KIND_TRITEXTURE, 26},
      {VY_KIND_MESHTEXTURE, 27}, {VY_KIND_IFSTEXTURE, 28},  {VY_KIND_COLOR, 32},
      {VY_KIND_MATERIAL, 33},    {VY_KIND_PALETTE, 34},     {VY_KIND_PLANE, 35},
      {VY_KIND_WINDOW, 36},      {VY_KIND_PICKDATA, 37},    {VY_KIND_PROJECTBASE, 38},
      {VY_KIND_PERSPECTIVE, 39}, {VY_KIND_FRUSTUM, 40},     {VY_KIND_ORTHO, 41},
      {VY_KIND_VERTEX, 42},      {VY_KIND_EDGE, 44},        {VY_KIND_LOOP, 45},
      {VY_KIND_SOLID, 46},
  };
  // Pins each enumerator to its number, so any renumbering of the enum fails here.
  for (const Case &c : cases) EXPECT_EQ(static_cast<int>(c.kind), c.value);
  static_assert(sizeof(vy_ObjectKind) == 4, "the kind is a 32-bit int");
}

// Every value 0..60 belongs to exactly the families listed for it.
TEST(BaseObjectTest, KindFamiliesIncludeReservedValues) {
  // Some family members, such as 6, 8, 13 and 49, have no named kind in the table above, and the
  // predicates must still accept them.
  const std::set<int> solidFace = {6, 8, 13, 46};
  const std::set<int> solidLine = {6, 7, 8, 13, 46};
  const std::set<int> faceSet = {10, 11, 12, 14, 15, 16};
  const std::set<int> point = {9, 49};
  const std::set<int> texture = {25, 26, 27, 28};
  // The range runs from -1 to well past the highest named kind, 46, so every value outside the
  // sets must give false.
  for (int kind = -1; kind <= 60; ++kind) {
    SCOPED_TRACE(kind);
    // count(kind) == 1 turns set membership into the bool each predicate must return.
    EXPECT_EQ(vy_IsSolidFaceKind(kind), solidFace.count(kind) == 1);
    EXPECT_EQ(vy_IsSolidLineKind(kind), solidLine.count(kind) == 1);
    EXPECT_EQ(vy_IsFaceSetKind(kind), faceSet.count(kind) == 1);
    EXPECT_EQ(vy_IsPointKind(kind), point.count(kind) == 1);
    EXPECT_EQ(vy_IsTextureKind(kind), texture.count(kind) == 1);
  }
}

}  // namespace
