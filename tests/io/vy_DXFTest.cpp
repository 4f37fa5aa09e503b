// Writing face sets as DXF 3DFACE files and reading such files back.
#include <gtest/gtest.h>
#include <toolkit/io/vy_DXFOut.h>
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;
using vy_stl_test::readFile;
using vy_stl_test::writeFile;

namespace {

const std::vector<vy_Vector> &kSquare = unitSquare();

const char kHead[] = " 0\nSECTION\n 2\nENTITIES\n 999\nCreated By Veltrane ToolKit\n";
const char kTail[] = " 0\nENDSEC\n 0\nEOF\n";

// One 3DFACE entity with the given corners, in the layout we write.
std::string face(const std::vector<vy_Vector> &corners) {
  std::string text = " 0\n3DFACE\n 8\nlayer1\n";
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const double c[3] = {corners[k].x, corners[k].y, corners[k].z};
    for (int axis = 0; axis < 3; ++axis)
      text += " " + std::to_string(axis + 1) + std::to_string(k) + "\n" + std::to_string(c[axis]) + "\n";
  }
  return text;
}

std::string dxf(const std::string &entities) { return kHead + entities + kTail; }

TEST(vy_DXFOut, TriangleGetsItsThirdCornerAgainUnlessWrittenAsThree) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, {kSquare[0], kSquare[1], kSquare[3]}, {{0, 1, 2}});
  const std::string entity =
      " 0\n3DFACE\n 8\nlayer1\n"
      " 10\n0.0\n 20\n0.0\n 30\n0.0\n"
      " 11\n1.0\n 21\n0.0\n 31\n0.0\n"
      " 12\n0.0\n 22\n1.0\n 32\n0.0\n";
  const std::string four = vy_ScratchPath("four.dxf"), three = vy_ScratchPath("three.dxf");
  ASSERT_TRUE(set.writeDXFFile(four, false));
  ASSERT_TRUE(set.writeDXFFile(three, true));
  EXPECT_EQ(readFile(four), kHead + entity + " 13\n0.0\n 23\n1.0\n 33\n0.0\n" + kTail);
  EXPECT_EQ(readFile(three), kHead + entity + kTail);
}

TEST(vy_DXFOut, RefusesWithoutSourceAndOnAFullDisk) {
  EXPECT_FALSE(vy_DXFOut(static_cast<const vy_IndexFaceSet *>(nullptr)).write(vy_ScratchPath("x.dxf"), false));
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeBlock(1, 2, 3));
  // /dev/full accepts the open and refuses every byte.
  EXPECT_FALSE(set.writeDXFFile("/dev/full", false));
  EXPECT_FALSE(set.writeDXFFile("/no/such/folder/x.dxf", false));
}

// Triangles come back as triangles whether their fourth corner repeats
// the third or is left out; quadrilaterals stay quadrilaterals; every
// float comes back with all its bits.
TEST(vy_DXFRoundTrip, PositionsAndFacesComeBackExactly) {
  struct Case {
    std::vector<std::vector<int>> faces;
    bool trianglesAsThree;
  };
  const Case cases[] = {{{{0, 1, 2}, {0, 2, 3}}, false},
                        {{{0, 1, 2}, {0, 2, 3}}, true},
                        {{{0, 1, 2, 3}}, false}};
  for (const Case &c : cases) {
    vy_IndexFaceSet written;
    makeFaceSet(&written, awkwardPositions(), c.faces);
    const std::string path = vy_ScratchPath("round.dxf");
    ASSERT_TRUE(written.writeDXFFile(path, c.trianglesAsThree));
    for (bool merge : {false, true}) {
      vy_IndexFaceSet read;
      vy_DXFParser parser;
      parser.setParserData(&read);
      ASSERT_TRUE(parser.read(path, merge)) << vy_DXFParser::failureName(parser.getFailure());
      EXPECT_EQ(vy_stl_test::facePolygons(read), vy_stl_test::facePolygons(written));
      EXPECT_EQ(read.getFaceType(), written.getFaceType());
      if (merge) {
        EXPECT_EQ(storedPositions(read), storedPositions(written));
      }
    }
  }
}

TEST(vy_DXFParser, MergingJoinsSharedCorners) {
  const std::string path =
      writeFile("shared.dxf", dxf(face({kSquare[0], kSquare[1], kSquare[2]}) +
                                  face({kSquare[0], kSquare[2], kSquare[3]})));
  for (bool merge : {false, true}) {
    vy_IndexFaceSet set;
    ASSERT_TRUE(set.readDXFFile(path, merge));
    EXPECT_EQ(set.getPosSize(), merge ? 4 : 6);
    EXPECT_EQ(set.getFaceSize(), 2);
    if (merge) {
      EXPECT_EQ(faceIndices(set), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}}));
    }
  }
}

// A coordinate an entity leaves out keeps the value of the entity before;
// other entities, and codes outside the corners, are skipped.
TEST(vy_DXFParser, MissingCoordinateKeepsThePreviousValueAndOtherEntitiesAreSkipped) {
  const std::string text = dxf(
      " 0\nLINE\n 8\n0\n 10\n7.0\n 20\n7.0\n 30\n7.0\n 11\n8.0\n 21\n8.0\n 31\n8.0\n" +
      face({vy_Vector(0, 0, 5), vy_Vector(1, 0, 5), vy_Vector(0, 1, 5)}) +
      " 0\n3DFACE\n 8\nlayer1\n 62\n3\n 10\n2.0\n 20\n0.0\n"  // no code 30
      " 11\n3.0\n 21\n0.0\n 31\n0.0\n 12\n2.0\n 22\n1.0\n 32\n0.0\n 70\n15\n");
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readDXFFile(writeFile("carry.dxf", text), false));
  ASSERT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getPosVec(3), vy_Vector(2, 0, 5));
  EXPECT_EQ(set.getPosVec(4), vy_Vector(3, 0, 0));
}

// Files from other programs: lower-case names, blanks around codes, line
// breaks with carriage returns, plus signs, and a last line without break.
TEST(vy_DXFParser, ReadsOtherProgramsLayout) {
  const std::string text =
      "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\n3dface\r\n  8\r\n0\r\n"
      " 10\r\n+1.5\r\n 20\r\n0\r\n 30\r\n1e+1\r\n 11\r\n2\r\n 21\r\n0\r\n 31\r\n0\r\n"
      " 12\r\n2\r\n 22\r\n2\r\n 32\r\n0\r\n 13\r\n2\r\n 23\r\n2\r\n 33\r\n0\r\n"
      "  0\r\nENDSEC\r\n  0\r\nEOF";
  // Whatever follows the end marker does not count.
  const std::string trailing = text + "\r\n\r\n\x1a";
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readDXFFile(writeFile("other.dxf", text), false));
  ASSERT_EQ(set.getFaceSize(), 1);
  EXPECT_EQ(set.getFaceType(), VY_FACE_TRIANGLES);
  EXPECT_EQ(set.getPosVec(0), vy_Vector(1.5, 0, 10));
  vy_IndexFaceSet again;
  ASSERT_TRUE(again.readDXFFile(writeFile("trailing.dxf", trailing), false));
  EXPECT_EQ(again.getFaceSize(), 1);
}

// The start of a binary DXF file.
const char kBinaryStart[] = "AutoCAD Binary DXF\r\n\x1a\0\0\0";

// Refused files, each with the reason and the line it was found on.
TEST(vy_DXFParser, RefusesMalformedFilesWithTheReason) {
  using F = vy_DXFParser::Failure;
  const std::string triangle = face({kSquare[0], kSquare[1], kSquare[2]});
  struct Case {
    const char *name;
    std::string text;
    F failure;
    std::size_t line;
  };
  const Case cases[] = {
      {"no faces", dxf(" 0\nLINE\n 10\n1\n 20\n1\n 30\n1\n"), F::NoFaces, 0},
      {"empty file", "", F::NoFaces, 0},
      {"code that is no number", dxf("x0\n3DFACE\n"), F::BadGroupCode, 7},
      {"code with a fraction", dxf(" 0\n3DFACE\n 10.5\n1\n"), F::BadGroupCode, 9},
      {"coordinate that is no number", dxf(" 0\n3DFACE\n 10\nabc\n"), F::BadCoordinate, 10},
      {"coordinate out of range", dxf(" 0\n3DFACE\n 20\n1e999\n"), F::BadCoordinate, 10},
      {"coordinate nan", dxf(" 0\n3DFACE\n 30\nnan\n"), F::BadCoordinate, 10},
      {"empty coordinate", dxf(" 0\n3DFACE\n 30\n\n"), F::BadCoordinate, 10},
      {"binary DXF", std::string(kBinaryStart, sizeof kBinaryStart - 1), F::NotText, 0},
  };
  for (const Case &c : cases) {
    vy_IndexFaceSet set;
    vy_DXFParser parser;
    parser.setParserData(&set);
    EXPECT_FALSE(parser.read(writeFile("bad.dxf", c.text), false)) << c.name;
    EXPECT_EQ(parser.getFailure(), c.failure)
        << c.name << ": " << vy_DXFParser::failureName(parser.getFailure());
    EXPECT_EQ(parser.getFailurePlace(), c.line) << c.name;
    EXPECT_EQ(set.getFaceSize(), 0) << c.name;
  }
  vy_DXFParser parser;
  EXPECT_FALSE(parser.read(vy_ScratchPath("none.dxf"), false));
  EXPECT_EQ(parser.getFailure(), F::NoTarget);
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  EXPECT_FALSE(parser.read(vy_ScratchPath("missing.dxf"), false));
  EXPECT_EQ(parser.getFailure(), F::CannotOpen);
}

// What the format leaves out is skipped, not refused: an entity the file
// ends in (no code 0 closes it), and a group code whose value is missing.
TEST(vy_DXFParser, EntityCutOffAtTheEndIsSkipped) {
  const std::string head = " 0\nSECTION\n 2\nENTITIES\n";
  const std::string closed = head + face({kSquare[0], kSquare[1], kSquare[2]});
  const struct {
    std::string text;
    int faces;
  } cases[] = {{closed, 0},
               {closed + " 0\n3DFACE\n 10\n5\n", 1},
               {closed + " 0\n3DFACE\n 10\n", 1},
               {closed + " 0\n3DFACE\n 10", 1}};
  for (const auto &c : cases) {
    vy_IndexFaceSet set;
    vy_DXFParser parser;
    parser.setParserData(&set);
    ASSERT_TRUE(parser.read(writeFile("cut.dxf", c.text), false))
        << vy_DXFParser::failureName(parser.getFailure());
    EXPECT_EQ(set.getFaceSize(), c.faces) << c.text;
  }
}

}  // namespace
