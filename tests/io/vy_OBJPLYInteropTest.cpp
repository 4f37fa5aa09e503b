// OBJ and PLY files exchanged with assimp: it reads what we write with the
// same faces, bounds, materials and texture coordinates, and we read what it
// writes into the same triangles, materials and coordinates.
#include <gtest/gtest.h>
#include <toolkit/io/internal/vy_MeshSource.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_OBJOut.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/io/vy_PLYOut.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_FileBytes.h>
#include <support/vy_ScratchPath.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"
#include "vy_PeerTool.h"

namespace {

using vy_model_test::PolygonSource;
using vy_peer::numberAfter;
using vy_peer::run;
using vy_peer::ToolRun;

const std::vector<vy_Vector> kCubeCorners = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 1, 0),
                                             vy_Vector(0, 1, 0), vy_Vector(0, 0, 1), vy_Vector(1, 0, 1),
                                             vy_Vector(1, 1, 1), vy_Vector(0, 1, 1)};
const std::vector<std::vector<int>> kCubeQuads = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                                  {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};

// A unit cube of twelve triangles; each side's pair with a material of its
// own colour when materials is set.
void makeCube(vy_IndexFaceSet *set, bool materials) {
  std::vector<std::vector<int>> triangles;
  std::vector<int> ids;
  for (std::size_t s = 0; s < kCubeQuads.size(); ++s) {
    const std::vector<int> &q = kCubeQuads[s];
    triangles.push_back({q[0], q[1], q[2]});
    triangles.push_back({q[0], q[2], q[3]});
    ids.insert(ids.end(), 2, static_cast<int>(s % 3));
  }
  vy_model_test::makeFaceSet(set, kCubeCorners, triangles, materials ? &ids : nullptr);
  if (!materials) return;
  for (int m = 0; m < 3; ++m) {
    vy_Material material;
    material.setDiffuse(m == 0, m == 1, m == 2);
    set->pushPalette(material);
  }
}

// The distinct corners of the faces, sorted, and the faces' area: the
// surface whatever the order of faces and corners and the diagonals cut.
std::vector<vy_Vector> distinctCorners(const vy_IndexFaceSet &set) {
  std::vector<vy_Vector> corners;
  for (int f = 0; f < set.getFaceSize(); ++f)
    for (int v : set.getFaceData(f)) corners.push_back(set.getPosVec(v));
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

double area(const vy_IndexFaceSet &set) {
  double sum = 0;
  for (int f = 0; f < set.getFaceSize(); ++f) {
    const vy_Vector a = set.getPosVec(set.getFaceData(f, 0)), b = set.getPosVec(set.getFaceData(f, 1)),
                    c = set.getPosVec(set.getFaceData(f, 2));
    sum += 0.5 * ((b - a) ^ (c - a)).length();
  }
  return sum;
}

// The positions of a face set's vertices, each with its texture coordinate,
// sorted: the textured surface whatever the vertex order and however often
// a reader repeats a corner.
using TexturedCorner = std::pair<vy_Vector, std::pair<float, float>>;

std::vector<TexturedCorner> texturedCorners(const vy_IndexFaceSet &set, const std::vector<vy_TexCoord> &coords) {
  std::vector<TexturedCorner> corners;
  for (int v = 0; v < set.getPosSize(); ++v)
    corners.push_back({set.getPosVec(v), {coords[static_cast<std::size_t>(v)].x, coords[static_cast<std::size_t>(v)].y}});
  std::sort(corners.begin(), corners.end());
  corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
  return corners;
}

// A 64 x 64 image (its buffer as large, so coordinates are kept unscaled)
// and an OBJ square of two triangles in two materials, "red" with that
// image, "blue" without, each corner with its own coordinate and the
// normal +z, in folder.
void writeTexturedSquare(const std::string &folder) {
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(vy_Image(64, 64).writePNG(folder + "/skin.png"));
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/square.mtl",
                                "newmtl red\nKd 1 0 0\nmap_Kd skin.png\nnewmtl blue\nKd 0 0 1\n"));
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/square.obj",
                                "mtllib square.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                "vt 0 0\nvt 0.25 0\nvt 0.25 0.75\nvt 0 0.75\nvn 0 0 1\n"
                                "usemtl red\nf 1/1/1 2/2/1 3/3/1\nusemtl blue\nf 1/1/1 3/3/1 4/4/1\n"));
}

// What a textured read of the square gives: each corner's coordinate.
const std::vector<TexturedCorner> kSquareCorners = {
    {vy_Vector(0, 0, 0), {0.0f, 0.0f}}, {vy_Vector(0, 1, 0), {0.0f, 0.75f}},
    {vy_Vector(1, 0, 0), {0.25f, 0.0f}}, {vy_Vector(1, 1, 0), {0.25f, 0.75f}}};

void expectAssimpReadsCube(const std::string &path, int materials) {
  const ToolRun assimp = run("assimp info " + path);
  ASSERT_EQ(assimp.status, 0) << assimp.output;
  EXPECT_EQ(numberAfter(assimp.output, "Faces:"), 12) << path << "\n" << assimp.output;
  EXPECT_NE(assimp.output.find("Primitive Types:    triangles"), std::string::npos) << assimp.output;
  EXPECT_NE(assimp.output.find("Minimum point      (0.000000 0.000000 0.000000)"), std::string::npos)
      << assimp.output;
  EXPECT_NE(assimp.output.find("Maximum point      (1.000000 1.000000 1.000000)"), std::string::npos)
      << assimp.output;
  if (materials > 0) {
    EXPECT_EQ(numberAfter(assimp.output, "Materials:"), materials) << assimp.output;
  }
}

TEST(vy_OBJPLYInterop, AssimpReadsWhatWeWrite) {
  vy_IndexFaceSet cube;
  makeCube(&cube, true);
  const std::string obj = vy_ScratchPath("cube.obj");
  ASSERT_TRUE(vy_OBJOut(&cube).write(obj));
  expectAssimpReadsCube(obj, 3);
  for (vy_PLYFormat format : {VY_PLY_BINARY, VY_PLY_ASCII}) {
    const std::string ply = vy_ScratchPath(format == VY_PLY_ASCII ? "ascii.ply" : "binary.ply");
    vy_PLYOut out(&cube);
    out.setFormat(format);
    ASSERT_TRUE(out.write(ply));
    expectAssimpReadsCube(ply, 0);
  }
}

TEST(vy_OBJPLYInterop, WeReadWhatAssimpWrites) {
  std::string source;
  for (const vy_Vector &c : kCubeCorners)
    source += "v " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) + "\n";
  for (const std::vector<int> &q : kCubeQuads)
    source += "f " + std::to_string(q[0] + 1) + " " + std::to_string(q[1] + 1) + " " +
              std::to_string(q[2] + 1) + " " + std::to_string(q[3] + 1) + "\n";
  const std::string input = vy_ScratchPath("quads.obj");
  ASSERT_TRUE(vy_WriteFileBytes(input, source));
  std::vector<vy_Vector> expected = kCubeCorners;
  std::sort(expected.begin(), expected.end());

  const struct {
    const char *name;
    const char *format;
  } exports[] = {{"assimp.obj", "obj"}, {"assimp_ascii.ply", "ply"}, {"assimp_binary.ply", "plyb"}};
  for (const auto &e : exports) {
    const std::string path = vy_ScratchPath(e.name);
    const ToolRun exported = run("assimp export " + input + " " + path + " -f" + e.format);
    ASSERT_EQ(exported.status, 0) << exported.output;
    vy_IndexFaceSet set;
    bool ok = false;
    std::string why;
    if (e.format == std::string("obj")) {
      vy_OBJParser parser;
      parser.setParserData(&set);
      ok = parser.read(path);
      why = parser.describeFailure();
    } else {
      vy_PLYParser parser;
      parser.setParserData(&set);
      ok = parser.read(path);
      why = parser.describeFailure();
    }
    ASSERT_TRUE(ok) << e.name << ": " << why;
    EXPECT_EQ(set.getFaceSize(), 12) << e.name;
    EXPECT_EQ(distinctCorners(set), expected) << e.name;
    EXPECT_NEAR(area(set), 6.0, 1e-12) << e.name;
  }
}

// A solid's polygons are written as they stand: assimp's raw read finds the
// six quadrilaterals, its triangulating read the twelve triangles.
TEST(vy_OBJPLYInterop, AssimpReadsOurPolygonsAsTheyStand) {
  const PolygonSource cube(kCubeCorners, kCubeQuads);
  const std::string obj = vy_ScratchPath("quads.obj");
  ASSERT_TRUE(vy_OBJOut(&cube).write(obj));
  std::vector<std::string> files = {obj};
  for (vy_PLYFormat format : {VY_PLY_BINARY, VY_PLY_ASCII}) {
    files.push_back(vy_ScratchPath(format == VY_PLY_ASCII ? "quads_ascii.ply" : "quads_binary.ply"));
    vy_PLYOut out(&cube);
    out.setFormat(format);
    ASSERT_TRUE(out.write(files.back()));
  }
  for (const std::string &path : files) {
    const ToolRun raw = run("assimp info " + path + " -r");
    ASSERT_EQ(raw.status, 0) << raw.output;
    EXPECT_EQ(numberAfter(raw.output, "Faces:"), 6) << path << "\n" << raw.output;
    EXPECT_NE(raw.output.find("Primitive Types:    n-polygons"), std::string::npos) << raw.output;
    expectAssimpReadsCube(path, 0);
  }
}

// A textured face set's OBJ names its image in the MTL file, and its
// coordinates survive assimp: read, written as PLY and read back by us.
TEST(vy_OBJPLYInterop, AssimpReadsOurTextureCoordinates) {
  const std::string folder = vy_ScratchPath("textured_out");
  writeTexturedSquare(folder);
  vy_IFSTexture texture;
  ASSERT_TRUE(texture.readOBJFile(folder + "/square.obj"));
  ASSERT_EQ(texturedCorners(*texture.getFaceSet(), texture.getTexCoordArray()), kSquareCorners);
  vy_OBJOut out(&texture);
  out.setTextureFile("skin.png");
  ASSERT_TRUE(out.write(folder + "/ours.obj"));

  const ToolRun info = run("assimp info " + folder + "/ours.obj");
  ASSERT_EQ(info.status, 0) << info.output;
  EXPECT_EQ(numberAfter(info.output, "Faces:"), 2) << info.output;
  EXPECT_NE(info.output.find("Texture Refs:\n    'skin.png'"), std::string::npos) << info.output;

  const ToolRun exported = run("assimp export " + folder + "/ours.obj " + folder + "/back.ply -fply");
  ASSERT_EQ(exported.status, 0) << exported.output;
  vy_IndexFaceSet back;
  vy_PLYParser parser;
  parser.setParserData(&back);
  ASSERT_TRUE(parser.read(folder + "/back.ply")) << parser.describeFailure();
  EXPECT_EQ(back.getFaceSize(), 2);
  EXPECT_EQ(texturedCorners(back, parser.getTexCoords()), kSquareCorners);
}

// assimp's own OBJ (materials in its MTL file, its three-number "vt") and
// PLY forms (normals, coordinates as s and t) of the textured square.
TEST(vy_OBJPLYInterop, WeReadAssimpsMaterialsAndCoordinates) {
  const std::string folder = vy_ScratchPath("textured_in");
  writeTexturedSquare(folder);
  const ToolRun obj = run("assimp export " + folder + "/square.obj " + folder + "/assimp.obj -fobj");
  ASSERT_EQ(obj.status, 0) << obj.output;

  vy_IndexFaceSet set;
  vy_OBJParser parser;
  parser.setParserData(&set);
  parser.setPaletteMode(true);
  ASSERT_TRUE(parser.read(folder + "/assimp.obj")) << parser.describeFailure();
  ASSERT_EQ(set.getFaceSize(), 2);
  const std::vector<std::string> &names = parser.getMaterialNames();
  for (int f = 0; f < 2; ++f) {
    const int id = set.getElemMaterialID(f);
    ASSERT_GE(id, 0);
    ASSERT_LT(id, set.getPaletteSize());
    const bool red = names[static_cast<std::size_t>(id)] == "red";
    EXPECT_EQ(red, f == 0) << names[static_cast<std::size_t>(id)];
    EXPECT_EQ(set.getMaterial(id).getDiffuse(), red ? vy_Color(1, 0, 0) : vy_Color(0, 0, 1)) << f;
  }
  vy_IFSTexture texture;
  ASSERT_TRUE(texture.readOBJFile(folder + "/assimp.obj"));
  EXPECT_TRUE(texture.hasDrawableImage());
  EXPECT_EQ(texturedCorners(*texture.getFaceSet(), texture.getTexCoordArray()), kSquareCorners);

  for (const char *format : {"ply", "plyb"}) {
    const std::string path = folder + "/assimp_" + format + ".ply";
    const ToolRun exported = run("assimp export " + folder + "/square.obj " + path + " -f" + format);
    ASSERT_EQ(exported.status, 0) << exported.output;
    vy_IndexFaceSet fromPLY;
    vy_PLYParser plyParser;
    plyParser.setParserData(&fromPLY);
    ASSERT_TRUE(plyParser.read(path)) << format << ": " << plyParser.describeFailure();
    EXPECT_EQ(fromPLY.getFaceSize(), 2) << format;
    EXPECT_EQ(texturedCorners(fromPLY, plyParser.getTexCoords()), kSquareCorners) << format;
    ASSERT_EQ(plyParser.getNormals().size(), static_cast<std::size_t>(fromPLY.getPosSize())) << format;
    for (const vy_FVector &n : plyParser.getNormals())
      EXPECT_TRUE(n.x == 0 && n.y == 0 && n.z == 1) << format << ": " << n.x << " " << n.y << " " << n.z;
  }
}

}  // namespace
