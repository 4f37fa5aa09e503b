// The VRML reader on scenes as modelling tools write them: transforms,
// shared nodes, grouping nodes, what it skips and names, and what it
// refuses.
#include <gtest/gtest.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;

namespace {

using Failure = vy_ParserBase::Failure;

std::string world(const std::string &nodes) { return "#VRML V2.0 utf8\n" + nodes; }

// One triangle in the z = 0 plane, (0,0,0) (1,0,0) (0,1,0).
const char kTriangle[] =
    "Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
    " coordIndex [ 0 1 2 -1 ] } }\n";

struct Read {
  vy_IndexFaceSet set;
  vy_VRMLParser parser;
  bool ok = false;

  explicit Read(const std::string &text, bool merge = false) {
    parser.setParserData(&set);
    ok = parser.readBytes(text, true, merge);
  }
  vy_Vector corner(int face, int k) const { return set.getPosVec(set.getFaceData(face, k)); }
};

void expectNear(const vy_Vector &got, const vy_Vector &want, const char *what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// Each transform field moves the points as VRML says: p' = T C R SR S -SR
// -C p, whatever order the fields come in (children first here).
TEST(vy_VRMLScene, TransformFieldsPlaceThePoints) {
  struct Case {
    const char *fields;
    vy_Vector corner1;  // where (1, 0, 0) goes
    vy_Vector corner2;  // where (0, 1, 0) goes
  };
  const Case cases[] = {
      {"translation 1 2 3", vy_Vector(2, 2, 3), vy_Vector(1, 3, 3)},
      {"rotation 0 0 1 1.5707963267948966", vy_Vector(0, 1, 0), vy_Vector(-1, 0, 0)},
      {"scale 2 3 4", vy_Vector(2, 0, 0), vy_Vector(0, 3, 0)},
      // A turn about (1, 1, 0) of half a circle swaps x and y.
      {"rotation 1 1 0 3.141592653589793", vy_Vector(0, 1, 0), vy_Vector(1, 0, 0)},
      // Scaling x by 2 along axes turned a quarter about z scales y instead.
      {"scale 2 1 1 scaleOrientation 0 0 1 1.5707963267948966", vy_Vector(1, 0, 0),
       vy_Vector(0, 2, 0)},
      // A half turn about the centre (1, 0, 0).
      {"center 1 0 0 rotation 0 0 1 3.141592653589793", vy_Vector(1, 0, 0), vy_Vector(2, -1, 0)},
  };
  for (const Case &c : cases) {
    const Read r(world(std::string("Transform { children [ ") + kTriangle + " ] " + c.fields + " }\n"));
    ASSERT_TRUE(r.ok) << c.fields << ": " << r.parser.describeFailure();
    ASSERT_EQ(r.set.getFaceSize(), 1) << c.fields;
    expectNear(r.corner(0, 1), c.corner1, c.fields);
    expectNear(r.corner(0, 2), c.corner2, c.fields);
  }
  // Nested transforms compose, the inner one acting first.
  const Read nested(world(std::string("Transform { translation 10 0 0 children Transform {"
                                      " scale 2 2 2 children [ ") +
                          kTriangle + " ] } }\n"));
  ASSERT_TRUE(nested.ok) << nested.parser.describeFailure();
  expectNear(nested.corner(0, 1), vy_Vector(12, 0, 0), "nested");
}

// USE draws a node again where it stands: a shape under three transforms
// gives three triangles; a shared Coordinate serves two face sets; a shared
// Material is one palette entry.
TEST(vy_VRMLScene, UseDrawsTheNamedNodeAgain) {
  const Read shapes(world(std::string("Transform { children DEF T ") + kTriangle +
                          " }\nTransform { translation 5 0 0 children USE T }\n"
                          "Transform { translation 0 5 0 children [ USE T ] }\n"));
  ASSERT_TRUE(shapes.ok) << shapes.parser.describeFailure();
  ASSERT_EQ(shapes.set.getFaceSize(), 3);
  expectNear(shapes.corner(1, 1), vy_Vector(6, 0, 0), "second copy");
  expectNear(shapes.corner(2, 2), vy_Vector(0, 6, 0), "third copy");

  const Read coordinate(world(
      "Shape { appearance Appearance { material DEF M Material { diffuseColor 1 0 0 } }\n"
      " geometry IndexedFaceSet { coord DEF C Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] }\n"
      " coordIndex [ 0 1 2 -1 ] } }\n"
      "Shape { appearance Appearance { material USE M }\n"
      " geometry IndexedFaceSet { coord USE C coordIndex [ 0 2 3 -1 ] } }\n"));
  ASSERT_TRUE(coordinate.ok) << coordinate.parser.describeFailure();
  EXPECT_EQ(coordinate.set.getFaceSize(), 2);
  EXPECT_EQ(coordinate.set.getPaletteSize(), 1);
  EXPECT_EQ(coordinate.set.getElemMaterialIDs(), (std::vector<int>{0, 0}));
  expectNear(coordinate.corner(1, 2), vy_Vector(0, 1, 0), "shared coordinates");
}

// Group, Anchor, Collision and Billboard show their children; Switch the
// one whichChoice names (none for -1 or past the end); LOD its first level.
TEST(vy_VRMLScene, GroupingNodesShowWhatAViewerShows) {
  const std::string t = kTriangle;
  struct Case {
    std::string nodes;
    int faces;
  };
  const Case cases[] = {
      {"Group { children [ " + t + t + " ] }", 2},
      {"Anchor { url \"x.wrl\" children [ " + t + " ] }", 1},
      {"Collision { collide FALSE proxy " + t + " children [ " + t + " ] }", 1},
      {"Billboard { axisOfRotation 0 1 0 children [ " + t + " ] }", 1},
      {"Switch { whichChoice 1 choice [ " + t + " Group { children [ " + t + t + " ] } ] }", 2},
      {"Switch { choice [ " + t + " ] }", 0},
      {"Switch { whichChoice 5 choice [ " + t + " ] }", 0},
      {"LOD { range [ 10 ] level [ Group { children [ " + t + t + " ] } " + t + " ] }", 2},
  };
  for (const Case &c : cases) {
    const Read r(world(c.nodes + "\n" + t));
    ASSERT_TRUE(r.ok) << c.nodes << ": " << r.parser.describeFailure();
    EXPECT_EQ(r.set.getFaceSize(), c.faces + 1) << c.nodes;
  }
}

// What the reader does not take is skipped and named, with the line it was
// first met on; what draws nothing goes unnamed.
TEST(vy_VRMLScene, SkippedNodesAreNamed) {
  const Read r(world(
      "PROTO Wheel [ field SFFloat radius 1 ] { Shape { geometry Sphere { radius IS radius } } }\n"
      "EXTERNPROTO Far [ ] \"far.wrl#Far\"\n"
      "DirectionalLight { direction 0 0 -1 }\n"
      "Shape { geometry IndexedLineSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] }"
      " coordIndex [ 0 1 -1 ] } }\n"
      "Shape { geometry Sphere { } }\n"
      "Wheel { radius 2 }\n"
      "Shape { geometry Sphere { radius 3 } }\n"
      "Inline { url \"other.wrl\" }\n"
      "DEF TS TimeSensor { loop TRUE }\n"
      "ROUTE TS.fraction_changed TO X.set_fraction\n" +
      std::string(kTriangle)));
  ASSERT_TRUE(r.ok) << r.parser.describeFailure();
  EXPECT_EQ(r.set.getFaceSize(), 1);
  EXPECT_EQ(r.parser.describeSkipped(), "1 IndexedLineSet, 2 Sphere, 1 PROTO Wheel, 1 Inline");
  EXPECT_EQ(r.parser.getSkipped()[0].firstLine, 5u);
}

// Braces inside strings and comments are no structure; commas may stand
// anywhere.
TEST(vy_VRMLScene, StringsAndCommentsHoldNoStructure) {
  const Read r(world(
      "Shape { appearance Appearance { texture ImageTexture { url [ \"a}b.png\", \"c{d.png\" ] } }"
      " # } closes nothing\n"
      " geometry IndexedFaceSet { coord Coordinate { point [ 0,0,0, 1,0,0, 0,1,0, ] },"
      " coordIndex [ 0, 1, 2, -1, ] } }\n"
      "WorldInfo { title \"{[\" info [ \"]}\" ] }\n"));
  ASSERT_TRUE(r.ok) << r.parser.describeFailure();
  EXPECT_EQ(r.set.getFaceSize(), 1);
  EXPECT_EQ(r.set.getPosSize(), 3);
}

// The front stays the side the file shows: ccw FALSE and a mirroring
// transform each turn the corners, both together do not.
TEST(vy_VRMLScene, FacesKeepTheirFrontUnderCcwAndMirroring) {
  const auto faceSet = [](const char *ccw) {
    return std::string("Shape { geometry IndexedFaceSet { ccw ") + ccw +
           " coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] } coordIndex [ 0 1 2 -1 ] } }";
  };
  struct Case {
    std::string nodes;
    double normalZ;
  };
  const Case cases[] = {
      {faceSet("TRUE"), 1},
      {faceSet("FALSE"), -1},
      {"Transform { scale -1 1 1 children [ " + faceSet("TRUE") + " ] }", 1},
      {"Transform { scale -1 1 1 children [ " + faceSet("FALSE") + " ] }", -1},
  };
  for (const Case &c : cases) {
    Read r(world(c.nodes));
    ASSERT_TRUE(r.ok) << c.nodes << ": " << r.parser.describeFailure();
    r.set.updateFaceNormals();
    EXPECT_NEAR(r.set.getFaceNormal(0).z, c.normalZ, 1e-6) << c.nodes;
  }
}

// A face set holds faces of one corner count: a mix of triangles and
// quadrilaterals gives each quadrilateral as two triangles, cut along the
// shorter diagonal; a solid keeps the polygons. A pentagon does not fit a
// face set.
TEST(vy_VRMLScene, MixedTrianglesAndQuadrilateralsFitAFaceSet) {
  // A quadrilateral whose diagonal 1-3 is shorter than 0-2.
  const std::string text = world(
      "Shape { geometry IndexedFaceSet { coord Coordinate {"
      " point [ 0 0 0, 2 -1 0, 4 0 0, 2 1 0, 0 5 0 ] }"
      " coordIndex [ 0 1 2 3 -1 0 3 4 -1 ] } }\n");
  const Read r(text);
  ASSERT_TRUE(r.ok) << r.parser.describeFailure();
  EXPECT_EQ(r.parser.getFaceCount(), 2u);
  EXPECT_EQ(faceIndices(r.set), (std::vector<std::vector<int>>{{0, 1, 3}, {1, 2, 3}, {0, 3, 4}}));

  vy_Solid solid;
  vy_VRMLParser toSolid;
  toSolid.setParserData(&solid);
  ASSERT_TRUE(toSolid.readBytes(text, false, true)) << toSolid.describeFailure();
  EXPECT_EQ(solid.getLoopCount(), 2);

  const Read pentagon(world(
      "Shape { geometry IndexedFaceSet { coord Coordinate {"
      " point [ 0 0 0, 2 -1 0, 4 0 0, 2 1 0, 0 5 0 ] }\n coordIndex [ 0 1 2 3 4 -1 ] } }\n"));
  EXPECT_FALSE(pentagon.ok);
  EXPECT_EQ(pentagon.parser.describeFailure(),
            "TooManyCorners at line 3: a face of 5 corners; the shape takes at most 4");
}

// A last face without its -1 is kept with three corners or more, and left
// out (and named) with fewer.
TEST(vy_VRMLScene, UnfinishedLastFaceIsKeptOrLeftOut) {
  const std::string points = "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }";
  const Read kept(world("Shape { geometry IndexedFaceSet { " + points + " coordIndex [ 0 1 2 -1 2 1 0 ] } }"));
  ASSERT_TRUE(kept.ok) << kept.parser.describeFailure();
  EXPECT_EQ(kept.set.getFaceSize(), 2);
  const Read left(world("Shape { geometry IndexedFaceSet { " + points + " coordIndex [ 0 1 2 -1 2 1 ] } }"));
  ASSERT_TRUE(left.ok) << left.parser.describeFailure();
  EXPECT_EQ(left.set.getFaceSize(), 1);
  EXPECT_EQ(left.parser.describeSkipped(), "1 unfinished last face of fewer than three corners");
}

// Refused files, each with its reason, line and construct.
TEST(vy_VRMLScene, RefusesWhatCannotBeShownAsTheFileMeansIt) {
  std::string deep;
  for (int i = 0; i < vy_VRMLParser::kMaxDepth + 2; ++i) deep += "Group { children [\n";
  // Each level draws the one below twice: 2^40 triangles.
  std::string doubling = std::string("DEF L0 Group { children [ ") + kTriangle + " ] }\n";
  for (int i = 1; i <= 40; ++i)
    doubling += "DEF L" + std::to_string(i) + " Group { children [ USE L" + std::to_string(i - 1) +
                " USE L" + std::to_string(i - 1) + " ] }\n";
  struct Case {
    const char *name;
    std::string text;
    const char *failure;  // describeFailure
  };
  const Case cases[] = {
      {"use of an undefined name", world("Group {\n children [ USE Nowhere ] }\n"),
       "UnknownName at line 3: USE of the name Nowhere that no DEF gave"},
      {"use inside its own definition", world("DEF A Group {\n children [ USE A ] }\n"),
       "UnknownName at line 3: USE of the name A that no DEF gave"},
      {"translation that is no number", world("Transform {\n translation 1 x 3 }\n"),
       "BadField at line 3: the translation field"},
      {"number where a node must stand", world("Group { children [\n 1 2 3 ] }\n"),
       "BadNode at line 3: \"1\" where a node must stand"},
      {"closing brace at the top", world("Group { }\n}\n"),
       "BadNode at line 3: \"}\" where a node must stand"},
      {"nesting too deep", world(deep), "NestingTooDeep at line 259"},
      {"copies past the limit", world(doubling), "TooManyCopies at line 2: points drawn by USE past the limit"},
      {"last face of one corner is left out, a middle one not",
       world("Shape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0 ] }\n"
             " coordIndex [ 0 -1 0 1 ] } }\n"),
       "TooFewCorners at line 3"},
  };
  for (const Case &c : cases) {
    const Read r(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.parser.describeFailure(), c.failure) << c.name;
    EXPECT_EQ(r.set.getFaceSize(), 0) << c.name;
  }
}

}  // namespace
