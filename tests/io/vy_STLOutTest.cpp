// Writing face sets as STL text and binary files.
#include <gtest/gtest.h>
#include <toolkit/io/vy_STLOut.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <string>
#include <vector>

#include "vy_STLTestSupport.h"

using namespace vy_stl_test;

namespace {

// Each corner gets its own position, and its face index is the 1-based count after the push; the
// last argument here is true, where the cube helper passes false.
void fill(vy_IndexFaceSet *set, const std::vector<Polygon> &polygons) {
  std::vector<vy_Vector> positions;
  std::vector<std::vector<int>> faces;
  for (const Polygon &polygon : polygons) {
    faces.emplace_back();
    for (const vy_Vector &p : polygon) {
      positions.push_back(p);
      faces.back().push_back(static_cast<int>(positions.size()));
    }
  }
  ASSERT_TRUE(set->makeFromData(&positions, &faces, nullptr, true));
}

TEST(vy_STLOut, OneTriangleAsText) {
  vy_IndexFaceSet set;
  // A single triangle in the z=0 plane, counterclockwise from +z, so the facet normal written is 0
  // 0 1.
  fill(&set, {twoTriangles()[0]});
  const std::string path = vy_ScratchPath("one.stl");
  ASSERT_TRUE(set.writeSTLFile(path));
  // The text form uses the solid name design, numbers in exponent form with six decimals, and
  // indents of one, two and three spaces per nesting level.
  EXPECT_EQ(readFile(path),
            "solid design\n"
            " facet normal 0.000000e+00 0.000000e+00 1.000000e+00\n"
            "  outer loop\n"
            "   vertex 0.000000e+00 0.000000e+00 0.000000e+00\n"
            "   vertex 1.000000e+00 0.000000e+00 0.000000e+00\n"
            "   vertex 0.000000e+00 1.000000e+00 0.000000e+00\n"
            "  endloop\n"
            " endfacet\n"
            "endsolid design\n");
}

// STL facets are triangles: both forms cut each quadrilateral into two
// (a rectangle along its first diagonal), and both read back to the same
// positions.
TEST(vy_STLOut, BlockRoundTripsThroughTextAndBinary) {
  vy_IndexFaceSet block;
  // The checks below expect the block to have six quadrilateral faces over eight corners, giving
  // 12 triangles.
  ASSERT_TRUE(block.makeBlock(2, 3, 4));
  const std::string text = vy_ScratchPath("block.stl");
  const std::string binary = vy_ScratchPath("block_b.stl");
  ASSERT_TRUE(block.writeSTLFile(text));
  ASSERT_TRUE(block.writeSTLFile(binary, true));

  vy_IndexFaceSet fromText, fromBinary;
  // Merging on read joins the repeated corners back into the block's eight positions.
  ASSERT_TRUE(fromText.readSTLFile(text, true, 0));
  vy_STLParser parser;
  parser.setParserData(&fromBinary);
  // Driving the parser directly exposes the form it detected and, on failure, a readable failure
  // name.
  ASSERT_TRUE(parser.read(binary, true)) << vy_STLParser::failureName(parser.getFailure());
  EXPECT_EQ(parser.getForm(), vy_STLParser::Form::Binary);
  for (const vy_IndexFaceSet *read : {&fromText, &fromBinary}) {
    EXPECT_EQ(read->getFaceType(), VY_FACE_TRIANGLES);
    ASSERT_EQ(read->getFaceSize(), 2 * block.getFaceSize());
    EXPECT_EQ(read->getPosSize(), 8);
    for (int f = 0; f < block.getFaceSize(); ++f) {
      const Polygon quad = facePolygons(block)[f];
      EXPECT_EQ(facePolygons(*read)[2 * f], (Polygon{quad[0], quad[1], quad[2]}));
      EXPECT_EQ(facePolygons(*read)[2 * f + 1], (Polygon{quad[0], quad[2], quad[3]}));
    }
  }
  // Three corners a facet in the text form too.
  const std::string written = readFile(text);
  const auto count = [&written](const std::string &word) {
    std::size_t n = 0;
    // The search restarts one past each hit, so every occurrence is counted.
    for (std::size_t at = written.find(word); at != std::string::npos; at = written.find(word, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("outer loop"), 12u);
  EXPECT_EQ(count("vertex"), 36u);
  const std::string bytes = readFile(binary);
  // A binary STL holds an 80-byte header and a 4-byte triangle count, then 50 bytes per triangle:
  // 84 + 50 × 12 = 684.
  EXPECT_EQ(bytes.size(), 84u + 50u * 12u);
  // The binary header must not begin with solid, which readers take as the mark of a text file.
  EXPECT_NE(bytes.compare(0, 5, "solid"), 0);
}

// A quadrilateral is cut along its shorter diagonal, in its winding.
TEST(vy_STLOut, QuadrilateralIsCutAlongItsShorterDiagonal) {
  vy_IndexFaceSet kite;
  // Diagonal v0-v2 is 4 long and v1-v3 is 2 long, so the cut runs along v1-v3 and gives v0 v1 v3
  // and v1 v2 v3.
  fill(&kite, {{vy_Vector(0, 0, 0), vy_Vector(2, -1, 0), vy_Vector(4, 0, 0), vy_Vector(2, 1, 0)}});
  for (bool binary : {false, true}) {
    const std::string path = vy_ScratchPath(binary ? "kite_b.stl" : "kite.stl");
    ASSERT_TRUE(kite.writeSTLFile(path, binary));
    vy_IndexFaceSet read;
    ASSERT_TRUE(read.readSTLFile(path, false, 0));
    EXPECT_EQ(facePolygons(read),
              (std::vector<Polygon>{{vy_Vector(0, 0, 0), vy_Vector(2, -1, 0), vy_Vector(2, 1, 0)},
                                    {vy_Vector(2, -1, 0), vy_Vector(4, 0, 0), vy_Vector(2, 1, 0)}}))
        << (binary ? "binary" : "text");
  }
}

TEST(vy_STLOut, FailedWritesAreReported) {
  vy_IndexFaceSet set;
  fill(&set, cubeTriangles());
  // /dev/full accepts the open and refuses every byte.
  EXPECT_FALSE(set.writeSTLFile("/dev/full"));
  EXPECT_FALSE(set.writeSTLFile("/dev/full", true));
  // A missing directory makes the open itself fail.
  EXPECT_FALSE(set.writeSTLFile(vy_ScratchPath("no_such_dir/out.stl")));
  // A writer with no face set returns false without writing.
  vy_STLOut nothing(nullptr);
  EXPECT_FALSE(nothing.write(vy_ScratchPath("nothing.stl")));
}

TEST(vy_STLOut, EmptyFaceSetWritesAnEmptySolid) {
  vy_IndexFaceSet empty;
  const std::string path = vy_ScratchPath("empty.stl");
  ASSERT_TRUE(empty.writeSTLFile(path));
  // An empty set still writes the solid header and footer with no facets.
  EXPECT_EQ(readFile(path), "solid design\nendsolid design\n");
  ASSERT_TRUE(empty.writeSTLFile(path, true));
  // The binary form is just the 84-byte header with a triangle count of zero.
  EXPECT_EQ(readFile(path).size(), 84u);
}

}  // namespace
