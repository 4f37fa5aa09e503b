/*
 * Tests how a reader hands parsed vertices, 1-based faces and material ids to a face set through
 * vy_ParserBase. With no target attached, delivery fails. Once a face set is attached it is built
 * from the data, and a later failing delivery leaves it unchanged. The second test checks that the
 * format read calls on a face set used as vy_ParserData return false and add no positions.
 */
#include <toolkit/io/vy_ParserBase.h>
#include <toolkit/io/vy_ParserData.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What every reader does at the end of a read: clear, then build.
bool deliver(vy_ParserBase *parser, const std::vector<vy_Vector> &vertices,
             const std::vector<std::vector<int>> &faces, const std::vector<int> *materials) {
  vy_ParserData *target = parser->getParserData();
  if (target == nullptr) return false;
  target->clearData();
  return target->makeFromData(&vertices, &faces, materials, true);
}

TEST(vy_ParserDataTest, AReaderFillsAFaceSetThroughTheContract) {
  vy_IndexFaceSet set;
  vy_ParserBase parser;
  // No face set has been attached yet, so getParserData gives null and deliver stops with false
  // before any clear or build.
  EXPECT_FALSE(deliver(&parser, {}, {}, nullptr));
  parser.setParserData(&set);
  EXPECT_EQ(parser.getParserData(), &set);
  const std::vector<vy_Vector> vertices{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<std::vector<int>> quads{{1, 2, 3, 4}};
  const std::vector<int> materials{0};
  ASSERT_TRUE(deliver(&parser, vertices, quads, &materials));
  EXPECT_EQ(set.getFaceType(), VY_FACE_QUADS);
  // Face indices arrive 1-based and are stored 0-based, so 1,2,3,4 becomes 0,1,2,3.
  EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(set.getElemMaterialID(0), 0);
  // The four corners run counterclockwise in the z=0 plane as seen from +z, so the computed vertex
  // normal points along +z.
  EXPECT_NEAR(set.getVertexNormal(0).z, 1.0, 1e-6);
  // A later bad read leaves the face set as it was.
  const std::vector<std::vector<int>> bad{{1, 2, 9}};
  // Index 9 is past the four vertices given, so the build fails; the quad type surviving shows
  // that the clear before it did not wipe the set.
  EXPECT_FALSE(deliver(&parser, vertices, bad, nullptr));
  EXPECT_EQ(set.getFaceType(), VY_FACE_QUADS);
  // An empty read builds nothing and succeeds.
  EXPECT_TRUE(deliver(&parser, vertices, {}, nullptr));
  // The face count staying at 1 shows that the earlier quad outlives both the clear and the empty
  // build.
  EXPECT_EQ(set.getFaceSize(), 1);
}

TEST(vy_ParserDataTest, FormatSlotsOfAFaceSetWithoutAReaderAnswerFalse) {
  vy_IndexFaceSet set;
  vy_ParserData &data = set;
  EXPECT_FALSE(data.readSMFFile("x.smf"));
  EXPECT_FALSE(data.readHRCFile("x.hrc"));
  EXPECT_FALSE(data.readRDSFile("x.rds", false));
  EXPECT_FALSE(set.readD3DXFile("x.x", "obj", true));
  EXPECT_EQ(set.getPosSize(), 0);
}

}  // namespace
