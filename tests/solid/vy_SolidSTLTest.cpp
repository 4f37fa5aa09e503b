// The solid's STL slots: written loops read back into the same surface,
// with or without merged corners, in the text and the binary form; refused
// files and loops without normal.
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>
#include <toolkit/math/vy_Tessellator.h>

#include <support/vy_ReportCapture.h>

#include "vy_SolidTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// STL facets are triangles: each quadrilateral loop of the cube is written
// as two facets with the loop's normal, which read back (merged) as a
// closed surface of twelve triangles, each inside the loop it came from.
TEST(SolidSTLTest, WrittenLoopsReadBackAsTheSameSurface) {
  vy_Solid cube;
  makeCube(cube);
  const std::string path = tempFile("cube.stl");
  ASSERT_TRUE(cube.writeSTLFile(path));
  const std::string text = contents(path);
  EXPECT_EQ(text.rfind("solid design\n facet normal 0.000000e+00 0.000000e+00 -1.000000e+00\n  outer loop\n", 0),
            0u);
  EXPECT_NE(text.find("endsolid design\n"), std::string::npos);

  vy_Solid merged;
  merged.MakeVertex(vy_Vector(7, 7, 7));  // replaced by the read
  ASSERT_TRUE(merged.readSTLFile(path, true, 0.0));
  EXPECT_EQ(merged.getVertexCount(), 8);
  EXPECT_EQ(merged.getEdgeCount(), 18);
  EXPECT_EQ(merged.getLoopCount(), 12);
  EXPECT_EQ(looplessHalves(merged), 0);
  EXPECT_TRUE(merged.getDataBase()->checkAll());
  for (int k = 1; k <= 12; ++k) {
    const std::vector<vy_Vector> square = loopPositions(cube, (k + 1) / 2);
    const std::vector<vy_Vector> triangle = loopPositions(merged, k);
    ASSERT_EQ(triangle.size(), 3u) << "loop " << k;
    for (const vy_Vector &p : triangle)
      EXPECT_NE(std::find(square.begin(), square.end(), p), square.end()) << "loop " << k;
  }

  vy_Solid apart;
  ASSERT_TRUE(apart.readSTLFile(path, false, 0.0));
  EXPECT_EQ(apart.getVertexCount(), 36);
  EXPECT_EQ(apart.getEdgeCount(), 36);
  EXPECT_EQ(apart.getLoopCount(), 12);
  EXPECT_EQ(looplessHalves(apart), 36);  // a cycle behind every face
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

// The sheet's two loops face opposite ways: the triangles turned each way
// must cover the outline once (an inverted triangle of a fan adds to the
// other side instead, and a fan from the first corner covers the notch).
void expectEachSideCoversOnce(const std::vector<std::vector<vy_Vector>> &triangles,
                              const vy_test::ConcaveOutline &outline) {
  const std::size_t corners = outline.points.size();
  ASSERT_GE(triangles.size(), 2u);
  ASSERT_LE(triangles.size(), 2 * (corners - 2));
  vy_Vector up;
  ASSERT_TRUE(vy_Tessellator::polygonNormal(outline.points, &up));
  double areaUp = 0.0, areaDown = 0.0;
  for (const auto &c : triangles) {
    ASSERT_EQ(c.size(), 3u);
    const double turn = ((c[1] - c[0]) ^ (c[2] - c[0])) * up;
    EXPECT_GT(std::fabs(turn), 1e-9);
    (turn > 0 ? areaUp : areaDown) += vy_test::triangleArea(c[0], c[1], c[2]);
  }
  EXPECT_NEAR(areaUp, outline.area, 1e-6);
  EXPECT_NEAR(areaDown, outline.area, 1e-6);
}

// A loop bent inwards keeps its outline in both forms: both write it as
// its own triangles, all turned the loop's way.
TEST(SolidSTLTest, ConcaveLoopsCoverExactlyTheirArea) {
  for (const vy_test::ConcaveOutline &outline : vy_test::concaveOutlines()) {
    SCOPED_TRACE(outline.name);
    vy_Solid sheet;  // the outline with a loop on either side
    ASSERT_NE(vy_test::makeSheet(sheet, outline.points), nullptr);

    const std::string text = tempFile("concave.stl");
    ASSERT_TRUE(sheet.writeSTLFile(text));
    expectEachSideCoversOnce(textFacets(text), outline);

    const std::string binary = tempFile("concave_binary.stl");
    ASSERT_TRUE(sheet.writeSTLFile(binary, true));
    expectEachSideCoversOnce(binaryTriangles(binary), outline);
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

// A loop without area (its corners on one line) has no normal: it is
// written with the zero normal, as other STL writers write such facets, in
// both forms, without a report, so that the solid can be written back.
TEST(SolidSTLTest, ALoopWithoutNormalIsWrittenWithTheZeroNormal) {
  vy_Solid solid;
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
  const Faces faces{{1, 2, 3}, {4, 5, 6}};
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, false));
  const std::string path = tempFile("flat.stl");
  ReportCapture capture;
  ASSERT_TRUE(solid.writeSTLFile(path));
  const std::string text = contents(path);
  EXPECT_NE(text.find(" facet normal 0.000000e+00 0.000000e+00 0.000000e+00\n  outer loop\n"
                      "   vertex 2.000000e+00 0.000000e+00 0.000000e+00\n"),
            std::string::npos);
  EXPECT_NE(text.find("endsolid design\n"), std::string::npos);
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    ASSERT_TRUE(solid.writeSTLFile(path, binary));
    vy_IndexFaceSet back;
    ASSERT_TRUE(back.readSTLFile(path, false, 0.0));
    EXPECT_EQ(back.getFaceSize(), 2);
    EXPECT_EQ(back.getPosVec(back.getFaceData(1, 2)), vy_Vector(4, 0, 0));
  }
  EXPECT_EQ(capture.take(), "");
  std::remove(path.c_str());
}

// A loop of more than four corners goes as the triangles of its
// tessellation: for a concave outline a fan from the first corner would
// cover area outside it.
TEST(SolidSTLTest, ALargeLoopIsWrittenAsItsTessellation) {
  // An arrow head: the fan from corner 1 (0, 0) would reach over the notch
  // at corner 4 (2, 1).
  const std::vector<vy_Vector> points{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 1, 0}, {0, 3, 0}};
  const Faces faces{{1, 2, 3, 4, 5}};
  vy_Solid solid;
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, false));
  const std::string path = tempFile("arrow.stl");
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    ASSERT_TRUE(solid.writeSTLFile(path, binary));
    vy_IndexFaceSet back;
    ASSERT_TRUE(back.readSTLFile(path, false, 0.0));
    ASSERT_EQ(back.getFaceSize(), 3);
    double area = 0;
    for (int f = 0; f < 3; ++f) {
      const vy_Vector a = back.getPosVec(back.getFaceData(f, 0));
      const vy_Vector b = back.getPosVec(back.getFaceData(f, 1));
      const vy_Vector c = back.getPosVec(back.getFaceData(f, 2));
      const vy_Vector n = (b - a) ^ (c - a);
      EXPECT_GT(n.z, 0) << "face " << f << " keeps the loop's winding";
      area += 0.5 * std::fabs(n.z);
    }
    // The outline's own area (12 less the notch of 4), not the fan's 10.
    EXPECT_NEAR(area, 8.0, 1e-9);
  }
  std::remove(path.c_str());
}

// STL writers give a polygon of n corners n - 2 facets, and other
// programs count them so: a loop with a corner on a straight run (which
// its own triangulation leaves out) still gives two facets for four
// corners, covering the loop's area.
TEST(SolidSTLTest, ALoopWithACornerOnAStraightRunKeepsEveryFacet) {
  const std::vector<vy_Vector> points{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}};
  const Faces faces{{1, 2, 3, 4}};
  vy_Solid solid;
  ASSERT_TRUE(solid.makeFromData(&points, &faces, nullptr, false));
  const std::string path = tempFile("straight_run.stl");
  for (bool binary : {false, true}) {
    SCOPED_TRACE(binary ? "binary" : "text");
    ASSERT_TRUE(solid.writeSTLFile(path, binary));
    const auto triangles = binary ? binaryTriangles(path) : textFacets(path);
    ASSERT_EQ(triangles.size(), 2u);
    double area = 0;
    for (const auto &c : triangles) area += vy_test::triangleArea(c[0], c[1], c[2]);
    EXPECT_NEAR(area, 1.0, 1e-9);
  }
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
