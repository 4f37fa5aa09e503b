// Writing face sets as Metasequoia files that our reader reads back.
#include <gtest/gtest.h>
#include <toolkit/io/vy_MQOOut.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;
using vy_stl_test::readFile;

namespace {

const std::vector<vy_Vector> kSquare = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0),
                                        vy_Vector(1, 1, 0), vy_Vector(0, 1, 0.5)};

// The expected text shows the writer's layout: one decimal per coordinate, the quadrilateral's
// corners in reverse order (V(3 2 1 0)), and M(-1) for a face that carries no material.
TEST(vy_MQOOut, QuadrilateralIsWrittenLastCornerFirst) {
  vy_IndexFaceSet set;
  // A single four-corner face over kSquare, whose last corner is lifted to z = 0.5, so the square
  // is not flat.
  makeFaceSet(&set, kSquare, {{0, 1, 2, 3}});
  const std::string path = vy_ScratchPath("quad.mqo");
  ASSERT_TRUE(set.writeMQOFile(path));
  EXPECT_EQ(readFile(path),
            "Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"obj1\" {\n"
            "\tvertex 4 {\n"
            "\t\t0.0 0.0 0.0\n\t\t1.0 0.0 0.0\n\t\t1.0 1.0 0.0\n\t\t0.0 1.0 0.5\n"
            "\t}\n"
            "\tface 1 {\n"
            "\t\t4 V(3 2 1 0) M(-1)\n"
            "\t}\n"
            "}\nEof\n");
}

// The reader splits the quadrilateral into (2, 3, 4) and (2, 4, 1), counted
// from 1 (from 0 in the face set), both wound like the written face.
TEST(vy_MQOOut, ReaderSplitsTheQuadrilateralWithItsWinding) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, kSquare, {{0, 1, 2, 3}});
  const std::string path = vy_ScratchPath("quad.mqo");
  ASSERT_TRUE(set.writeMQOFile(path));
  vy_IndexFaceSet read;
  vy_MQOParser parser;
  parser.setParserData(&read);
  ASSERT_TRUE(parser.readMQOFile(path, "obj1", -1, true))
      << vy_MQOParser::failureName(parser.getFailure());
  // The reader reverses the written V(3 2 1 0) back to 0 1 2 3 and splits it. For example, its
  // first triangle (2, 1, 0) of the reversed order becomes {1, 2, 3} after the reversal cancels.
  EXPECT_EQ(faceIndices(read), (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 0}}));
  // The square faces +z; so do both triangles.
  EXPECT_GT(read.getFaceNormal(0).z, 0.5);
  EXPECT_GT(read.getFaceNormal(1).z, 0.5);
}

TEST(vy_MQOOut, PositionsFacesAndMaterialsReadBackExactly) {
  // One pass writes two triangles and one pass writes a single quad. Triangles come back unchanged
  // because the writer reverses each face and the reader reverses it again. The quad comes back
  // split, as in the test above.
  for (const auto &faces : {std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}},
                            std::vector<std::vector<int>>{{0, 1, 2, 3}}}) {
    vy_IndexFaceSet written;
    makeFaceSet(&written, awkwardPositions(), faces);
    const std::string path = vy_ScratchPath("round.mqo");
    ASSERT_TRUE(written.writeMQOFile(path));
    vy_IndexFaceSet read;
    ASSERT_TRUE(read.readMQOFile(path, "obj1", true, true, true));
    EXPECT_EQ(storedPositions(read), storedPositions(written));
    if (written.getFaceType() == VY_FACE_TRIANGLES)
      EXPECT_EQ(faceIndices(read), faceIndices(written));
    else
      EXPECT_EQ(faceIndices(read), (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 0}}));
    // No palette is written, and the face's M(-1) is read back as no material.
    EXPECT_EQ(read.getPaletteSize(), 0);
    EXPECT_EQ(read.getElemMaterialID(0), -1);
  }
}

TEST(vy_MQOOut, RefusesWithoutSourceOnAFullDiskAndForNonFinitePositions) {
  const std::string path = vy_ScratchPath("none.mqo");
  // A null source must fail before anything is created, which the next check confirms.
  EXPECT_FALSE(vy_MQOOut(static_cast<const vy_IndexFaceSet *>(nullptr)).write(path));
  EXPECT_FALSE(std::filesystem::exists(path)) << "a failed write leaves no file";
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeBlock(1, 2, 3));
  // /dev/full opens but refuses every write, so this covers a failure at writing or flushing
  // rather than at opening; the next path cannot be opened at all.
  EXPECT_FALSE(set.writeMQOFile("/dev/full"));
  EXPECT_FALSE(set.writeMQOFile("/no/such/folder/x.mqo"));
  // A NaN coordinate in any position makes the whole write fail.
  ASSERT_TRUE(set.moveVPosition(2, vy_Vector(0, std::nan(""), 0)));
  EXPECT_FALSE(set.writeMQOFile(path));
}

}  // namespace
