// A plain face set reading Metasequoia objects through its own operations.
#include <gtest/gtest.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <string>
#include <vector>

#include "vy_TextureTestSupport.h"

namespace {

// Four vertices and two triangles sharing vertices 0 and 2, the first with material 0 and the
// second with material 1.
std::string twoMaterialSquare() {
  return vy_MQODocument(vy_MQOSquareVertices(), 4,
                        "\t\t3 V(0 1 2) M(0)\n\t\t3 V(0 2 3) M(1)\n");
}

// With the last flag false the set keeps its own materials. Each triangle's first and third
// corners swap, so V(0 1 2) reads as {2, 1, 0}.
TEST(vy_IndexFaceSetMQO, ReadsInlineObjectWithEveryMaterial) {
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readMQOData(twoMaterialSquare().c_str(), "obj", true, true, false));

  ASSERT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getPosSize(), 4);
  EXPECT_EQ(set.getFaceType(), VY_FACE_TRIANGLES);
  // Winding reversed: first and third corners exchanged.
  EXPECT_EQ(set.getFaceData(0), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(set.getFaceData(1), (std::vector<int>{3, 2, 0}));
  EXPECT_EQ(set.getElemMaterialID(0), 0);
  EXPECT_EQ(set.getElemMaterialID(1), 1);
  EXPECT_EQ(set.getPosVec(2), vy_Vector(1, 1, 0));
  EXPECT_EQ(set.getPaletteSize(), 2);
  EXPECT_EQ(set.getMaterialMode(), VY_MATERIAL_OWN);
}

// The last flag set to true switches the material mode to the file's palette.
TEST(vy_IndexFaceSetMQO, PaletteModeUsesTheFileMaterials) {
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readMQOData(twoMaterialSquare().c_str(), "obj", true, true, true));
  EXPECT_EQ(set.getMaterialMode(), VY_MATERIAL_PALETTE);
}

TEST(vy_IndexFaceSetMQO, ReadsTheSameObjectFromAFile) {
  const std::string path = vy_WriteTempFile("ifs_square.mqo", twoMaterialSquare());
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readMQOFile(path, "obj", true, true, false));
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getPosSize(), 4);
}

// A missing object name and empty text both count as success and leave the set empty.
TEST(vy_IndexFaceSetMQO, AbsentObjectReadsAsAnEmptyFaceSet) {
  vy_IndexFaceSet set;
  EXPECT_TRUE(set.readMQOData(twoMaterialSquare().c_str(), "other", true, true, false));
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_EQ(set.getPosSize(), 0);
  EXPECT_TRUE(set.readMQOData("", "obj", true, true, false));
  EXPECT_EQ(set.getFaceSize(), 0);
}

// A face with five corners fails the read, as does a file that does not exist.
TEST(vy_IndexFaceSetMQO, MalformedOrMissingInputFails) {
  vy_IndexFaceSet set;
  const std::string fiveCorners =
      vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t5 V(0 1 2 3 0)\n");
  EXPECT_FALSE(set.readMQOData(fiveCorners.c_str(), "obj", true, true, false));
  EXPECT_FALSE(set.readMQOFile(testing::TempDir() + "no_such_file.mqo", "obj", true, true, false));
}

}  // namespace
