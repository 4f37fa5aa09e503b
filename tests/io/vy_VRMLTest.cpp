// Writing face sets as VRML 2.0 worlds, still and animated, and reading the
// indexed face sets and materials of VRML 2.0 files.
#include <gtest/gtest.h>
#include <toolkit/io/vy_VRMLOut.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Material.h>

#include <cmath>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;
using vy_stl_test::readFile;
using vy_stl_test::writeFile;

namespace {

// The first three corners are (0,0,0), (1,0,0) and (1,1,0), as the point lists in the expected
// files below show.
const std::vector<vy_Vector> &kSquare = unitSquare();

// Every written world opens with this text: the header, then a Transform whose children list
// starts with a light and navigation info. Each expected file adds its shapes and closes the list
// and the Transform with "\t]\n}\n".
const char kWorldHead[] =
    "#VRML V2.0 utf8\n\nTransform {\n\tchildren [\n"
    "\t\tDirectionalLight {\n\t\t\tambientIntensity 1.0\n\t\t\tdirection -1.0 -1.0 1.0\n\t\t}\n\n"
    "\t\tNavigationInfo {\n\t\t\tspeed 5.0\n\t\t\ttype \"EXAMINE\"\n\t\t}\n\n";

// The triangle's geometry, ending with the brace that closes its Shape. The Coordinate is named C
// so that an animated world can route new points to C.point; each face ends in -1.
const char kTriangleGeometry[] =
    "\t\t\tgeometry IndexedFaceSet {\n\t\t\t\tcoord DEF C Coordinate {\n\t\t\t\t\tpoint [\n"
    "\t\t\t\t\t\t0.0 0.0 0.0,\n\t\t\t\t\t\t1.0 0.0 0.0,\n\t\t\t\t\t\t1.0 1.0 0.0\n"
    "\t\t\t\t\t]\n\t\t\t\t}\n"
    "\t\t\t\tcoordIndex [\n\t\t\t\t\t\t0, 1, 2, -1\n\t\t\t\t]\n"
    "\t\t\t\tcolorPerVertex TRUE\n\t\t\t\tconvex TRUE\n\t\t\t}\n\t\t}\n";

// Each component differs, so a field written in the wrong place shows. Shininess 64 is written as
// 64 / 128 = 0.5 on VRML's 0 to 1 scale.
vy_Material sampleMaterial() {
  vy_Material m;
  m.setAmbient(0.3, 0.3, 0.3);
  m.setDiffuse(0.5, 0.25, 1.0);
  m.setSpecular(0.1, 0.2, 0.3);
  m.setEmission(0.0, 0.0, 0.75);
  m.setShininess(64);
  return m;
}

// Without a material no appearance is written: the file is the head, one Shape, and the closing of
// the children list and the Transform.
TEST(vy_VRMLOut, StillWorldWithoutMaterial) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, {kSquare[0], kSquare[1], kSquare[2]}, {{0, 1, 2}});
  const std::string path = vy_ScratchPath("still.wrl");
  ASSERT_TRUE(set.writeVRMLFile(path, nullptr, false));
  EXPECT_EQ(readFile(path), std::string(kWorldHead) + "\t\tShape {\n" + kTriangleGeometry + "\t]\n}\n");
}

// Only the appearance block is checked. The ambient 0.3 comes out as 0.30000001192092896, which is
// the float nearest 0.3 printed as a double.
TEST(vy_VRMLOut, MaterialGivesAnAppearance) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, {kSquare[0], kSquare[1], kSquare[2]}, {{0, 1, 2}});
  const std::string path = vy_ScratchPath("material.wrl");
  const vy_Material material = sampleMaterial();
  ASSERT_TRUE(set.writeVRMLFile(path, &material, false));
  const std::string text = readFile(path);
  EXPECT_NE(text.find("\t\t\tappearance Appearance {\n\t\t\t\tmaterial Material {\n"
                      "\t\t\t\t\tambientIntensity\t0.30000001192092896\n"
                      "\t\t\t\t\tdiffuseColor\t0.5 0.25 1.0\n"
                      "\t\t\t\t\tspecularColor\t0.1 0.2 0.3\n"
                      "\t\t\t\t\temissiveColor\t0.0 0.0 0.75\n"
                      "\t\t\t\t\tshininess\t0.5\n\t\t\t\t}\n\t\t\t}\n"),
            std::string::npos)
      << text;
}

// Two key times and six positions give three points for each key; the second key doubles every
// corner. The interpolator is written before the Shape, the looping time sensor after it, and the
// routes after the Transform closes, so the sensor drives the interpolator and the interpolator
// drives C.point.
TEST(vy_VRMLOut, AnimatedWorldLoopsThroughTheKeyPositions) {
  vy_IndexFaceSet set;
  makeFaceSet(&set, {kSquare[0], kSquare[1], kSquare[2]}, {{0, 1, 2}});
  const std::vector<double> times = {0, 1};
  std::vector<vy_Vector> positions = {kSquare[0], kSquare[1], kSquare[2]};
  // Second key: each corner scaled by 2, so (1,1,0) becomes (2,2,0).
  for (int i = 0; i < 3; ++i) positions.push_back(kSquare[static_cast<std::size_t>(i)] * 2.0);
  const std::string path = vy_ScratchPath("animated.wrl");
  ASSERT_TRUE(set.writeVRMLFile(path, &times, &positions, nullptr, false));
  EXPECT_EQ(readFile(path),
            std::string(kWorldHead) +
                "\t\tDEF CI CoordinateInterpolator {\n\t\t\tkey [\n\t\t\t\t0.0,\n\t\t\t\t1.0\n\t\t\t]\n"
                "\t\t\tkeyValue [\n\t\t\t\t0.0 0.0 0.0,\n\t\t\t\t1.0 0.0 0.0,\n\t\t\t\t1.0 1.0 0.0,\n"
                "\t\t\t\t0.0 0.0 0.0,\n\t\t\t\t2.0 0.0 0.0,\n\t\t\t\t2.0 2.0 0.0\n\t\t\t]\n\t\t}\n"
                "\t\tShape {\n" + kTriangleGeometry +
                "\t\tDEF TS TimeSensor {\n\t\t\tcycleInterval 5.0\n\t\t\tloop TRUE\n\t\t}\n"
                "\t]\n}\n"
                "ROUTE CI.value_changed TO C.point\nROUTE TS.fraction_changed TO CI.set_fraction\n");
  // Key positions that do not give every point for every key are refused;
  // without either list the world is still.
  positions.pop_back();
  // Five positions for two keys of three points cannot be split evenly by key, so the writer
  // refuses.
  EXPECT_FALSE(set.writeVRMLFile(path, &times, &positions, nullptr, false));
  // With no key positions the key times alone are not enough for an animation: the output matches
  // the still world.
  ASSERT_TRUE(set.writeVRMLFile(path, &times, nullptr, nullptr, false));
  EXPECT_EQ(readFile(path), std::string(kWorldHead) + "\t\tShape {\n" + kTriangleGeometry + "\t]\n}\n");
}

// A null face set, a device whose writes fail, and a NaN among the key times each make writing
// fail.
TEST(vy_VRMLOut, RefusesWithoutSourceOnAFullDiskAndForNonFiniteNumbers) {
  EXPECT_FALSE(vy_VRMLOut(static_cast<const vy_IndexFaceSet *>(nullptr)).write(vy_ScratchPath("x.wrl"), nullptr));
  vy_IndexFaceSet set;
  ASSERT_TRUE(set.makeBlock(1, 2, 3));
  EXPECT_FALSE(set.writeVRMLFile("/dev/full", nullptr, false));
  const std::vector<double> times = {0, std::nan("")};
  std::vector<vy_Vector> positions(16, vy_Vector(0, 0, 0));
  EXPECT_FALSE(set.writeVRMLFile(vy_ScratchPath("nan.wrl"), &times, &positions, nullptr, false));
}

// Positions come back with every bit, faces in their order, the material
// as one palette entry that the faces use.
TEST(vy_VRMLRoundTrip, PositionsFacesAndMaterialComeBack) {
  // Two face layouts over the same four positions: two triangles, then one quadrilateral.
  // Positions are compared with EXPECT_EQ, so the writer must print enough digits for every bit to
  // return.
  for (const auto &faces : {std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}},
                            std::vector<std::vector<int>>{{0, 1, 2, 3}}}) {
    vy_IndexFaceSet written;
    makeFaceSet(&written, awkwardPositions(), faces);
    const vy_Material material = sampleMaterial();
    const std::string path = vy_ScratchPath("round.wrl");
    ASSERT_TRUE(written.writeVRMLFile(path, &material, false));
    vy_IndexFaceSet read;
    vy_VRMLParser parser;
    parser.setParserData(&read);
    // The second argument true asks for a material palette, as in the MaterialsStayWithTheirShapes
    // test, and false as the third asks for no merging.
    ASSERT_TRUE(parser.read(path, true, false)) << vy_VRMLParser::failureName(parser.getFailure());
    EXPECT_EQ(storedPositions(read), storedPositions(written));
    EXPECT_EQ(faceIndices(read), faceIndices(written));
    ASSERT_EQ(read.getPaletteSize(), 1);
    // The whole material must compare equal, so shininess has to return to 64 after being written
    // as 0.5.
    EXPECT_EQ(read.getMaterial(0), material);
    EXPECT_EQ(read.getMaterialMode(), VY_MATERIAL_PALETTE);
    for (int f = 0; f < read.getFaceSize(); ++f) EXPECT_EQ(read.getElemMaterialID(f), 0);
  }
}

// Prepends the VRML 2.0 header line to the given nodes.
std::string world(const std::string &shapes) { return "#VRML V2.0 utf8\n" + shapes; }

// A shape in the layout of other programs: values over several lines, one
// point a line without commas, comments, a last face without -1.
TEST(vy_VRMLParser, ReadsOtherLayouts) {
  // The material lists shininess before diffuseColor, and the diffuse value starts on the next
  // line. "+1e+0" must read as 1, and the last face "2 3 0" has no -1 but is still kept.
  const std::string text = world(
      "# a comment with Shape { in it\n"
      "DEF S Shape { # the shape\n"
      "  appearance Appearance { material Material { shininess 0.8\n"
      "    diffuseColor\n      1 0.5 0 } }\n"
      "  geometry IndexedFaceSet {\n"
      "    coord Coordinate { point [ 0 0 0\n 1 0 0\n 1 1 0\n 0 1 +1e+0 ] }\n"
      "    coordIndex [ 0, 1, 2, -1, 2 3 0 ]\n"
      "  }\n"
      "}\n");
  vy_IndexFaceSet set;
  // With false as the second argument the material still lands in a palette of one, but the
  // material mode stays VY_MATERIAL_OWN.
  ASSERT_TRUE(set.readVRMLFile(writeFile("layout.wrl", text), false, false));
  EXPECT_EQ(faceIndices(set), (std::vector<std::vector<int>>{{0, 1, 2}, {2, 3, 0}}));
  EXPECT_EQ(set.getPosVec(3), vy_Vector(0, 1, 1));
  ASSERT_EQ(set.getPaletteSize(), 1);
  const vy_Material &m = set.getMaterial(0);
  // VRML's shininess 0.8 on the 0 to 1 scale becomes 0.8 * 128 = 102.4.
  EXPECT_FLOAT_EQ(m.getShininess(), 0.8f * 128);
  EXPECT_FLOAT_EQ(m.getDiffuse().getG(), 0.5f);
  EXPECT_FLOAT_EQ(m.getSpecular().getR(), 0.2f) << "a missing field takes VRML's default";
  EXPECT_EQ(set.getMaterialMode(), VY_MATERIAL_OWN) << "material mode off";
}

// A "#" inside a string (an escaped quote too) starts no comment: the rest
// of its line still counts.
TEST(vy_VRMLParser, HashInAStringIsNoComment) {
  // The escaped quote keeps the string open, so neither "#" inside it starts a comment. The "#"
  // after the closing braces is a real comment, so its "} } }" closes nothing. The last face has
  // no -1 and is kept.
  const std::string text = world(
      "Shape { appearance Appearance { texture ImageTexture { url \"a#b\\\"#c\" }"
      " material Material { shininess 0.5 } } # } } }\n"
      " geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
      " coordIndex [ 0 1 2 ] } }\n");
  vy_IndexFaceSet set;
  vy_VRMLParser parser;
  parser.setParserData(&set);
  ASSERT_TRUE(parser.read(writeFile("string.wrl", text), true, false))
      << vy_VRMLParser::failureName(parser.getFailure());
  ASSERT_EQ(set.getPaletteSize(), 1);
  // Shininess 0.5 read from the file is scaled to 0.5 * 128 = 64.
  EXPECT_FLOAT_EQ(set.getMaterial(0).getShininess(), 64);
  EXPECT_EQ(set.getFaceSize(), 1);
}

// Each shape's material belongs to its own faces only: a shape without one
// does not take the next shape's.
TEST(vy_VRMLParser, MaterialsStayWithTheirShapes) {
  const std::string plain =
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
      " coordIndex [ 0 1 2 -1 ] } }\n";
  const std::string red =
      "Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
      " geometry IndexedFaceSet { coord Coordinate { point [ 1 0 0, 1 1 0, 0 1 0 ] }\n"
      " coordIndex [ 0 1 2 -1 ] } }\n";
  vy_IndexFaceSet set;
  // Plain, red, plain: only the middle face uses the palette entry, and the faces without a
  // material get -1.
  ASSERT_TRUE(set.readVRMLFile(writeFile("materials.wrl", world(plain + red + plain)), true, false));
  ASSERT_EQ(set.getPaletteSize(), 1);
  EXPECT_EQ(set.getElemMaterialIDs(), (std::vector<int>{-1, 0, -1}));
  EXPECT_EQ(set.getMaterialMode(), VY_MATERIAL_PALETTE);
  EXPECT_FLOAT_EQ(set.getMaterial(0).getDiffuse().getR(), 1.0f);
}

// Both triangles hold (1,0,0) and (0,1,0). Without merging each shape keeps its own three points,
// 6 in all; with merging the shared two are joined, giving 4.
TEST(vy_VRMLParser, MergingJoinsCornersSharedBetweenShapes) {
  const std::string shape =
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
      " coordIndex [ 0 1 2 -1 ] } }\n";
  const std::string other =
      "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 1 0 0, 1 1 0, 0 1 0 ] }\n"
      " coordIndex [ 0 1 2 -1 ] } }\n";
  const std::string path = writeFile("two.wrl", world(shape + other));
  for (bool merge : {false, true}) {
    vy_IndexFaceSet set;
    ASSERT_TRUE(set.readVRMLFile(path, true, merge));
    EXPECT_EQ(set.getPosSize(), merge ? 4 : 6);
    EXPECT_EQ(set.getFaceSize(), 2);
    EXPECT_EQ(set.getPaletteSize(), 0);
    EXPECT_EQ(set.getElemMaterialID(1), -1);
    // Even with palettes asked for, a file with no material leaves the mode at VY_MATERIAL_OWN.
    EXPECT_EQ(set.getMaterialMode(), VY_MATERIAL_OWN) << "no material in the file";
  }
}

TEST(vy_VRMLParser, RefusesMalformedFilesWithTheReason) {
  using F = vy_VRMLParser::Failure;
  const auto shape = [](const std::string &points, const std::string &indices) {
    return world("Shape {\n geometry IndexedFaceSet {\n coord Coordinate { point [ " + points +
                 " ] }\n coordIndex [ " + indices + " ]\n }\n}\n");
  };
  const std::string points = "0 0 0, 1 0 0, 0 1 0";
  struct Case {
    const char *name;
    std::string text;
    F failure;
    std::size_t line;
  };
  const Case cases[] = {
      {"version 1.0", "#VRML V1.0 ascii\n", F::BadHeader, 1},
      {"blank before the header", " #VRML V2.0 utf8\n", F::BadHeader, 1},
      {"empty file", "", F::BadHeader, 1},
      {"unclosed shape", world("Shape { geometry IndexedFaceSet {\n"), F::UnclosedShape, 2},
      {"shape without braces", world("Shape\n"), F::UnclosedShape, 2},
      {"coordinates without points",
       world("Shape { geometry IndexedFaceSet { coord Coordinate { }\n coordIndex [ 0 1 2 -1 ] } }\n"),
       F::IndexOutOfRange, 3},
      {"unclosed point list", world("Shape { coord Coordinate { point [ 0 0 0 } }\n"), F::UnclosedList, 2},
      {"point that is no number", shape("0 0 0, 1 x 0, 0 1 0", "0 1 2 -1"), F::BadCoordinate, 4},
      {"point short of three", shape("0 0 0, 1 0 0, 0 1", "0 1 2 -1"), F::BadCoordinate, 4},
      {"index that is no number", shape(points, "0 1 a -1"), F::BadIndex, 5},
      {"index below -1", shape(points, "0 1 -2 -1"), F::BadIndex, 5},
      {"index past the points", shape(points, "0 1 3 -1"), F::IndexOutOfRange, 5},
      {"face of two corners", shape(points, "0 1 -1"), F::TooFewCorners, 5},
      {"material out of range", world("Shape { appearance Appearance { material Material {\n"
                                      " diffuseColor 2 0 0 } } }\n"), F::BadMaterial, 3},
      {"material value missing", world("Shape { appearance Appearance { material Material {\n"
                                       " shininess } } }\n"), F::BadMaterial, 3},
      {"zero byte", std::string("#VRML V2.0 utf8\n\0", 17), F::NotText, 0},
  };
  for (const Case &c : cases) {
    vy_IndexFaceSet set;
    vy_VRMLParser parser;
    parser.setParserData(&set);
    EXPECT_FALSE(parser.read(writeFile("bad.wrl", c.text), true, false)) << c.name;
    EXPECT_EQ(parser.getFailure(), c.failure)
        << c.name << ": " << vy_VRMLParser::failureName(parser.getFailure());
    EXPECT_EQ(parser.getFailurePlace(), c.line) << c.name;
    // A refused file leaves no faces in the set.
    EXPECT_EQ(set.getFaceSize(), 0) << c.name;
  }
  // With no set given through setParserData, the read fails as NoTarget.
  vy_VRMLParser parser;
  EXPECT_FALSE(parser.read(vy_ScratchPath("x.wrl"), true, false));
  EXPECT_EQ(parser.getFailure(), F::NoTarget);
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  // Once a set is given, a path with no file fails as CannotOpen.
  EXPECT_FALSE(parser.read(vy_ScratchPath("missing.wrl"), true, false));
  EXPECT_EQ(parser.getFailure(), F::CannotOpen);
}

}  // namespace
