// Reading STL text and binary files into face sets, with and without
// merging corners that share a position.
#include <gtest/gtest.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_RecordingTarget.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "vy_STLTestSupport.h"

using namespace vy_stl_test;

namespace {

using Failure = vy_STLParser::Failure;

// Holds what one read left behind: whether it succeeded, which failure it hit, where it hit it (a
// text line, or a byte offset in a binary file) and which form was detected. reason() turns the
// failure into its name, so assertion messages show a word and not a number.
struct ReadResult {
  bool ok = false;
  Failure failure = Failure::None;
  std::size_t place = 0;
  vy_STLParser::Form form = vy_STLParser::Form::Unknown;
  std::string reason() const { return vy_STLParser::failureName(failure); }
};

// Makes a fresh parser for each call and points it at set. It reads, then copies each outcome
// getter into the result before the local parser goes away, so callers see all four values from
// that one read.
ReadResult readInto(vy_IndexFaceSet *set, const std::string &path, bool merge) {
  vy_STLParser parser;
  parser.setParserData(set);
  // With four as the limit, quadrilateral facets are accepted and a fifth corner fails as
  // TooManyCorners, which the "five corners" case below expects.
  parser.setMaxCorners(4);
  ReadResult result;
  result.ok = parser.read(path, merge);
  result.failure = parser.getFailure();
  result.place = parser.getFailurePlace();
  result.form = parser.getForm();
  return result;
}

// Compares the raw bytes of the two doubles, so 0.0 and -0.0 count as different, where operator==
// would call them equal.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every coordinate is the double strtod makes of its text, to the last bit
// and the sign of zero, whatever form the writer chose: short and long
// mantissas, exponents inside and beyond the exactly scaled range, plus
// signs, capitals, integers.
TEST(vy_STLParser, CoordinatesAreTheDoublesStrtodReads) {
  // Besides ordinary numbers, the list holds forms with no digits on one side of the point ("1.",
  // ".5"), leading zeros, values past 2^53 that must round, and the limits of the normal double
  // range.
  std::vector<std::string> tokens = {
      "0", "-0", "-0.000000e+00", "1", "+1.5", "1E+00", "0.1", "1e22", "1e23", "-1e-22",
      "1e-23", "9007199254740992", "9007199254740993", "18014398509481985e-3",
      "1234567890123456789", "12345678901234567890", "0.30000000000000004",
      "00000000000000000000000001.5", "2.2250738585072014e-308", "1.7976931348623157e308",
      "4.35e+17", "123456.789e-5", "7e0", "1.", ".5", "1.e5", "-.5e-3", "+2.5E-7"};
  // The fixed seed 12345 makes the 3000 generated tokens the same on every run, so any failing
  // token can be reproduced.
  std::mt19937_64 random(12345);
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  // Mantissas in [-10, 10) scaled by 10^-40 to 10^40 span roughly 1e-40 to 1e41. With "%.3f",
  // small values print as "0.000" or "-0.000", which tests the sign of zero.
  std::uniform_int_distribution<int> exponent(-40, 40);
  // Formats rotate by i % 8, so each of the eight gets 375 of the 3000 values.
  const char *formats[] = {"%.17g", "%e", "%E", "%.3f", "%g", "%.20e", "%+.9e", "%.15g"};
  // The widest output is "%.3f" near 1e41: about 42 integer digits, a sign, a point and 3
  // decimals, still under 64 bytes.
  char text[64];
  for (int i = 0; i < 3000; ++i) {
    const double value = mantissa(random) * std::pow(10.0, exponent(random));
    std::snprintf(text, sizeof text, formats[i % 8], value);
    tokens.push_back(text);
  }
  while (tokens.size() % 9 != 0) tokens.push_back("0.5");

  // The tokens were just padded with "0.5" to a multiple of nine, so every facet below gets three
  // full corners.
  std::string stl = "solid numbers\n";
  // Each group of nine tokens becomes one facet of three vertex lines. The tab before z checks
  // that tabs separate numbers as spaces do.
  for (std::size_t t = 0; t < tokens.size(); t += 9) {
    stl += " facet normal 0 0 1\n  outer loop\n";
    for (std::size_t k = t; k < t + 9; k += 3)
      stl += "   vertex " + tokens[k] + " " + tokens[k + 1] + "\t" + tokens[k + 2] + "\n";
    stl += "  endloop\n endfacet\n";
  }
  stl += "endsolid numbers\n";
  vy_RecordingTarget facets;
  vy_STLParser parser;
  parser.setParserData(&facets);
  // Merge is off, so equal positions are not folded together, and each vertex line keeps its own
  // position in reading order.
  ASSERT_TRUE(parser.read(writeFile("numbers.stl", stl), false))
      << vy_STLParser::failureName(parser.getFailure()) << " at " << parser.getFailurePlace();
  // Three coordinates per position, so position i pairs with tokens 3i, 3i+1 and 3i+2.
  ASSERT_EQ(facets.positions.size() * 3, tokens.size());
  for (std::size_t i = 0; i < facets.positions.size(); ++i) {
    const vy_Vector &p = facets.positions[i];
    const double read[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; ++k) {
      const std::string &token = tokens[3 * i + static_cast<std::size_t>(k)];
      // The expected value is strtod of the very same token, compared bit for bit, so even a
      // last-bit rounding difference or a lost sign of zero fails.
      EXPECT_TRUE(sameBits(read[k], std::strtod(token.c_str(), nullptr)))
          << token << " read as " << read[k];
    }
  }
}

// Unmerged, every vertex line gets its own position (2 triangles × 3 = 6), numbered in file order.
// Merged, the two corners on the shared side collapse, leaving 4.
TEST(vy_STLParser, TwoTrianglesShareCornersOnlyWhenMerged) {
  const std::string path = writeFile("two.stl", textSTL(twoTriangles()));
  vy_IndexFaceSet plain;
  ASSERT_TRUE(plain.readSTLFile(path, false, 0.0));
  EXPECT_EQ(plain.getPosSize(), 6);
  EXPECT_EQ(plain.getFaceSize(), 2);
  EXPECT_EQ(plain.getFaceData(0), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(plain.getFaceData(1), (std::vector<int>{3, 4, 5}));

  vy_IndexFaceSet merged;
  ASSERT_TRUE(merged.readSTLFile(path, true, 0.0));
  EXPECT_EQ(merged.getPosSize(), 4);
  // Numbered by first appearance; the shared side keeps one vertex each.
  EXPECT_EQ(merged.getFaceData(0), (std::vector<int>{0, 1, 2}));
  // The second triangle is (1,0,0), (1,1,0), (0,1,0). (1,0,0) is already 1, (1,1,0) is new and
  // becomes 3, and (0,1,0) is already 2, giving {1, 3, 2}.
  EXPECT_EQ(merged.getFaceData(1), (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(facePolygons(merged), twoTriangles());
  // (1,0,0) − (0,0,0) crossed with (0,1,0) − (0,0,0) is (0,0,1); the next test shows the normal
  // written in the file is not what is read.
  EXPECT_EQ(merged.getFaceNormal(0), vy_Vector(0, 0, 1));
}

// The corners are written with %.17g, so the offsets survive into the file. A shift of about 1e-12
// is expected to merge and 1e-9 not, which bounds the tolerance between them.
TEST(vy_STLParser, MergesOnlyWithinTheVectorTolerance) {
  const vy_Vector a(0.5, 0.25, 1.0);
  const std::vector<Polygon> polygons = {
      {a, vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)},
      {a + vy_Vector(4e-13, -4e-13, 9e-13), vy_Vector(2, 0, 0), vy_Vector(0, 2, 0)},
      {a + vy_Vector(1e-9, 0, 0), vy_Vector(3, 0, 0), vy_Vector(0, 3, 0)}};
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(writeFile("near.stl", textSTL(polygons)), true, 0.0));
  EXPECT_EQ(set.getFaceData(0, 0), set.getFaceData(1, 0));
  EXPECT_NE(set.getFaceData(0, 0), set.getFaceData(2, 0));
  // There are 3 corners, then +2 (a is shared), then +3 (a + 1e-9 is new), which makes 8.
  EXPECT_EQ(set.getPosSize(), 8);
}

TEST(vy_STLParser, HeaderIsMatchedInAnyCaseAndNormalsAreIgnored) {
  // Every facet is written with normal (7,7,7), and the first five characters "solid" are then
  // overwritten with "SOLID".
  std::string text = textSTL(twoTriangles(), "Part", vy_Vector(7, 7, 7));
  text.replace(0, 5, "SOLID");
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.readSTLFile(writeFile("upper.stl", text), false, 0.0));
  EXPECT_EQ(set.getFaceNormal(0), vy_Vector(0, 0, 1));
}

TEST(vy_STLParser, ReadsWhatOtherWritersProduce) {
  // Capitals, CR LF line breaks, blank lines, commas, plus signs, no
  // indentation and no line break after the last line.
  const std::string text =
      "solid x\r\n\r\nFACET NORMAL 0 0 1\r\nOUTER LOOP\r\nVERTEX 0,0,0\r\n"
      "vertex +1.0E+00 0 0\r\nvertex 0 1e0 -0\r\nENDLOOP\r\nENDFACET\r\nendsolid";
  vy_IndexFaceSet set;
  // readInto rather than readSTLFile, so the detected form can be checked too.
  const ReadResult r = readInto(&set, writeFile("other.stl", text), false);
  ASSERT_TRUE(r.ok) << r.reason();
  EXPECT_EQ(r.form, vy_STLParser::Form::Text);
  EXPECT_EQ(facePolygons(set), (std::vector<Polygon>{{vy_Vector(0, 0, 0), vy_Vector(1, 0, 0),
                                                       vy_Vector(0, 1, 0)}}));
}

TEST(vy_STLParser, BinaryGivesTheSameFaceSetAsText) {
  const std::vector<Polygon> cube = cubeTriangles();
  // Both merge modes must agree between the text and binary forms.
  for (bool merge : {false, true}) {
    vy_IndexFaceSet fromText, fromBinary;
    // Cube coordinates are 0 and 1, exact as both float and double, which is why the byte
    // comparisons below can demand equality.
    ASSERT_TRUE(fromText.readSTLFile(writeFile("cube.stl", textSTL(cube)), merge, 0.0));
    const ReadResult r = readInto(&fromBinary, writeFile("cube_b.stl", binarySTL(cube, "cube")),
                                  merge);
    ASSERT_TRUE(r.ok) << r.reason();
    EXPECT_EQ(r.form, vy_STLParser::Form::Binary);
    EXPECT_EQ(fromBinary.getFaceIndices(), fromText.getFaceIndices());
    EXPECT_EQ(fromBinary.getEdges(), fromText.getEdges());
    // The file's floats give the positions and normals the text gives.
    for (auto array : {&vy_IndexFaceSet::getPositions, &vy_IndexFaceSet::getFaceNormals,
                       &vy_IndexFaceSet::getVertexNormals}) {
      // Each entry is a pointer to a member getter, applied to both sets; memcmp then compares the
      // vy_FVector arrays byte for byte.
      const std::vector<vy_FVector> &a = (fromBinary.*array)(), &b = (fromText.*array)();
      ASSERT_EQ(a.size(), b.size());
      EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(vy_FVector)), 0);
    }
    EXPECT_EQ(facePolygons(fromBinary), cube);
    // Unmerged there are 12 triangles × 3 = 36 positions; merged, the cube's 8 corners remain.
    EXPECT_EQ(fromBinary.getPosSize(), merge ? 8 : 36);
  }
}

// The header begins with "solid" like a text file. The file is 84 + 12 × 50 = 684 bytes, matching
// its declared count of 12 records of 50 bytes each.
TEST(vy_STLParser, BinaryWhoseHeaderSaysSolidIsToldByItsSize) {
  vy_IndexFaceSet set;
  const ReadResult r = readInto(
      &set, writeFile("solid_header.stl", binarySTL(cubeTriangles(), "solid cube\nfacet")), true);
  ASSERT_TRUE(r.ok) << r.reason();
  EXPECT_EQ(r.form, vy_STLParser::Form::Binary);
  EXPECT_EQ(set.getFaceSize(), 12);
}

// A text solid with no facets, and a binary file of only its 84-byte header and a count of zero,
// both succeed with zero faces.
TEST(vy_STLParser, EmptySolidReadsAsAnEmptyFaceSet) {
  vy_IndexFaceSet set;
  EXPECT_TRUE(set.readSTLFile(writeFile("empty.stl", "solid nothing\nendsolid nothing\n"), true,
                              0.0));
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_TRUE(set.readSTLFile(writeFile("empty_b.stl", binarySTL({}, "nothing")), true, 0.0));
  EXPECT_EQ(set.getFaceSize(), 0);
}

// Each malformed file is refused for its own reason, and the face set stays
// empty.
TEST(vy_STLParser, MalformedFilesAreRefusedWithTheirReason) {
  const std::string open = "solid x\nfacet normal 0 0 1\nouter loop\n";
  const std::string corners = "vertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n";
  const std::string close = "endloop\nendfacet\nendsolid x\n";
  const std::vector<Polygon> one = {twoTriangles()[0]};
  std::string nanBinary = binarySTL(one, "nan");
  std::string nanBits;
  appendFloat(&nanBits, std::numeric_limits<float>::quiet_NaN());
  // The 80-byte header and 4-byte count put the first record at 84; skipping its 12-byte normal
  // and 4-byte x lands on y.
  nanBinary.replace(84 + 12 + 4, 4, nanBits);  // y of the first corner
  struct Case {
    const char *name;
    std::string bytes;
    Failure failure;
    std::size_t place;  // text line, or byte of a binary file
  };
  // Failures found at end of input ("empty file", "ends inside a facet", "no endsolid") report
  // place 0. Binary count failures point at byte 80, where the count is stored.
  const std::vector<Case> cases = {
      {"first line is a facet", "facet normal 0 0 1\n" + corners + close, Failure::BadHeader, 1},
      {"empty file", "", Failure::BadHeader, 0},
      {"zero byte in the text", "solid x\n" + std::string(1, '\0') + "\nendsolid\n",
       Failure::NotText, 0},
      {"two corners", open + "vertex 0 0 0\nvertex 1 0 0\n" + close, Failure::TooFewCorners, 6},
      {"five corners", open + corners + "vertex 1 1 0\nvertex 2 2 0\n" + close,
       Failure::TooManyCorners, 8},
      {"nan coordinate", open + "vertex 0 nan 0\nvertex 1 0 0\nvertex 0 1 0\n" + close,
       Failure::NotFinite, 4},
      {"infinite coordinate", open + "vertex 0 0 1\nvertex 1 0 -inf\nvertex 0 1 0\n" + close,
       Failure::NotFinite, 5},
      {"overflowing coordinate", open + "vertex 0 0 1e999\nvertex 1 0 0\nvertex 0 1 0\n" + close,
       Failure::NotFinite, 4},
      {"word for a coordinate", open + "vertex 0 zero 0\nvertex 1 0 0\nvertex 0 1 0\n" + close,
       Failure::BadCoordinate, 4},
      {"two coordinates", open + corners + "endloop\nendfacet\n" + "outer loop\nvertex 0 0\n",
       Failure::BadCoordinate, 10},
      {"outer inside a facet", open + "outer loop\n" + corners + close, Failure::FacetInFacet, 4},
      {"keyword behind a corner's numbers", open + "VERTEX 0 0 0 Outer\n" + corners + close,
       Failure::FacetInFacet, 4},
      {"endloop behind a corner's numbers", open + "vertex 0,0,0 endloop\n" + corners + close,
       Failure::TooFewCorners, 4},
      {"endloop outside a facet", "solid x\nendloop\nendsolid\n", Failure::EndLoopOutside, 2},
      {"ends inside a facet", open + "vertex 0 0 0\nvertex 1 0 0\n", Failure::CutOffInFacet, 0},
      {"no endsolid", open + corners + "endloop\nendfacet\n", Failure::NoEndSolid, 0},
      {"binary count beyond numbering", binarySTL(one, "big", 0xFFFFFFFFll),
       Failure::BinaryCountTooLarge, 80},
      {"binary records missing", binarySTL(one, "short", 2), Failure::BinarySizeMismatch, 80},
      {"binary record too many", binarySTL(twoTriangles(), "long", 1),
       Failure::BinarySizeMismatch, 80},
      {"binary nan coordinate", nanBinary, Failure::NotFinite, 84},
  };
  // Each case reads into a fresh set with merging on, and the set must end with no faces and no
  // positions.
  for (const Case &c : cases) {
    vy_IndexFaceSet set;
    const ReadResult r = readInto(&set, writeFile("bad.stl", c.bytes), true);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.reason(), vy_STLParser::failureName(c.failure)) << c.name;
    EXPECT_EQ(r.place, c.place) << c.name;
    EXPECT_EQ(set.getFaceSize(), 0) << c.name;
    EXPECT_EQ(set.getPosSize(), 0) << c.name;
  }
}

// Triangles and quadrilaterals mixed go to a face set as triangles, each
// quadrilateral cut along its shorter diagonal; the read counts the facets.
TEST(vy_STLParser, MixedFacetsFitAFaceSet) {
  // The kite's diagonals are 0–2 (length 4) and 1–3 (length 2). Cutting along 1–3 gives {0,1,3}
  // and {1,2,3}, the expected first two faces.
  const Polygon kite = {vy_Vector(0, 0, 0), vy_Vector(2, -1, 0), vy_Vector(4, 0, 0), vy_Vector(2, 1, 0)};
  // The triangle shares (0,0,0) and (2,1,0) with the kite, so with merging those positions are
  // reused.
  const Polygon triangle = {vy_Vector(0, 0, 0), vy_Vector(2, 1, 0), vy_Vector(0, 5, 0)};
  vy_IndexFaceSet set;
  vy_STLParser parser;
  parser.setParserData(&set);
  parser.setMaxCorners(4);
  ASSERT_TRUE(parser.read(writeFile("mixed.stl", textSTL({kite, triangle})), true))
      << parser.describeFailure();
  // The count is 2 facets as read, not the 3 triangles stored.
  EXPECT_EQ(parser.getFaceCount(), 2u);
  EXPECT_EQ(facePolygons(set), (std::vector<Polygon>{{kite[0], kite[1], kite[3]},
                                                      {kite[1], kite[2], kite[3]},
                                                      triangle}));
}

// Lines are read whole, however long.
TEST(vy_STLParser, LongLinesAreReadWhole) {
  // The name line is over 100000 bytes, and the first vertex line puts 70000 spaces before its
  // numbers.
  const std::string text = "solid " + std::string(100000, 'x') + "\nfacet normal 0 0 1\n" +
                           "outer loop\nvertex " + std::string(70000, ' ') +
                           "0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n";
  vy_IndexFaceSet set;
  const ReadResult r = readInto(&set, writeFile("long.stl", text), false);
  ASSERT_TRUE(r.ok) << r.reason();
  EXPECT_EQ(set.getFaceSize(), 1);
}

TEST(vy_STLParser, MissingFileOrTargetIsRefused) {
  vy_STLParser parser;
  // No target was set, so the read fails with NoTarget even though the file is well formed.
  EXPECT_FALSE(parser.read(writeFile("fine.stl", textSTL(twoTriangles())), false));
  EXPECT_EQ(parser.getFailure(), vy_STLParser::Failure::NoTarget);
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  // The scratch path is never written, so opening it fails.
  EXPECT_FALSE(parser.read(vy_ScratchPath("no_such_file.stl"), false));
  EXPECT_EQ(parser.getFailure(), vy_STLParser::Failure::CannotOpen);
}

// No cut of a file is taken for the whole: every shorter prefix of a text
// and of a binary file is refused.
TEST(vy_STLParser, EveryTruncationIsRefused) {
  // Two cube triangles, written once as text and once as binary.
  const std::vector<Polygon> cube = cubeTriangles();
  const std::string text = textSTL({cube[0], cube[1]}, "cut");
  const std::string binary = binarySTL({cube[0], cube[1]}, "cut");
  for (const std::string *whole : {&text, &binary}) {
    // A text file cut inside its final name still holds every facet.
    const std::size_t complete =
        whole == &text ? text.rfind("endsolid") + std::string("endsolid").size() : whole->size();
    // Starting at length 0 includes the empty file. Every prefix must fail and leave the set
    // without faces.
    for (std::size_t length = 0; length < complete; ++length) {
      vy_IndexFaceSet set;
      const ReadResult r = readInto(&set, writeFile("cut.stl", whole->substr(0, length)), false);
      ASSERT_FALSE(r.ok) << length << " of " << whole->size();
      EXPECT_EQ(set.getFaceSize(), 0);
    }
  }
}

// A successful merged read (4 vertices, 2 faces) followed by a failing one must leave both
// counters at zero.
TEST(vy_STLParser, FailedReadEmptiesWhatItFilled) {
  vy_STLParser parser;
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  ASSERT_TRUE(parser.read(writeFile("good.stl", textSTL(twoTriangles())), true));
  EXPECT_EQ(parser.getVertexCount(), 4u);
  EXPECT_EQ(parser.getFaceCount(), 2u);
  EXPECT_EQ(parser.getFailure(), vy_STLParser::Failure::None);
  // "outer" appears with no facet line before it, so the second read fails.
  EXPECT_FALSE(parser.read(writeFile("bad.stl", "solid\nouter\n"), true));
  EXPECT_EQ(parser.getVertexCount(), 0u);
  EXPECT_EQ(parser.getFaceCount(), 0u);
}

}  // namespace
