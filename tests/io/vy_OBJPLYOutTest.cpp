// Writing OBJ and PLY files: what the writers put in them, and that the
// readers give back the same shape, every float bit, face order and
// material included.
#include <gtest/gtest.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_OBJOut.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/io/vy_PLYOut.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_FileBytes.h>
#include <support/vy_RecordingTarget.h>
#include <support/vy_ScratchPath.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

namespace {

using vy_model_test::awkwardPositions;
using vy_model_test::faceIndices;
using vy_model_test::makeFaceSet;
using vy_model_test::PolygonSource;
using vy_model_test::storedPositions;

// Four awkward corners as two triangles, materials 1 and 0 of a palette.
void makeAwkwardPair(vy_IndexFaceSet *set) {
  // The first triangle names palette entry 1 and the second entry 0, so a writer that kept one
  // material for the whole file would fail the usemtl check below.
  const std::vector<int> materials = {1, 0};
  makeFaceSet(set, awkwardPositions(), {{0, 1, 2}, {0, 2, 3}}, &materials);
  // Red carries a shininess and blue an alpha besides their diffuse colours, so the material
  // comparisons at the end also cover fields other than the colour.
  vy_Material red, blue;
  red.setDiffuse(1, 0, 0);
  red.setShininess(64);
  blue.setDiffuse(0, 0, 1);
  blue.setAlpha(0.25);
  set->pushPalette(red);
  set->pushPalette(blue);
}

TEST(vy_OBJOut, ReadsBackWithEveryBitAndTheMaterials) {
  vy_IndexFaceSet set;
  makeAwkwardPair(&set);
  const std::string path = vy_ScratchPath("pair.obj");
  ASSERT_TRUE(vy_OBJOut(&set).write(path));
  const std::string text = vy_ReadFileBytes(path);
  // The mtllib line holds only the base name of the material file: the path from materialFileOf is
  // cut after the OBJ path's last '/', which puts both files in one folder.
  EXPECT_NE(text.find("mtllib " + vy_OBJOut::materialFileOf(path).substr(path.find_last_of('/') + 1)),
            std::string::npos);
  // Written indices are 1-based, so corners {0,1,2} and {0,2,3} appear as 1 2 3 and 1 3 4. Each
  // corner pairs with the normal of the same number (v//vn), and each face follows the usemtl of
  // its own entry.
  EXPECT_NE(text.find("usemtl material1\nf 1//1 2//2 3//3\nusemtl material0\nf 1//1 3//3 4//4\n"),
            std::string::npos)
      << text;

  vy_IndexFaceSet back;
  vy_OBJParser parser;
  parser.setParserData(&back);
  ASSERT_TRUE(parser.read(path)) << parser.describeFailure();
  // EXPECT_EQ on the stored positions is exact, so the text must carry every bit of the awkward
  // values.
  EXPECT_EQ(storedPositions(back), storedPositions(set));
  EXPECT_EQ(faceIndices(back), faceIndices(set));
  EXPECT_EQ(back.getElemMaterialIDs(), (std::vector<int>{1, 0}));
  // Asserted first so that a short palette stops the test before getMaterial(1) is called.
  ASSERT_GE(back.getPaletteSize(), 2);
  EXPECT_EQ(back.getMaterial(0), set.getMaterial(0));
  EXPECT_EQ(back.getMaterial(1), set.getMaterial(1));
}

TEST(vy_OBJOut, WithoutMaterialsNoMTLFileAndNormalsOnRequest) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, awkwardPositions(), {{0, 1, 2}, {0, 2, 3}});
  const std::string path = vy_ScratchPath("plain.obj");
  vy_OBJOut out(&set);
  out.setNormals(false);
  ASSERT_TRUE(out.write(path));
  // Reading the material file gives no bytes: a face set without a palette gets no MTL content.
  EXPECT_EQ(vy_ReadFileBytes(vy_OBJOut::materialFileOf(path)), "");
  const std::string text = vy_ReadFileBytes(path);
  EXPECT_EQ(text.find("vn"), std::string::npos);
  // With normals switched off, the corners are bare position indices with no //n part.
  EXPECT_NE(text.find("\nf 1 2 3\nf 1 3 4\n"), std::string::npos) << text;
  // Only the file name's own extension is replaced. "a/b.c/model" has none, so ".mtl" is appended
  // and the dot in folder b.c stays; "model.obj" becomes "model.mtl".
  EXPECT_EQ(vy_OBJOut::materialFileOf("a/b.c/model"), "a/b.c/model.mtl");
  EXPECT_EQ(vy_OBJOut::materialFileOf("model.obj"), "model.mtl");
}

TEST(vy_OBJOut, TexturedFaceSetsKeepTheirCoordinates) {
  const std::string folder = vy_ScratchPath("textured");
  std::filesystem::create_directories(folder);
  vy_Image image(100, 50);  // buffer 128 x 64: coordinates are kept scaled
  ASSERT_TRUE(image.writePNG(folder + "/skin.png"));
  const std::string obj = "mtllib skin.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0.25 0.5\nvt 1 0\nvt 0.75 1\n"
                          "usemtl skin\nf 1/1 2/2 3/3\n";
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/in.obj", obj));
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/skin.mtl", "newmtl skin\nmap_Kd skin.png\n"));
  vy_IFSTexture texture;
  vy_OBJParser parser;
  parser.setIFSTexture(&texture);
  // The first read fills texture, and its coordinates become the reference for the round trip
  // below.
  ASSERT_TRUE(parser.read(folder + "/in.obj")) << parser.describeFailure();

  vy_OBJOut out(&texture);
  // The name given here is what the written MTL's map_Kd line must carry, checked on the next
  // line.
  out.setTextureFile("skin.png");
  ASSERT_TRUE(out.write(folder + "/out.obj"));
  EXPECT_NE(vy_ReadFileBytes(folder + "/out.mtl").find("map_Kd skin.png\n"), std::string::npos);
  vy_IFSTexture back;
  vy_OBJParser backParser;
  backParser.setIFSTexture(&back);
  ASSERT_TRUE(backParser.read(folder + "/out.obj")) << backParser.describeFailure();
  // The three corners of face 0 are compared within a few float ULPs rather than bitwise.
  for (int k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(back.getTextureCoord(0, k).x, texture.getTextureCoord(0, k).x) << k;
    EXPECT_FLOAT_EQ(back.getTextureCoord(0, k).y, texture.getTextureCoord(0, k).y) << k;
  }
}

TEST(vy_PLYOut, BothFormsReadBackWithEveryBit) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, awkwardPositions(), {{0, 1, 2}, {0, 2, 3}});
  // Binary goes first, then ASCII, each to its own file and each read back into a fresh face set.
  for (vy_PLYFormat format : {VY_PLY_BINARY, VY_PLY_ASCII}) {
    const std::string path = vy_ScratchPath(format == VY_PLY_ASCII ? "ascii.ply" : "binary.ply");
    vy_PLYOut out(&set);
    out.setFormat(format);
    ASSERT_TRUE(out.write(path));
    const std::string bytes = vy_ReadFileBytes(path);
    // A PLY header starts with the 4 bytes "ply\n", so finding the format line at offset 4 means
    // it comes directly after them.
    EXPECT_EQ(bytes.find(format == VY_PLY_ASCII ? "format ascii 1.0\n" : "format binary_little_endian 1.0\n"), 4u);
    // Triangles from an index face set are counted with a uchar in the face list.
    EXPECT_NE(bytes.find("property list uchar int vertex_indices\n"), std::string::npos);
    vy_IndexFaceSet back;
    vy_PLYParser parser;
    parser.setParserData(&back);
    ASSERT_TRUE(parser.read(path)) << parser.describeFailure();
    EXPECT_EQ(storedPositions(back), storedPositions(set));
    EXPECT_EQ(faceIndices(back), faceIndices(set));
  }
}

// A source of double positions and polygons: doubles are written as
// doubles, and polygons of any size as they stand.
TEST(vy_PLYOut, DoublePolygonSourcesReadBackExactly) {
  // 0.1 and 1/3 have no exact binary form, and 1e-300 lies far below the float range. All three
  // read back equal only if the writer keeps them as doubles.
  std::vector<vy_Vector> positions = {vy_Vector(0.1, 0.2, 0.3), vy_Vector(1.0 / 3.0, 0, 0),
                                      vy_Vector(1, 1, 1e-300), vy_Vector(0, 1, 0), vy_Vector(-1, 0.5, 0)};
  std::vector<int> big;
  // A 300-corner polygon over vertices 5..304 on a circle at z = 7. Its count of 300 cannot fit in
  // a uchar, which is why the face list checked below uses uint.
  for (int k = 0; k < 300; ++k) {
    positions.emplace_back(std::cos(k * 0.02), std::sin(k * 0.02), 7);
    big.push_back(5 + k);
  }
  const PolygonSource source(positions, {{0, 1, 2, 3, 4}, {0, 1, 2}, big});
  for (vy_PLYFormat format : {VY_PLY_BINARY, VY_PLY_ASCII}) {
    // Both formats share one path, so the ASCII pass overwrites the binary file.
    const std::string path = vy_ScratchPath("polygons.ply");
    vy_PLYOut out(&source);
    out.setFormat(format);
    ASSERT_TRUE(out.write(path));
    EXPECT_NE(vy_ReadFileBytes(path).find("property double x\n"), std::string::npos);
    EXPECT_NE(vy_ReadFileBytes(path).find("property list uint int vertex_indices\n"), std::string::npos);
    vy_RecordingTarget back;
    vy_PLYParser parser;
    // With polygons kept, the five- and 300-corner faces reach the recording target uncut.
    parser.setKeepPolygons(true);
    parser.setParserData(&back);
    ASSERT_TRUE(parser.read(path)) << parser.describeFailure();
    EXPECT_EQ(back.positions, positions);
    ASSERT_EQ(back.faceList.size(), 3u);
    // The recording target holds corners one above the source's indices: source face {0,1,2,3,4}
    // comes back as {1,2,3,4,5}.
    EXPECT_EQ(back.faceList[0], (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(back.faceList[2].size(), 300u);
  }
  const std::string obj = vy_ScratchPath("polygons.obj");
  ASSERT_TRUE(vy_OBJOut(&source).write(obj));
  vy_RecordingTarget back;
  vy_OBJParser parser;
  parser.setKeepPolygons(true);
  parser.setParserData(&back);
  ASSERT_TRUE(parser.read(obj)) << parser.describeFailure();
  EXPECT_EQ(back.positions, positions);
  ASSERT_EQ(back.faceList.size(), 3u);
  EXPECT_EQ(back.faceList[0], (std::vector<int>{1, 2, 3, 4, 5}));
  // A face line longer than the pieces it is formatted in comes back whole.
  std::vector<int> bigBack;
  // The expected big face is shifted by one, the same as face 0 above.
  for (int corner : big) bigBack.push_back(corner + 1);
  EXPECT_EQ(back.faceList[2], bigBack);
}

TEST(vy_OBJPLYOut, PositionsThatAreNotFiniteAreRefused) {
  std::vector<vy_Vector> positions = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0),
                                      vy_Vector(std::numeric_limits<double>::infinity(), 1, 0)};
  const PolygonSource source(positions, {{0, 1, 2}});
  // The third position's infinite x makes both writers return false.
  EXPECT_FALSE(vy_PLYOut(&source).write(vy_ScratchPath("inf.ply")));
  EXPECT_FALSE(vy_OBJOut(&source).write(vy_ScratchPath("inf.obj")));
  vy_IndexFaceSet empty;
  // The cast picks the face-set constructor; a bare nullptr would match each pointer overload.
  EXPECT_FALSE(vy_OBJOut(static_cast<const vy_IndexFaceSet *>(nullptr)).write(vy_ScratchPath("none.obj")));
  // The set is empty and its folder does not exist; the write must return false.
  EXPECT_FALSE(vy_PLYOut(&empty).write("/nonexistent-folder/x.ply"));
}

}  // namespace
