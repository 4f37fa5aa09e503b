/*
 * Tests for vy_Palette, a growable list of materials with a current colour ID. Materials are
 * stored as copies, and setPalette writes at an index, padding with default materials as needed.
 * getMaterial returns the global fallback material for any index outside the list. The tests also
 * cover resizing, clearing (which resets the ID to -1), copying, and the nested Print output,
 * which prints each entry in vy_Material's format.
 */
#include <toolkit/shape/vy_Palette.h>

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

using vy_test::ReportCapture;

namespace {

// Builds a default material that differs only in shininess, so entries can be told apart by
// getShininess.
vy_Material materialWithShininess(double shininess) {
  vy_Material m;
  m.setShininess(shininess);
  return m;
}

TEST(PaletteTest, StartsEmpty) {
  vy_Palette p;
  EXPECT_EQ(p.getObjectKind(), VY_KIND_PALETTE);
  // -1 is the current ID of a palette that has not been given one.
  EXPECT_EQ(p.getColorID(), -1);
  EXPECT_EQ(p.getPaletteSize(), 0);
  // Index 0 of an empty palette yields the shared fallback by reference, so the check compares
  // addresses.
  EXPECT_EQ(&p.getMaterial(0), &vy_FallbackMaterial);
}

TEST(PaletteTest, PushAppendsCopies) {
  vy_Palette p;
  vy_Material m = materialWithShininess(5);
  p.pushPalette(m);
  // Changing m after the first push leaves entry 0 at 5, which shows pushPalette stores a copy.
  m.setShininess(6);
  p.pushPalette(m);
  ASSERT_EQ(p.getPaletteSize(), 2);
  EXPECT_EQ(p.getMaterial(0).getShininess(), 5.0f);
  EXPECT_EQ(p.getMaterial(1).getShininess(), 6.0f);
  EXPECT_EQ(p.getMaterialVector().size(), 2u);
}

// setPalette at index 3 on an empty palette grows it to 4 and fills slots 0 to 2 with defaults.
// Index 1 then replaces an entry without growing, index 4 appends one, and -1 changes nothing.
TEST(PaletteTest, SetPalettePadsReplacesAndIgnoresNegative) {
  vy_Palette p;
  p.setPalette(materialWithShininess(3), 3);
  ASSERT_EQ(p.getPaletteSize(), 4);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(p.getMaterial(i) == vy_Material());
  EXPECT_EQ(p.getMaterial(3).getShininess(), 3.0f);
  p.setPalette(materialWithShininess(1), 1);
  EXPECT_EQ(p.getPaletteSize(), 4);
  EXPECT_EQ(p.getMaterial(1).getShininess(), 1.0f);
  p.setPalette(materialWithShininess(4), 4);
  EXPECT_EQ(p.getPaletteSize(), 5);
  EXPECT_EQ(p.getMaterial(4).getShininess(), 4.0f);
  p.setPalette(materialWithShininess(9), -1);
  EXPECT_EQ(p.getPaletteSize(), 5);
}

TEST(PaletteTest, OutOfRangeIdsGiveFallback) {
  vy_Palette p;
  p.pushPalette(materialWithShininess(2));
  EXPECT_EQ(&p.getMaterial(-1), &vy_FallbackMaterial);
  EXPECT_EQ(&p.getMaterial(1), &vy_FallbackMaterial);
  EXPECT_NE(&p.getMaterial(0), &vy_FallbackMaterial);
  p.setColorID(7);  // not tested
  EXPECT_EQ(p.getColorID(), 7);
  // The current ID is not checked against the size: 7 is kept on a one-entry palette, and looking
  // it up gives the fallback.
  EXPECT_EQ(&p.getMaterial(p.getColorID()), &vy_FallbackMaterial);
}

// Growing fills new slots with default materials, and shrinking drops entries from the end.
// clearMaterial empties the list and resets the current ID to -1.
TEST(PaletteTest, ResizeAndClear) {
  vy_Palette p;
  p.resizePalette(3);
  EXPECT_EQ(p.getPaletteSize(), 3);
  EXPECT_TRUE(p.getMaterial(2) == vy_Material());
  p.resizePalette(1);
  EXPECT_EQ(p.getPaletteSize(), 1);
  p.setColorID(0);
  p.clearMaterial();
  EXPECT_EQ(p.getPaletteSize(), 0);
  EXPECT_EQ(p.getColorID(), -1);
}

// A copy keeps both the stored materials and the current ID.
TEST(PaletteTest, CopyKeepsMaterialsAndCurrentId) {
  vy_Palette p;
  p.pushPalette(materialWithShininess(2));
  p.setColorID(0);
  vy_Palette copy(p);
  EXPECT_EQ(copy.getColorID(), 0);
  ASSERT_EQ(copy.getPaletteSize(), 1);
  EXPECT_EQ(copy.getMaterial(0).getShininess(), 2.0f);
}

TEST(PaletteTest, PrintEmpty) {
  ReportCapture reports;
  vy_Palette().Print(0, "");
  // An empty palette prints the header, the current ID and an empty ColID block.
  EXPECT_EQ(reports.take(), "MatAdmin {\n\tthisColorID = -1;\n\tColID = {\n\t}\n}\n");
}

TEST(PaletteTest, PrintWithMaterials) {
  ReportCapture reports;
  vy_Palette p;
  p.pushPalette(vy_Material());
  p.pushPalette(materialWithShininess(60));
  p.setColorID(1);
  p.Print(1, "T");
  std::string expected = "\tMatAdmin[T] = {\n\t\tthisColorID = 1;\n";
  // Entries print as nested materials tagged PAL plus their index. Only shininess differs between
  // the two, so pal[3], the digit after "PAL", selects 17 for the default entry and 60 for the
  // second.
  for (const char *pal : {"PAL0", "PAL1"}) {
    expected += std::string("\t\tMat[") + pal + "] = {\n"
                "\t\t\talpha = 1;\n"
                "\t\t\tamb = (0.3, 0.3, 0.3, 1);\n"
                "\t\t\tdiff = (0, 0, 0, 1);\n"
                "\t\t\tspec = (0.2, 0.2, 0.2, 1);\n"
                "\t\t\temis = (0, 0, 0, 1);\n";
    expected += std::string("\t\t\tshini = ") + (pal[3] == '0' ? "17" : "60") + ";\n\t\t}\n";
  }
  // The ColID block comes after the entries and stays empty even when materials are present.
  expected += "\t\tColID = {\n\t\t}\n\t}\n";
  EXPECT_EQ(reports.take(), expected);
}

}  // namespace
