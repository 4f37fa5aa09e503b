/*
 * Checks that setting up the global material table fills each of the vy_MaterialTableSize slots of
 * vy_Mat with fixed colours and shininess, in a fixed order. kRows pairs each named global
 * material with its expected ambient, diffuse and specular RGB values and its shininess. The first
 * test walks the table index by index and compares both addresses and values. The second test
 * checks that running setup again restores a material that was changed in between. Any reports
 * raised during setup are captured, and the first test requires there to be none.
 */
#include <toolkit/shape/vy_MaterialTable.h>

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

using vy_test::ReportCapture;

namespace {

// One expected table entry: the address of the named global, a label used only in failure traces,
// three RGB triples and a shininess. Alpha and emission are not listed because the test expects
// alpha 1 and black emission for every entry.
struct Row {
  const vy_Material *material;
  const char *name;
  float ambient[3];
  float diffuse[3];
  float specular[3];
  float shininess;
};

// The array is sized by vy_MaterialTableSize. More rows than slots fails to compile, and fewer
// rows would leave trailing rows zero-initialised with a null material pointer, which the address
// check in the first test then fails.
const Row kRows[vy_MaterialTableSize] = {
    {&TealGloss, "TealGloss", {0.1f, 0.2f, 0.2f}, {0, 0.5f, 0.5f}, {0.2f, 0.2f, 0.2f}, 60},
    {&MatteGray, "MatteGray", {0.2f, 0.2f, 0.2f}, {0.4f, 0.4f, 0.4f}, {0.01f, 0.01f, 0.01f}, 10},
    {&Copper, "Copper", {0.1f, 0.07f, 0.07f}, {0.44f, 0.17f, 0.1f}, {0.6f, 0.39f, 0.1f}, 16},
    {&Jade, "Jade", {0.04f, 0.11f, 0.07f}, {0.09f, 0.39f, 0.18f}, {0.08f, 0.67f, 0.1f}, 14},
    {&DeepBlue, "DeepBlue", {0.01f, 0.03f, 0.21f}, {0.07f, 0.12f, 0.49f}, {0.53f, 0.52f, 0.91f}, 11},
    {&Sand, "Sand", {0.36f, 0.28f, 0.18f}, {0.56f, 0.52f, 0.29f}, {0.72f, 0.45f, 0.4f}, 33},
    {&Moss, "Moss", {0.15f, 0.28f, 0.23f}, {0.23f, 0.47f, 0.19f}, {0.37f, 0.68f, 0.28f}, 20},
    {&Parchment, "Parchment", {0.32f, 0.29f, 0.18f}, {0.64f, 0.61f, 0.5f}, {0.4f, 0.29f, 0.17f}, 15},
    {&Mauve, "Mauve", {0.21f, 0.09f, 0.23f}, {0.64f, 0.54f, 0.6f}, {0.4f, 0.26f, 0.37f}, 15},
    {&SkyBlue, "SkyBlue", {0.01f, 0.22f, 0.4f}, {0.2f, 0.66f, 0.92f}, {0.47f, 0.74f, 0.74f}, 17},
    {&Lemon, "Lemon", {0.18f, 0.14f, 0}, {0.84f, 0.86f, 0.07f}, {0.92f, 0.82f, 0.49f}, 17},
    {&Ruby, "Ruby", {0.14f, 0, 0}, {0.62f, 0, 0}, {1, 0.46f, 0.46f}, 18},
    {&Emerald, "Emerald", {0, 0.1f, 0}, {0, 0.7f, 0}, {0.47f, 0.98f, 0.49f}, 17},
    {&Red, "Red", {0.3f, 0.3f, 0.3f}, {0.7f, 0, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Pink, "Pink", {0.6f, 0.2f, 0.3f}, {0.9f, 0.55f, 0.55f}, {0.2f, 0.2f, 0.2f}, 17},
    {&DarkRed, "DarkRed", {0.2f, 0, 0}, {0.4f, 0, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Orange, "Orange", {0.3f, 0.3f, 0.3f}, {0.8f, 0.3f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Peach, "Peach", {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0.4f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Brown, "Brown", {0.2f, 0.1f, 0}, {0.35f, 0.15f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Amber, "Amber", {0.3f, 0.3f, 0.3f}, {0.8f, 0.6f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Cream, "Cream", {0.3f, 0.3f, 0.3f}, {0.8f, 0.7f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Olive, "Olive", {0.3f, 0.3f, 0.3f}, {0.4f, 0.3f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Green, "Green", {0.3f, 0.3f, 0.3f}, {0, 0.5f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&YellowGreen, "YellowGreen", {0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.3f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Cyan, "Cyan", {0.3f, 0.3f, 0.3f}, {0, 0.6f, 0.6f}, {0.2f, 0.2f, 0.2f}, 17},
    {&PaleCyan, "PaleCyan", {0.3f, 0.3f, 0.3f}, {0.5f, 0.7f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Blue, "Blue", {0.3f, 0.3f, 0.3f}, {0, 0, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Periwinkle, "Periwinkle", {0.3f, 0.3f, 0.3f}, {0.4f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17},
    {&DarkGreen, "DarkGreen", {0.1f, 0.4f, 0.1f}, {0, 0.2f, 0}, {0.2f, 0.2f, 0.2f}, 17},
    {&Navy, "Navy", {0.1f, 0.1f, 0.4f}, {0, 0, 0.25f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Plum, "Plum", {0.3f, 0.1f, 0.3f}, {0.3f, 0, 0.3f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Violet, "Violet", {0.3f, 0.3f, 0.3f}, {0.4f, 0, 0.8f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Magenta, "Magenta", {0.3f, 0.3f, 0.3f}, {0.7f, 0, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Lavender, "Lavender", {0.3f, 0.3f, 0.3f}, {0.5f, 0.4f, 0.9f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Rose, "Rose", {0.5f, 0.3f, 0.4f}, {0.9f, 0.5f, 0.7f}, {0.2f, 0.2f, 0.2f}, 17},
    {&White, "White", {0.3f, 0.3f, 0.3f}, {0.8f, 0.8f, 0.8f}, {0.1f, 0.1f, 0.1f}, 17},
    {&Gray, "Gray", {0.3f, 0.3f, 0.3f}, {0.6f, 0.6f, 0.6f}, {0.1f, 0.1f, 0.1f}, 17},
    {&DarkGray, "DarkGray", {0.3f, 0.3f, 0.3f}, {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, 17},
    {&Black, "Black", {0.3f, 0.3f, 0.3f}, {0.04f, 0.04f, 0.04f}, {0.2f, 0.2f, 0.2f}, 17},
    {&Shadow, "Shadow", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 17},
};

// Compares exactly with EXPECT_EQ and no tolerance, so each stored float must equal the float
// literal in its row bit for bit. Alpha is pinned to 1 because every table colour is expected to
// be fully opaque.
void expectRgb(const vy_Color &c, const float (&rgb)[3]) {
  EXPECT_EQ(c.getR(), rgb[0]);
  EXPECT_EQ(c.getG(), rgb[1]);
  EXPECT_EQ(c.getB(), rgb[2]);
  EXPECT_EQ(c.getA(), 1.0f);
}

// Also proves the named globals are the vy_Mat slots themselves: row i's pointer must equal
// &vy_Mat[i], so the order of kRows is the order of the table.
TEST(MaterialTableTest, SetupFillsTheFortyEntriesInOrder) {
  ReportCapture reports;
  vy_SetupMaterialTable();
  for (int i = 0; i < vy_MaterialTableSize; ++i) {
    const Row &row = kRows[i];
    // Tags any failure inside this iteration with the material name, so a mismatch points straight
    // to its row.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.material, &vy_Mat[i]);
    const vy_Material &m = vy_Mat[i];
    EXPECT_EQ(m.getAlpha(), 1.0f);
    expectRgb(m.getAmbient(), row.ambient);
    expectRgb(m.getDiffuse(), row.diffuse);
    expectRgb(m.getSpecular(), row.specular);
    // Emission is not in kRows; every table entry is expected to leave it black.
    expectRgb(m.getEmission(), {0, 0, 0});
    EXPECT_EQ(m.getShininess(), row.shininess);
  }
  // Setup with valid values must not queue any report.
  EXPECT_EQ(reports.take(), "");
}

// Red is kRows[13], so this test exercises vy_Mat[13].
TEST(MaterialTableTest, SetupIsRepeatable) {
  vy_SetupMaterialTable();
  // setAlpha also spreads 0.5 into every colour, so the second setup must reset alpha as well as
  // the colours for both checks below to pass.
  Red.setAlpha(0.5);
  vy_SetupMaterialTable();
  EXPECT_EQ(Red.getAlpha(), 1.0f);
  // 0.7 is the red component of Red's diffuse in kRows.
  EXPECT_EQ(Red.getDiffuse().getR(), 0.7f);
}

}  // namespace
