// The triangle-mesh texture.
#include <gtest/gtest.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <vector>

#include "vy_TextureTestSupport.h"

namespace {

// Setting corner 0 of triangle 5 on an empty mesh grows it to six triangles, so 6 × 3 = 18
// positions and 18 texture coordinates; every corner not set reads as the origin.
TEST(vy_MeshTexture, SettingACornerBeyondTheCountGrowsTheMesh) {
  vy_MeshTexture mesh;
  EXPECT_EQ(mesh.getObjectKind(), VY_KIND_MESHTEXTURE);
  // The arguments are triangle, corner, then x, y, z.
  ASSERT_TRUE(mesh.setVertexPos(5, 0, 1, 2, 3));
  EXPECT_EQ(mesh.getTriNum(), 6);
  EXPECT_EQ(mesh.getPosArray().size(), 18u);
  EXPECT_EQ(mesh.getTexCoordArray().size(), 18u);
  EXPECT_EQ(mesh.getVertexPos(5, 0), vy_Vector(1, 2, 3));
  EXPECT_EQ(mesh.getVertexPos(5, 1), vy_Vector(0, 0, 0));
  EXPECT_EQ(mesh.getVertexPos(0, 2), vy_Vector(0, 0, 0));
}

// Dropping the count from 3 to 2 removes only triangle 2, so the values set on triangle 1 survive
// and the arrays hold 2 × 3 = 6 entries; a count of zero empties both arrays.
TEST(vy_MeshTexture, ShrinkingKeepsTheFirstTriangles) {
  vy_MeshTexture mesh;
  ASSERT_TRUE(mesh.setTriNum(3));
  ASSERT_TRUE(mesh.setVertexPos(1, 2, vy_Vector(7, 8, 9)));
  ASSERT_TRUE(mesh.setTextureCoord(1, 1, 0.5, 0.25));
  ASSERT_TRUE(mesh.setTriNum(2));
  EXPECT_EQ(mesh.getPosArray().size(), 6u);
  EXPECT_EQ(mesh.getVertexPos(1, 2), vy_Vector(7, 8, 9));
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(1, 1).y, 0.25f);
  ASSERT_TRUE(mesh.setTriNum(0));
  EXPECT_TRUE(mesh.getPosArray().empty());
  EXPECT_TRUE(mesh.getTexCoordArray().empty());
}

// Whole triangles are set from a vector pointer or from a pointer to three elements; writing
// triangle 1 grows the mesh to two triangles.
TEST(vy_MeshTexture, WholeTrianglesFromListsAndArrays) {
  vy_MeshTexture mesh;
  const std::vector<vy_Vector> corners = {vy_Vector(1, 0, 0), vy_Vector(0, 1, 0),
                                          vy_Vector(0, 0, 1)};
  const std::vector<vy_TexCoord> coords = {vy_TexCoord(0, 0), vy_TexCoord(1, 0), vy_TexCoord(1, 1)};
  ASSERT_TRUE(mesh.setTriPos(0, &corners));
  ASSERT_TRUE(mesh.setTriPos(1, corners.data()));
  ASSERT_TRUE(mesh.setTriTextureCoord(1, &coords));
  ASSERT_TRUE(mesh.setTriTextureCoord(0, coords.data()));
  EXPECT_EQ(mesh.getTriNum(), 2);
  EXPECT_EQ(mesh.getVertexPos(1, 2), vy_Vector(0, 0, 1));
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(0, 2).x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(1, 1).x, 1.0f);
  // A null corner pointer is refused and leaves the triangle count at 2.
  EXPECT_FALSE(mesh.setTriPos(2, static_cast<const vy_Vector *>(nullptr)));
  EXPECT_EQ(mesh.getTriNum(), 2);
}

// init drops every triangle and also returns the filter mode to 0.
TEST(vy_MeshTexture, InitEmptiesTheMesh) {
  vy_MeshTexture mesh;
  mesh.setTriNum(4);
  mesh.setFilterMode(1);
  mesh.init();
  EXPECT_EQ(mesh.getTriNum(), 0);
  EXPECT_TRUE(mesh.getPosArray().empty());
  EXPECT_EQ(mesh.getFilterMode(), 0);
}

// Shared corners are not merged: two triangles give six positions, and face 1 uses indices 3, 4, 5
// (triangle × 3 + corner), so index 4 is triangle 1's corner 1, (1, 1, 0).
TEST(vy_MeshTexture, CopyToFaceSetKeepsEveryCornerApart) {
  vy_MeshTexture mesh;
  mesh.setVertexPos(0, 0, 0, 0, 0);
  mesh.setVertexPos(0, 1, 1, 0, 0);
  mesh.setVertexPos(0, 2, 0, 1, 0);
  mesh.setVertexPos(1, 0, 1, 0, 0);
  mesh.setVertexPos(1, 1, 1, 1, 0);
  mesh.setVertexPos(1, 2, 0, 1, 0);
  vy_IndexFaceSet set;
  mesh.copyToFaceSet(&set);
  EXPECT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getPosSize(), 6);
  EXPECT_EQ(set.getFaceData(1), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(set.getPosVec(4), vy_Vector(1, 1, 0));
  mesh.copyToFaceSet(nullptr);
}

// The file's single four-corner face comes back as two triangles.
TEST(vy_MeshTexture, ReadsAMetasequoiaFile) {
  const std::string path = vy_WriteTempFile(
      "mesh_texture.mqo",
      vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t4 V(0 1 2 3) UV(0 0 1 0 1 1 0 1)\n"));
  vy_MeshTexture mesh;
  ASSERT_TRUE(mesh.readMQOFile(path, "obj", true));
  EXPECT_EQ(mesh.getTriNum(), 2);
  EXPECT_EQ(mesh.getVertexPos(1, 1), vy_Vector(0, 0, 0));
  // A missing file makes readMQOFile return false.
  EXPECT_FALSE(mesh.readMQOFile(testing::TempDir() + "missing.mqo", "obj", true));
}

}  // namespace
