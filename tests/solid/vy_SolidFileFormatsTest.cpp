// A solid's loops written as DXF and Metasequoia files.
#include <gtest/gtest.h>
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/internal/vy_SolidMeshSource.h>
#include <toolkit/solid/vy_Loop.h>
#include <toolkit/solid/vy_Solid.h>
#include <toolkit/math/vy_Tessellator.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/vy_ScratchPath.h"
#include "vy_SolidTestSupport.h"

namespace {

std::vector<vy_Vector> pentagon() {
  return {vy_Vector(0, 0, 0), vy_Vector(2, 0, 0), vy_Vector(2, 1, 0), vy_Vector(1, 2, 0),
          vy_Vector(0, 1, 0)};
}

// Faces of a mesh source as vertex index lists.
std::vector<std::vector<int>> facesOf(const vy_MeshSource &source) {
  std::vector<std::vector<int>> faces(static_cast<std::size_t>(source.getFaceCount()));
  for (int f = 0; f < source.getFaceCount(); ++f) source.getFace(f, &faces[static_cast<std::size_t>(f)]);
  return faces;
}

// A released vertex ID takes no number: the vertices stay numbered densely.
TEST(vy_SolidMeshSource, NumbersVerticesDenselyInIDOrder) {
  vy_Solid solid;
  vy_Vertex *spare = solid.MakeVertex(vy_Vector(9, 9, 9));
  ASSERT_NE(vy_test::makeSheet(solid, vy_test::unitSquare()), nullptr);
  ASSERT_TRUE(solid.DeleteVertex(spare));
  const vy_SolidMeshSource source(solid);
  ASSERT_EQ(source.getVertexCount(), 4);
  EXPECT_EQ(source.getVertex(0), vy_Vector(0, 0, 0));
  ASSERT_EQ(source.getFaceCount(), 2);
  for (const auto &face : facesOf(source)) {
    ASSERT_EQ(face.size(), 4u);
    for (int v : face) EXPECT_TRUE(v >= 0 && v < 4) << v;
  }
  const vy_SolidMeshSource split(solid, vy_SolidMeshSource::VY_LOOPS_QUADS_AS_TRIANGLES);
  const std::vector<std::vector<int>> whole = facesOf(source), triangles = facesOf(split);
  ASSERT_EQ(triangles.size(), 4u);
  const std::vector<int> &q = whole[0];
  EXPECT_EQ(triangles[0], (std::vector<int>{q[0], q[1], q[3]}));
  EXPECT_EQ(triangles[1], (std::vector<int>{q[3], q[1], q[2]}));
}

// Each pentagon loop gives three triangles; the loops' tessellation
// switches keep their values.
TEST(vy_SolidMeshSource, LargeLoopsGiveTheirTriangulation) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, pentagon()), nullptr);
  std::vector<vy_Loop *> loops;
  for (vy_Loop *l = solid.getDataBase()->getNextLoop(nullptr); l; l = solid.getDataBase()->getNextLoop(l))
    loops.push_back(l);
  ASSERT_EQ(loops.size(), 2u);
  loops[0]->setTessellateMode(false);
  const vy_SolidMeshSource source(solid, vy_SolidMeshSource::VY_LOOPS_TESSELLATE_LARGE);
  EXPECT_EQ(source.getFaceCount(), 6);
  EXPECT_FALSE(loops[0]->getTessellateMode());
  EXPECT_TRUE(loops[1]->getTessellateMode());
}

// For a shape that holds triangles only: a square sheet and a pentagon
// sheet give two and three triangles a loop, each inside its loop's outline
// (the triangles of a loop cover its area).
TEST(vy_SolidMeshSource, TrianglesSplitEveryLoopOfMoreThanThreeVertices) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, vy_test::unitSquare()), nullptr);
  std::vector<vy_Vector> raised = pentagon();
  for (vy_Vector &p : raised) p.z = 5.0;
  ASSERT_NE(vy_test::makeSheet(solid, raised), nullptr);
  const vy_SolidMeshSource source(solid, vy_SolidMeshSource::VY_LOOPS_TRIANGLES);
  const std::vector<std::vector<int>> faces = facesOf(source);
  ASSERT_EQ(faces.size(), 10u);
  double area[2] = {0.0, 0.0};  // the square's and the pentagon's, one side each
  for (const std::vector<int> &face : faces) {
    ASSERT_EQ(face.size(), 3u);
    const vy_Vector a = source.getVertex(face[0]), b = source.getVertex(face[1]), c = source.getVertex(face[2]);
    const vy_Vector normal = (b - a) ^ (c - a);
    if (normal.z > 0.0) area[a.z > 1.0 ? 1 : 0] += normal.z / 2.0;
  }
  EXPECT_NEAR(area[0], 1.0, 1e-12);
  EXPECT_NEAR(area[1], 3.0, 1e-12);
}

// A face set takes a solid as those triangles: the pentagon sheet's two
// loops give three each, the face set's area on either side the pentagon's.
TEST(vy_SolidFileFormats, AFaceSetTakesTheLoopsAsTriangles) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, pentagon()), nullptr);
  vy_IndexFaceSet faces;
  ASSERT_TRUE(solid.giveTriangles(&faces));
  ASSERT_EQ(faces.getCornerCount(), 3);
  ASSERT_EQ(faces.getFaceSize(), 6);
  double up = 0.0;
  for (int f = 0; f < faces.getFaceSize(); ++f) {
    const vy_Vector a = faces.getPosVec(faces.getFaceData(f, 0));
    const vy_Vector b = faces.getPosVec(faces.getFaceData(f, 1));
    const vy_Vector c = faces.getPosVec(faces.getFaceData(f, 2));
    const double z = ((b - a) ^ (c - a)).z / 2.0;
    if (z > 0.0) up += z;
  }
  EXPECT_NEAR(up, 3.0, 1e-12);
}

TEST(vy_SolidFileFormats, MetasequoiaFileReadsBackTheTriangulatedLoops) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, pentagon()), nullptr);
  const std::string path = vy_ScratchPath("pentagon.mqo");
  ASSERT_TRUE(solid.writeMQOFile(path));
  vy_IndexFaceSet read;
  vy_MQOParser parser;
  parser.setParserData(&read);
  ASSERT_TRUE(parser.readMQOFile(path, "obj1", -1, true));
  EXPECT_EQ(read.getFaceSize(), 6);
  EXPECT_EQ(read.getPosSize(), 5);
  for (int v = 0; v < 5; ++v) EXPECT_EQ(read.getPosVec(v), pentagon()[static_cast<std::size_t>(v)]);
  // Three triangles face +z and three -z, as the two loops do.
  int up = 0;
  for (int f = 0; f < 6; ++f) up += read.getFaceNormal(f).z > 0.5;
  EXPECT_EQ(up, 3);
}

TEST(vy_SolidFileFormats, DXFFileHoldsEveryQuadrilateralLoop) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, vy_test::unitSquare()), nullptr);
  const std::string path = vy_ScratchPath("square.dxf");
  ASSERT_TRUE(solid.writeDXFFile(path, false));
  vy_IndexFaceSet read;
  ASSERT_TRUE(read.readDXFFile(path, true));
  EXPECT_EQ(read.getFaceSize(), 2);
  EXPECT_EQ(read.getPosSize(), 4);
  EXPECT_EQ(read.getFaceType(), VY_FACE_QUADS);
}

// A pentagon has no DXF form: nothing is written, and the file is not made.
TEST(vy_SolidFileFormats, DXFRefusesLoopsOfOtherThanThreeOrFourVertices) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, pentagon()), nullptr);
  const std::string path = vy_ScratchPath("pentagon.dxf");
  EXPECT_FALSE(solid.writeDXFFile(path, false));
  EXPECT_EQ(std::fopen(path.c_str(), "r"), nullptr);
  EXPECT_FALSE(solid.writeMQOFile("/dev/full"));
}

// What a solid writes, a solid reads back: the same vertices in the same
// order, one loop per written face, and the merged corners sharing edges.
TEST(vy_SolidFileFormats, SolidReadsBackWhatItWrites) {
  vy_IndexFaceSet block;
  ASSERT_TRUE(block.makeBlock(1, 2, 3));
  vy_Solid source;
  ASSERT_TRUE(block.putSolid(&source));
  const vy_SolidMeshSource written(source);
  ASSERT_EQ(written.getFaceCount(), 6);
  const std::string dxf = vy_ScratchPath("block.dxf"), vrml = vy_ScratchPath("block.wrl"),
                    mqo = vy_ScratchPath("block.mqo");
  ASSERT_TRUE(source.writeDXFFile(dxf, false));
  ASSERT_TRUE(source.writeVRMLFile(vrml, nullptr, false));
  ASSERT_TRUE(source.writeMQOFile(mqo));
  struct Read {
    const char *name;
    bool (*read)(vy_Solid &, const std::string &);
    const std::string *path;
    int loops;
    bool keepsVertexOrder;  // DXF has no vertex list: corners number in face order
  };
  const Read reads[] = {
      {"DXF", [](vy_Solid &s, const std::string &f) { return s.readDXFFile(f, true); }, &dxf, 6, false},
      {"VRML", [](vy_Solid &s, const std::string &f) { return s.readVRMLFile(f, false, true); }, &vrml, 6, true},
      // The Metasequoia reader splits quadrilaterals into triangles.
      {"MQO", [](vy_Solid &s, const std::string &f) { return s.readMQOFile(f, "obj1", true, false, false); }, &mqo, 12, true},
  };
  for (const Read &r : reads) {
    vy_Solid solid;
    ASSERT_TRUE(r.read(solid, *r.path)) << r.name;
    EXPECT_EQ(solid.getVertexCount(), 8) << r.name;
    EXPECT_EQ(solid.getLoopCount(), r.loops) << r.name;
    EXPECT_TRUE(solid.getDataBase()->checkAll()) << r.name;
    const vy_SolidMeshSource read(solid);
    std::vector<vy_Vector> got, expected;
    for (int v = 0; v < 8; ++v) {
      got.push_back(read.getVertex(v));
      expected.push_back(written.getVertex(v));
    }
    if (!r.keepsVertexOrder) {
      const auto before = [](const vy_Vector &a, const vy_Vector &b) {
        return vy_CompareLexicographic(a, b) < 0;
      };
      std::sort(got.begin(), got.end(), before);
      std::sort(expected.begin(), expected.end(), before);
    }
    EXPECT_EQ(got, expected) << r.name;
  }
}

// A VRML solid with the flag writes each quadrilateral loop as two
// triangles.
TEST(vy_SolidFileFormats, VRMLFlagSplitsQuadrilateralLoops) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, vy_test::unitSquare()), nullptr);
  const std::string path = vy_ScratchPath("sheet.wrl");
  ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, true));
  vy_IndexFaceSet read;
  ASSERT_TRUE(read.readVRMLFile(path, false, false));
  EXPECT_EQ(read.getFaceSize(), 4);
  EXPECT_EQ(read.getFaceType(), VY_FACE_TRIANGLES);
  ASSERT_TRUE(solid.writeVRMLFile(path, nullptr, false));
  ASSERT_TRUE(read.readVRMLFile(path, false, false));
  EXPECT_EQ(read.getFaceSize(), 2);
  EXPECT_EQ(read.getFaceType(), VY_FACE_QUADS);
}

// With the flag, a quadrilateral loop bent in at its first or third corner
// is cut along its other diagonal (its own triangles), so that the two
// triangles still cover exactly the loop.
TEST(vy_SolidFileFormats, VRMLFlagCutsConcaveQuadrilateralsInside) {
  for (const vy_test::ConcaveOutline &outline : vy_test::concaveOutlines()) {
    if (outline.points.size() != 4) continue;
    SCOPED_TRACE(outline.name);
    vy_Solid sheet;
    ASSERT_NE(vy_test::makeSheet(sheet, outline.points), nullptr);
    const std::string path = vy_ScratchPath("dart.wrl");
    ASSERT_TRUE(sheet.writeVRMLFile(path, nullptr, true));
    vy_IndexFaceSet read;
    ASSERT_TRUE(read.readVRMLFile(path, false, false));
    ASSERT_EQ(read.getFaceSize(), 4);
    ASSERT_EQ(read.getFaceType(), VY_FACE_TRIANGLES);
    vy_Vector up;
    ASSERT_TRUE(vy_Tessellator::polygonNormal(outline.points, &up));
    double areaUp = 0.0, areaDown = 0.0;  // the sheet's two loops face opposite ways
    for (int f = 0; f < 4; ++f) {
      const vy_Vector a = read.getPosVec(read.getFaceData(f, 0)), b = read.getPosVec(read.getFaceData(f, 1)),
                      c = read.getPosVec(read.getFaceData(f, 2));
      (((b - a) ^ (c - a)) * up > 0 ? areaUp : areaDown) += vy_test::triangleArea(a, b, c);
    }
    EXPECT_NEAR(areaUp, outline.area, 1e-6);
    EXPECT_NEAR(areaDown, outline.area, 1e-6);
    std::remove(path.c_str());
  }
}

// A loop of two vertices has no area and no VRML or Metasequoia face: the
// writers leave it out, so that what they write reads back.
TEST(vy_SolidFileFormats, LoopsOfTwoVerticesAreLeftOut) {
  vy_Solid solid;
  ASSERT_NE(vy_test::makeSheet(solid, vy_test::unitSquare()), nullptr);
  vy_Edge *segment = solid.makeEdge(solid.MakeVertex(vy_Vector(5, 0, 0)),
                                    solid.MakeVertex(vy_Vector(6, 0, 0)));
  ASSERT_NE(segment, nullptr);
  ASSERT_NE(solid.makeLoop(segment->getLeft()), nullptr);
  ASSERT_EQ(solid.getLoopCount(), 3);
  const std::string vrml = vy_ScratchPath("two.wrl"), mqo = vy_ScratchPath("two.mqo");
  ASSERT_TRUE(solid.writeVRMLFile(vrml, nullptr, false));
  ASSERT_TRUE(solid.writeMQOFile(mqo));
  vy_IndexFaceSet fromVRML, fromMQO;
  ASSERT_TRUE(fromVRML.readVRMLFile(vrml, false, false));
  EXPECT_EQ(fromVRML.getFaceSize(), 2);
  ASSERT_TRUE(fromMQO.readMQOFile(mqo, "obj1", true, false, false));
  EXPECT_EQ(fromMQO.getFaceSize(), 4);
  EXPECT_FALSE(solid.writeDXFFile(vy_ScratchPath("two.dxf"), false)) << "DXF has no form for it";
}

}  // namespace
