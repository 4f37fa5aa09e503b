// STL files exchanged with other programs: what we write is read by assimp
// and checked by ADMesh; what they write reads back into the same triangles.
#include <gtest/gtest.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "vy_PeerTool.h"
#include "vy_STLTestSupport.h"

using namespace vy_stl_test;

namespace {

using vy_peer::numberAfter;
using vy_peer::run;
using vy_peer::ToolRun;

// Builds the cube from three fresh positions per triangle, so no vertex is shared. Each face index
// is the 1-based count of positions after the push.
void fillCube(vy_IndexFaceSet *set) {
  std::vector<vy_Vector> positions;
  std::vector<std::vector<int>> faces;
  for (const Polygon &t : cubeTriangles()) {
    faces.emplace_back();
    for (const vy_Vector &p : t) {
      positions.push_back(p);
      faces.back().push_back(static_cast<int>(positions.size()));
    }
  }
  ASSERT_TRUE(set->makeFromData(&positions, &faces, nullptr, false));
}

// Corner positions of all faces, sorted: the geometry without its order.
std::vector<vy_Vector> sortedCorners(const std::vector<Polygon> &polygons) {
  // Pooling and sorting every corner removes any dependence on face order and on each triangle's
  // starting corner, so files written by other tools can be compared with the cube.
  std::vector<vy_Vector> corners;
  for (const Polygon &p : polygons) corners.insert(corners.end(), p.begin(), p.end());
  std::sort(corners.begin(), corners.end(), [](const vy_Vector &a, const vy_Vector &b) {
    return vy_CompareLexicographic(a, b) < 0;
  });
  return corners;
}

// The parameter selects the form: true is binary STL and false is text STL.
class vy_STLInterop : public testing::TestWithParam<bool> {};

TEST_P(vy_STLInterop, AssimpAndAdmeshReadWhatWeWrite) {
  const bool binary = GetParam();
  vy_IndexFaceSet cube;
  fillCube(&cube);
  const std::string path = vy_ScratchPath("cube.stl");
  ASSERT_TRUE(cube.writeSTLFile(path, binary));

  // assimp must load the file, count 12 faces, see only triangles and find the cube's upper corner
  // at 1,1,1.
  const ToolRun assimp = run("assimp info " + path);
  ASSERT_EQ(assimp.status, 0) << assimp.output;
  EXPECT_EQ(numberAfter(assimp.output, "Faces:"), 12) << assimp.output;
  EXPECT_NE(assimp.output.find("Primitive Types:    triangles"), std::string::npos);
  EXPECT_NE(assimp.output.find("Maximum point      (1.000000 1.000000 1.000000)"),
            std::string::npos);

  // ADMesh must recognise the form that was written and find 12 facets in one part. It must also
  // report zero for every repair count, meaning the triangles form a closed, consistently wound
  // solid.
  const ToolRun admesh = run("admesh " + path);
  ASSERT_EQ(admesh.status, 0) << admesh.output;
  EXPECT_NE(admesh.output.find(binary ? "Binary STL file" : "ASCII STL file"),
            std::string::npos);
  EXPECT_EQ(numberAfter(admesh.output, "Number of facets"), 12) << admesh.output;
  EXPECT_EQ(numberAfter(admesh.output, "Number of parts"), 1);
  for (const char *zero : {"Total disconnected facets", "Degenerate facets", "Edges fixed",
                           "Facets removed", "Facets added", "Facets reversed",
                           "Backwards edges", "Normals fixed"})
    EXPECT_EQ(numberAfter(admesh.output, zero), 0) << zero << "\n" << admesh.output;
}

TEST_P(vy_STLInterop, WeReadWhatAssimpAndAdmeshWrite) {
  const bool binary = GetParam();
  std::string obj;
  const vy_Vector corners[8] = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 1, 0),
                                vy_Vector(0, 1, 0), vy_Vector(0, 0, 1), vy_Vector(1, 0, 1),
                                vy_Vector(1, 1, 1), vy_Vector(0, 1, 1)};
  // The cube goes to OBJ as its eight corners, then each triangle as the 1-based positions of its
  // corners in that list.
  for (const vy_Vector &c : corners)
    obj += "v " + std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z) +
           "\n";
  for (const Polygon &t : cubeTriangles()) {
    obj += "f";
    for (const vy_Vector &p : t)
      obj += " " + std::to_string(std::find(corners, corners + 8, p) - corners + 1);
    obj += "\n";
  }
  const std::string objPath = writeFile("cube.obj", obj);
  const std::string fromAssimp = vy_ScratchPath("assimp.stl");
  // assimp converts the OBJ to binary STL with -fstlb and to text STL with -fstl.
  const ToolRun exported =
      run("assimp export " + objPath + " " + fromAssimp + (binary ? " -fstlb" : " -fstl"));
  ASSERT_EQ(exported.status, 0) << exported.output;

  // ADMesh converts our text file into the form under test.
  vy_IndexFaceSet cube;
  fillCube(&cube);
  const std::string ours = vy_ScratchPath("ours.stl");
  ASSERT_TRUE(cube.writeSTLFile(ours));
  const std::string fromAdmesh = vy_ScratchPath("admesh.stl");
  const ToolRun converted =
      run("admesh " + std::string(binary ? "-b " : "-a ") + fromAdmesh + " " + ours);
  ASSERT_EQ(converted.status, 0) << converted.output;

  const std::vector<vy_Vector> expected = sortedCorners(cubeTriangles());
  for (const std::string &path : {fromAssimp, fromAdmesh}) {
    // Without merging each triangle keeps its own three positions, 12 × 3 = 36; merging equal
    // positions collapses them to the cube's eight corners.
    for (bool merge : {false, true}) {
      vy_IndexFaceSet set;
      ASSERT_TRUE(set.readSTLFile(path, merge, 0)) << path;
      EXPECT_EQ(set.getFaceSize(), 12) << path;
      EXPECT_EQ(set.getPosSize(), merge ? 8 : 36) << path;
      EXPECT_EQ(sortedCorners(facePolygons(set)), expected) << path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TextAndBinary, vy_STLInterop, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &info) {
                           // The parameter value names each instance Binary or Text.
                           return info.param ? "Binary" : "Text";
                         });

}  // namespace
