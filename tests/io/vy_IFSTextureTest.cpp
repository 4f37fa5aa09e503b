// The textured face set.
#include <gtest/gtest.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <climits>
#include <vector>

#include "vy_TextureTestSupport.h"

namespace {

// Two triangles over the unit square, vertices 0 to 3.
void makeSquare(vy_IndexFaceSet *set) {
  // Faces (0, 1, 2) and (0, 2, 3) share the diagonal from vertex 0 to vertex 2, so face 1's corner
  // 2 is vertex 3, which the scale test relies on.
  const int indices[] = {0, 1, 2, 0, 2, 3};
  const vy_Vector positions[] = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 1, 0),
                                 vy_Vector(0, 1, 0)};
  // ASSERT_TRUE in a void helper returns only from the helper; the failure is recorded, but the
  // calling test goes on with whatever the set holds.
  ASSERT_TRUE(set->makeIFSet(2, 3, indices, 4, positions, 0));
}

// A cube whose six quads each map the whole texture.
std::string cubeDocument() {
  // Each quad maps the texture's corners (0,0), (1,0), (1,1), (0,1) onto its own corners, so a
  // cube corner meets different texture coordinates on its three faces; the seam tests need that
  // to get copied vertices.
  return vy_MQODocument(
      "\t\t-1 -1 -1\n\t\t1 -1 -1\n\t\t1 1 -1\n\t\t-1 1 -1\n"
      "\t\t-1 -1 1\n\t\t1 -1 1\n\t\t1 1 1\n\t\t-1 1 1\n",
      8,
      "\t\t4 V(0 1 2 3) UV(0 0 1 0 1 1 0 1)\n"
      "\t\t4 V(4 7 6 5) UV(0 0 1 0 1 1 0 1)\n"
      "\t\t4 V(0 4 5 1) UV(0 0 1 0 1 1 0 1)\n"
      "\t\t4 V(3 2 6 7) UV(0 0 1 0 1 1 0 1)\n"
      "\t\t4 V(0 3 7 4) UV(0 0 1 0 1 1 0 1)\n"
      "\t\t4 V(1 5 6 2) UV(0 0 1 0 1 1 0 1)\n");
}

// A shape built with an image but nothing read yet: empty arrays, an empty face set owned by the
// shape, and the defaults for normals and material.
TEST(vy_IFSTexture, StartsWithAnEmptyFaceSet) {
  vy_Image image(8, 8);
  vy_IFSTexture shape(&image);
  EXPECT_EQ(shape.getObjectKind(), VY_KIND_IFSTEXTURE);
  EXPECT_EQ(shape.getImage(), &image);
  ASSERT_NE(shape.getFaceSet(), nullptr);
  EXPECT_EQ(shape.getFaceSet()->getFaceSize(), 0);
  EXPECT_TRUE(shape.getTexCoordArray().empty());
  EXPECT_TRUE(shape.getSeamDuplicates().empty());
  EXPECT_TRUE(shape.getConnectNormal());
  EXPECT_EQ(shape.getMaterialMode(), VY_MATERIAL_PALETTE);
}

// Image size, then the stored coordinate expected for the texture coordinate (0.5, 0.25).
struct ScaleCase {
  int width;
  int height;
  float x;
  float y;
};

class vy_IFSTextureScale : public testing::TestWithParam<ScaleCase> {};

// For 100 by 50 the expected values are 0.5 × 100 / 128 and 0.25 × 50 / 64, so the stored
// coordinate is scaled by image size over a 128 by 64 buffer; for 1024 by 1024 the factors are 1
// and the input comes back unchanged.
TEST_P(vy_IFSTextureScale, StoresCoordinatesScaledToTheBuffer) {
  vy_Image image(GetParam().width, GetParam().height);
  vy_IFSTexture shape(&image);
  makeSquare(shape.getFaceSet());
  shape.setTextureCoord(1, 2, vy_TexCoord(0.5, 0.25));
  // Setting only vertex 3 still leaves four entries: indices 0 to 3.
  ASSERT_EQ(shape.getTexCoordArray().size(), 4u);
  EXPECT_FLOAT_EQ(shape.getTexCoordArray()[3].x, GetParam().x);
  EXPECT_FLOAT_EQ(shape.getTexCoordArray()[3].y, GetParam().y);
  EXPECT_FLOAT_EQ(shape.getTextureCoord(1, 2).x, GetParam().x);
}

INSTANTIATE_TEST_SUITE_P(Images, vy_IFSTextureScale,
                         testing::Values(ScaleCase{1024, 1024, 0.5f, 0.25f},
                                         ScaleCase{100, 50, 0.390625f, 0.1953125f}));

// Without an image, setTextureCoord stores nothing even for a valid corner.
TEST(vy_IFSTexture, CoordinatesNeedAnImageAndAValidCorner) {
  vy_IFSTexture shape;
  makeSquare(shape.getFaceSet());
  shape.setTextureCoord(0, 0, vy_TexCoord(0.5, 0.5));
  EXPECT_TRUE(shape.getTexCoordArray().empty());

  vy_Image image(64, 64);
  shape.setImage(&image);
  // Face 2 does not exist (the square has faces 0 and 1), and corner 3 does not exist on a
  // triangle, so neither call stores anything.
  shape.setTextureCoord(2, 0, vy_TexCoord(0.5, 0.5));
  shape.setTextureCoord(0, 3, vy_TexCoord(0.5, 0.5));
  EXPECT_TRUE(shape.getTexCoordArray().empty());
  shape.setTextureCoord(0, 0, vy_TexCoord(0.5, 0.5));
  // Here vertex 0 gives one entry, while vertex 3 in the scale test gave four: the array reaches
  // as far as the vertex written.
  EXPECT_EQ(shape.getTexCoordArray().size(), 1u);
  // A corner whose vertex has no stored coordinate yields (0, 0).
  EXPECT_FLOAT_EQ(shape.getTextureCoord(1, 2).x, 0.0f);
}

TEST(vy_IFSTexture, GetTextureCoordReportsBadFacesOfABuiltSet) {
  vy_test::ReportCapture reports;
  vy_IFSTexture shape;
  EXPECT_FLOAT_EQ(shape.getTextureCoord(-1, 0).x, 0.0f);  // undefined type: silent
  EXPECT_EQ(reports.take(), "");
  makeSquare(shape.getFaceSet());
  const vy_TexCoord tc = shape.getTextureCoord(-1, 0);
  EXPECT_FLOAT_EQ(tc.x, 0.0f);
  EXPECT_FLOAT_EQ(tc.y, 0.0f);
  // take() empties the capture, so each check sees only the report from the call just before it.
  EXPECT_EQ(reports.take(),
            vy_test::reportText("vy_IFSTexture", "getTextureCoord", 1, "Face ID Error."));
  // A corner past a triangle's three gets the same "Face ID Error." report as a bad face number.
  shape.getTextureCoord(0, 3);
  EXPECT_EQ(reports.take(),
            vy_test::reportText("vy_IFSTexture", "getTextureCoord", 1, "Face ID Error."));
}

// The six quads come back as twelve triangles. There is one duplicate list for each of the eight
// read vertices, and one texture coordinate for each position, copies included.
TEST(vy_IFSTexture, SeamSplitCubeHasMoreVerticesAndSharedNormals) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  ASSERT_TRUE(shape.readMQOData(cubeDocument().c_str(), "obj", -1, true));
  const vy_IndexFaceSet *set = shape.getFaceSet();
  EXPECT_EQ(set->getFaceSize(), 12);
  EXPECT_GT(set->getPosSize(), 8);
  ASSERT_EQ(shape.getSeamDuplicates().size(), 8u);
  ASSERT_EQ(shape.getTexCoordArray().size(), static_cast<std::size_t>(set->getPosSize()));
  int copies = 0;
  for (int v = 0; v < 8; ++v) {
    const vy_Vector normal = set->getVertexNormal(v);
    // The cube is centred on the origin, so a corner's position points outward and its dot product
    // with an outward normal is positive.
    EXPECT_NEAR(normal.length(), 1.0, 1e-6);
    // A cube corner's copies all point away from the centre.
    EXPECT_GT(normal * set->getPosVec(v), 0.0);
    for (int copy : shape.getSeamDuplicates()[v]) {
      ++copies;
      EXPECT_EQ(set->getPosVec(copy), set->getPosVec(v));
      EXPECT_EQ(set->getVertexNormal(copy), normal);
    }
  }
  // The copies listed across all eight lists add up to exactly the positions added beyond the
  // eight read.
  EXPECT_EQ(copies, set->getPosSize() - 8);
}

TEST(vy_IFSTexture, WithoutConnectNormalsCopiesKeepTheirOwnNormals) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  // The setting is made before reading, since the shared normals are shown only on a shape read
  // after it.
  shape.setConnectNormal(false);
  ASSERT_TRUE(shape.readMQOData(cubeDocument().c_str(), "obj", -1, true));
  const vy_IndexFaceSet *set = shape.getFaceSet();
  bool anyDifferent = false;
  for (int v = 0; v < 8; ++v)
    for (int copy : shape.getSeamDuplicates()[v])
      anyDifferent = anyDifferent || set->getVertexNormal(copy) != set->getVertexNormal(v);
  EXPECT_TRUE(anyDifferent);
}

TEST(vy_IFSTexture, MovingAVertexMovesItsCopies) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  ASSERT_TRUE(shape.readMQOData(cubeDocument().c_str(), "obj", -1, true));
  const vy_IndexFaceSet *set = shape.getFaceSet();
  int split = -1;
  for (int v = 0; v < 8 && split < 0; ++v)
    if (!shape.getSeamDuplicates()[v].empty()) split = v;
  ASSERT_GE(split, 0);
  // With a last argument of 1, split + 1 names vertex split, as the check after it shows; the
  // copies move along with it.
  ASSERT_TRUE(shape.moveVertexPosition(split + 1, 2.0, 3.0, 4.0, 1));
  EXPECT_EQ(set->getPosVec(split), vy_Vector(2, 3, 4));
  for (int copy : shape.getSeamDuplicates()[split])
    EXPECT_EQ(set->getPosVec(copy), vy_Vector(2, 3, 4));
  const double xyz[3] = {5, 6, 7};
  EXPECT_TRUE(shape.moveVertexPosition(split, xyz));
  EXPECT_EQ(set->getPosVec(split), vy_Vector(5, 6, 7));
  // Index 8 is refused even though splitting leaves more than eight positions, so only the eight
  // read vertices are accepted here.
  EXPECT_FALSE(shape.moveVertexPosition(8, vy_Vector()));
  // With a last argument of 1, index 0 falls below the range.
  EXPECT_FALSE(shape.moveVertexPosition(0, vy_Vector(), 1));
  EXPECT_FALSE(shape.moveVertexPosition(0, static_cast<const double *>(nullptr)));
  // Extreme indices and orders are refused without overflowing.
  EXPECT_FALSE(shape.moveVertexPosition(INT_MIN, vy_Vector(), 1));
  EXPECT_FALSE(shape.moveVertexPosition(INT_MAX, vy_Vector(), -1));
  EXPECT_FALSE(shape.moveVertexPosition(0, vy_Vector(), INT_MIN));
}

// A face set made directly, without reading, gives no duplicate lists, and moving is refused.
TEST(vy_IFSTexture, MovingFailsOnAShapeThatWasNeverRead) {
  vy_IFSTexture shape;
  makeSquare(shape.getFaceSet());
  EXPECT_FALSE(shape.moveVertexPosition(0, vy_Vector(1, 1, 1)));
}

TEST(vy_IFSTexture, InitEmptiesTheArraysButKeepsTheFaceSet) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  ASSERT_TRUE(shape.readMQOData(cubeDocument().c_str(), "obj", -1, true));
  // init drops the coordinates, the duplicate lists and the image pointer; the twelve faces stay
  // in the face set.
  shape.init();
  EXPECT_TRUE(shape.getTexCoordArray().empty());
  EXPECT_TRUE(shape.getSeamDuplicates().empty());
  EXPECT_EQ(shape.getImage(), nullptr);
  EXPECT_EQ(shape.getFaceSet()->getFaceSize(), 12);
}

TEST(vy_IFSTexture, FacesWithoutCoordinatesStillGiveEveryVertexAnEntry) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  ASSERT_TRUE(shape.readMQOData(
      vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t3 V(0 1 2) UV(0 0 1 0 1 1)\n\t\t3 V(0 2 3)\n")
          .c_str(),
      "obj", -1, true));
  // The second face has no UV, yet all four vertices still get an entry.
  EXPECT_EQ(shape.getTexCoordArray().size(), 4u);
}

TEST(vy_IFSTexture, CopyTextureCopiesAnOwnImageAndSharesAnExternalOne) {
  vy_IFSTexture source;
  ASSERT_TRUE(source.readBMP(std::string(VY_TEST_DATA_DIR) + "/../../app/mqo/00tex_master.BMP"));
  ASSERT_TRUE(source.readMQOData(cubeDocument().c_str(), "obj", -1, true));
  vy_IFSTexture copy;
  // The source's image came from readBMP, so the copy gets an image of its own (a different
  // pointer, width 256) together with the faces and arrays.
  copy.copyTexture(&source);
  EXPECT_TRUE(copy.isOwnImage());
  EXPECT_NE(copy.getImage(), source.getImage());
  EXPECT_EQ(copy.getImageSize()->width, 256);
  EXPECT_EQ(copy.getFaceSet()->getFaceSize(), 12);
  EXPECT_EQ(copy.getTexCoordArray().size(), source.getTexCoordArray().size());
  EXPECT_EQ(copy.getSeamDuplicates(), source.getSeamDuplicates());

  vy_Image shared(64, 64);
  vy_IFSTexture external(&shared);
  vy_IFSTexture second;
  // An image passed in from outside is shared: the copy keeps the same pointer.
  second.copyTexture(&external);
  EXPECT_EQ(second.getImage(), &shared);
  // Copying a shape into itself, or from null, carries no expectation here beyond returning
  // normally.
  second.copyTexture(&second);
  second.copyTexture(nullptr);
}

}  // namespace
