// The solid's STL slots: written loops read back into the same surface,
// with or without merged corners, in the text and the binary form; refused
// files and loops without normal.
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>
#include <toolkit/solid/vy_Tessellator.h>

#include <support/vy_ReportCapture.h>

#include "vy_SolidTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using vy_test::ReportCapture;

namespace {

using Faces = std::vector<std::vector<int>>;

std::string tempFile(const std::string &name) { return testing::TempDir() + "vy_solid_stl_" + name; }

std::string contents(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void makeCube(vy_Solid &solid) {
  const std::vector<vy_Vector> corners{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                       {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const Faces faces{{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
  ASSERT_TRUE(solid.makeFromData(&corners, &faces, nullptr, true));
}

std::vector<vy_Vector> loopPositions(const vy_Solid &solid, int loop) {
  std::vector<vy_Vector> out;
  for (const vy_Vertex *v : solid.getLoopVertices(solid.getLoop(loop))) out.push_back(v->getPosition());
  return out;
}

int looplessHalves(const vy_Solid &solid) {
  int count = 0;
  const vy_DataBase &store = *solid.getDataBase();
  for (vy_Half *h = store.getNextHalf(nullptr); h; h = store.getNextHalf(h)) count += h->getLoop() ? 0 : 1;
  return count;
}

TEST(SolidSTLTest, WrittenLoopsReadBackAsTheSameSurface) {
  vy_Solid cube;
  makeCube(cube);
  const std::string path = tempFile("cube.stl");
  ASSERT_TRUE(cube.writeSTLFile(path));
  const std::string text = contents(path);
  EXPECT_EQ(text.rfind("solid design\n facet normal 0.000000e+00 0.000000e+00 -1.000000e+00\n  outer loop\n"
                       "   vertex 0.000000e+00 0.000000e+00 0.000000e+00\n",
                       0),
            0u);
  EXPECT_NE(text.find("endsolid design\n"), std::string::npos);

  vy_Solid merged;
  merged.MakeVertex(vy_Vector(7, 7, 7));  // replaced by the read
  ASSERT_TRUE(merged.readSTLFile(path, true, 0.0));
  EXPECT_EQ(merged.getVertexCount(), 8);
  EXPECT_EQ(merged.getEdgeCount(), 12);
  EXPECT_EQ(merged.getLoopCount(), 6);
  EXPECT_EQ(looplessHalves(merged), 0);
  EXPECT_TRUE(merged.getDataBase()->checkAll());
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(loopPositions(merged, k), loopPositions(cube, k)) << "loop " << k;

  vy_Solid apart;
  ASSERT_TRUE(apart.readSTLFile(path, false, 0.0));
  EXPECT_EQ(apart.getVertexCount(), 24);
  EXPECT_EQ(apart.getEdgeCount(), 24);
  EXPECT_EQ(apart.getLoopCount(), 6);
  EXPECT_EQ(looplessHalves(apart), 24);  // a cycle behind every face
  std::remove(path.c_str());
}

TEST(SolidSTLTest, BinaryFormCutsLoopsIntoTriangles) {
  vy_Solid cube;
  makeCube(cube);
  const std::string path = tempFile("cube_binary.stl");
  ASSERT_TRUE(cube.writeSTLFile(path, true));
  vy_Solid back;
  ASSERT_TRUE(back.readSTLFile(path, true, 0.0));
  EXPECT_EQ(back.getVertexCount(), 8);
  EXPECT_EQ(back.getLoopCount(), 12);
  EXPECT_EQ(back.getEdgeCount(), 18);
  EXPECT_EQ(looplessHalves(back), 0);
  EXPECT_TRUE(back.getDataBase()->checkAll());
  std::remove(path.c_str());
}

// The facets of a text STL file, each as its corner positions.
std::vector<std::vector<vy_Vector>> textFacets(const std::string &path) {
  std::vector<std::vector<vy_Vector>> facets;
  std::istringstream lines(contents(path));
  std::string word;
  while (lines >> word) {
    if (word == "outer") facets.emplace_back();
    if (word != "vertex") continue;
    vy_Vector p;
    lines >> p.x >> p.y >> p.z;
    facets.back().push_back(p);
  }
  return facets;
}

// The triangles of a binary STL file: three corners each.
std::vector<std::vector<vy_Vector>> binaryTriangles(const std::string &path) {
  const std::string bytes = contents(path);
  std::vector<std::vector<vy_Vector>> triangles;
  if (bytes.size() < 84) return triangles;
  auto number = [&bytes](std::size_t at) {
    std::uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return bits;
  };
  const std::uint32_t count = number(80);
  for (std::uint32_t t = 0; t < count && 84 + 50 * (t + 1) <= bytes.size(); ++t) {
    std::vector<vy_Vector> corners;
    for (std::size_t c = 0; c < 3; ++c) {
      float xyz[3];
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t bits = number(84 + 50 * t + 12 + 12 * c + 4 * k);
        std::memcpy(&xyz[k], &bits, sizeof bits);
      }
      corners.emplace_back(xyz[0], xyz[1], xyz[2]);
    }
    triangles.push_back(corners);
  }
  return triangles;
}

// A loop bent inwards keeps its outline in both forms: the text form
// writes it whole, the binary form as its own triangles, all turned the
// loop's way, whose areas add up to the outline's (a fan from the first
// corner would cover the notch and count it twice).
TEST(SolidSTLTest, ConcaveLoopsCoverExactlyTheirArea) {
  for (const vy_test::ConcaveOutline &outline : vy_test::concaveOutlines()) {
    SCOPED_TRACE(outline.name);
    vy_Solid sheet;  // the outline with a loop on either side
    ASSERT_NE(vy_test::makeSheet(sheet, outline.points), nullptr);
    const std::size_t corners = outline.points.size();

    const std::string text = tempFile("concave.stl");
    ASSERT_TRUE(sheet.writeSTLFile(text));
    const auto facets = textFacets(text);
    ASSERT_EQ(facets.size(), 2u);
    for (const auto &facet : facets) {
      ASSERT_EQ(facet.size(), corners);
      vy_Vector twiceArea;  // summed over the sides: the outline's area even where it bends in
      for (std::size_t k = 0; k < corners; ++k) twiceArea += facet[k] ^ facet[(k + 1) % corners];
      EXPECT_NEAR(0.5 * twiceArea.length(), outline.area, 1e-9);
    }

    const std::string binary = tempFile("concave_binary.stl");
    ASSERT_TRUE(sheet.writeSTLFile(binary, true));
    // The sheet's two loops face opposite ways: the triangles turned each
    // way must cover the outline once (an inverted one of a fan adds to
    // the other side instead).
    const auto triangles = binaryTriangles(binary);
    ASSERT_GE(triangles.size(), 2u);
    ASSERT_LE(triangles.size(), 2 * (corners - 2));
    vy_Vector up;
    ASSERT_TRUE(vy_Tessellator::polygonNormal(outline.points, &up));
    double areaUp = 0.0, areaDown = 0.0;
    for (const auto &c : triangles) {
      const double turn = ((c[1] - c[0]) ^ (c[2] - c[0])) * up;
      EXPECT_GT(std::fabs(turn), 1e-9);
      (turn > 0 ? areaUp : areaDown) += vy_test::triangleArea(c[0], c[1], c[2]);
    }
    EXPECT_NEAR(areaUp, outline.area, 1e-6);
    EXPECT_NEAR(areaDown, outline.area, 1e-6);
    std::remove(text.c_str());
    std::remove(binary.c_str());
  }
}

TEST(SolidSTLTest, FaceSetsAndSolidsReadEachOthersFiles) {
  const std::vector<vy_Vector> points{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const std::vector<int> triangles{0, 2, 4, 2, 1, 4, 1, 3, 4, 3, 0, 4, 2, 0, 5, 1, 2, 5, 3, 1, 5, 0, 3, 5};
  vy_IndexFaceSet octahedron;
  ASSERT_TRUE(octahedron.makeIFSet(8, 3, triangles.data(), 6, points.data()));
  const std::string fromSet = tempFile("from_set.stl");
  ASSERT_TRUE(octahedron.writeSTLFile(fromSet));
  vy_Solid solid;
  ASSERT_TRUE(solid.readSTLFile(fromSet, true, 0.0));
  EXPECT_EQ(solid.getVertexCount(), 6);
  EXPECT_EQ(solid.getEdgeCount(), 12);
  EXPECT_EQ(looplessHalves(solid), 0);

  const std::string fromSolid = tempFile("from_solid.stl");
  ASSERT_TRUE(solid.writeSTLFile(fromSolid));
  // The same file, facet for facet.
  EXPECT_EQ(contents(fromSolid), contents(fromSet));
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(fromSolid, true, 0.0));
  EXPECT_EQ(set.getFaceSize(), 8);
  EXPECT_EQ(set.getPosSize(), 6);
  std::remove(fromSet.c_str());
  std::remove(fromSolid.c_str());
}

TEST(SolidSTLTest, ALoopWithoutNormalEndsTheWrite) {
  vy_Solid solid;
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  const Faces faces{{1, 2, 3}, {4, 5, 6}};
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, false));
  const std::string path = tempFile("flat.stl");
  ReportCapture capture;
  EXPECT_FALSE(solid.writeSTLFile(path));
  EXPECT_NE(capture.take().find("vy_Loop::getNormal -- ErrorCode 1\nNormal Vector Error.\n"), std::string::npos);
  const std::string text = contents(path);
  EXPECT_NE(text.find(" endfacet\n"), std::string::npos);  // the first loop is there
  EXPECT_EQ(text.find("endsolid"), std::string::npos);
  EXPECT_FALSE(solid.writeSTLFile(path, true));
  std::remove(path.c_str());
}

TEST(SolidSTLTest, RefusedFilesLeaveTheSolidEmpty) {
  const struct {
    const char *name;
    const char *text;
  } cases[] = {
      {"no solid header", "facet normal 0 0 1\n outer loop\n"},
      {"cut off in a facet", "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"},
      // Merged, the two facets run the same way along their common side.
      {"facets against each other",
       "solid x\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
       "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 -1 0\nendloop\nendfacet\n"
       "endsolid x\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempFile("bad.stl");
    std::ofstream(path) << c.text;
    vy_Solid solid;
    makeCube(solid);
    ReportCapture capture;
    EXPECT_FALSE(solid.readSTLFile(path, true, 0.0));
    EXPECT_EQ(solid.getVertexCount() + solid.getEdgeCount() + solid.getLoopCount(), 0);
    std::remove(path.c_str());
  }
}

}  // namespace
