// OBJ and PLY files exchanged with assimp: it reads what we write with the
// same faces, bounds and materials, and we read what it writes into the same
// triangles.
#include <gtest/gtest.h>
#include <toolkit/io/vy_OBJOut.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/io/vy_PLYOut.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_FileBytes.h>
#include <support/vy_ScratchPath.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"
#include "vy_PeerTool.h"

namespace {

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
      why = parser.failureText();
    } else {
      vy_PLYParser parser;
      parser.setParserData(&set);
      ok = parser.read(path);
      why = parser.failureText();
    }
    ASSERT_TRUE(ok) << e.name << ": " << why;
    EXPECT_EQ(set.getFaceSize(), 12) << e.name;
    EXPECT_EQ(distinctCorners(set), expected) << e.name;
    EXPECT_NEAR(area(set), 6.0, 1e-12) << e.name;
  }
}

}  // namespace
