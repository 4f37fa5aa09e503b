// The DXF reader on what CAD programs write besides 3DFACE: polyface and
// polygon meshes, blocks and their inserts, paper space, entities it skips
// and names.
#include <gtest/gtest.h>
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;

namespace {

using Failure = vy_ParserBase::Failure;

// Group pairs from "code value" items.
std::string pairs(const std::vector<std::pair<int, std::string>> &items) {
  std::string text;
  for (const auto &item : items) text += std::to_string(item.first) + "\n" + item.second + "\n";
  return text;
}

std::string point(int base, const vy_Vector &p) {
  return pairs({{base, std::to_string(p.x)}, {base + 10, std::to_string(p.y)}, {base + 20, std::to_string(p.z)}});
}

std::string face3d(const std::vector<vy_Vector> &corners) {
  std::string text = pairs({{0, "3DFACE"}, {8, "0"}});
  for (std::size_t k = 0; k < corners.size(); ++k) text += point(10 + static_cast<int>(k), corners[k]);
  return text;
}

std::string section(const char *name, const std::string &content) {
  return pairs({{0, "SECTION"}, {2, name}}) + content + pairs({{0, "ENDSEC"}});
}

std::string file(const std::string &blocks, const std::string &entities) {
  return (blocks.empty() ? "" : section("BLOCKS", blocks)) + section("ENTITIES", entities) +
         pairs({{0, "EOF"}});
}

std::string block(const char *name, const vy_Vector &base, const std::string &entities) {
  return pairs({{0, "BLOCK"}, {8, "0"}, {2, name}, {70, "0"}}) + point(10, base) + entities +
         pairs({{0, "ENDBLK"}});
}

// A triangle in the block's own coordinates.
const std::vector<vy_Vector> kTriangle = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)};

struct Read {
  vy_IndexFaceSet set;
  vy_DXFParser parser;
  bool ok = false;

  explicit Read(const std::string &text, bool merge = false) {
    parser.setParserData(&set);
    ok = parser.readBytes(text, merge);
  }
  vy_Vector corner(int face, int k) const { return set.getPosVec(set.getFaceData(face, k)); }
};

void expectNear(const vy_Vector &got, const vy_Vector &want, const std::string &what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// A polyface mesh: its points, then face records naming them from 1 (a
// negative number hides an edge, 0 leaves the fourth corner out).
TEST(vy_DXFMesh, PolyfaceMeshGivesItsFaces) {
  std::string mesh = pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "64"}, {71, "4"}, {72, "2"}});
  for (const vy_Vector &p : unitSquare())
    mesh += pairs({{0, "VERTEX"}, {8, "0"}}) + point(10, p) + pairs({{70, "192"}});
  mesh += pairs({{0, "VERTEX"}, {8, "0"}, {70, "128"}, {71, "1"}, {72, "-2"}, {73, "3"}});
  mesh += pairs({{0, "VERTEX"}, {8, "0"}, {70, "128"}, {71, "1"}, {72, "3"}, {73, "4"}, {74, "4"}});
  mesh += pairs({{0, "SEQEND"}, {8, "0"}});
  const Read r(file("", mesh));
  ASSERT_TRUE(r.ok) << r.parser.describeFailure();
  EXPECT_EQ(faceIndices(r.set), (std::vector<std::vector<int>>{{0, 1, 2}, {0, 2, 3}}));
  EXPECT_EQ(r.set.getPosSize(), 4);

  // A face record naming a point the mesh does not have is refused.
  std::string bad = mesh;
  bad.replace(bad.find("73\n4\n74\n4"), 9, "73\n9\n74\n4");
  const Read refused(file("", bad));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.parser.getFailure(), Failure::IndexOutOfRange);
  EXPECT_EQ(refused.parser.describeFailure().find("IndexOutOfRange at line "), 0u);
}

// A polygon mesh: M x N points in rows, joined in quadrilaterals; closed
// in N it joins the last column to the first.
TEST(vy_DXFMesh, PolygonMeshJoinsItsGrid) {
  const auto grid = [](int flags) {
    std::string mesh = pairs({{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, std::to_string(flags)},
                              {71, "2"}, {72, "3"}});
    for (int m = 0; m < 2; ++m)
      for (int n = 0; n < 3; ++n)
        mesh += pairs({{0, "VERTEX"}, {8, "0"}}) + point(10, vy_Vector(n, m, n == 2 ? 1 : 0)) +
                pairs({{70, "64"}});
    return file("", mesh + pairs({{0, "SEQEND"}}));
  };
  const Read open(grid(16));
  ASSERT_TRUE(open.ok) << open.parser.describeFailure();
  EXPECT_EQ(faceIndices(open.set), (std::vector<std::vector<int>>{{0, 1, 4, 3}, {1, 2, 5, 4}}));
  const Read closed(grid(16 + 32));
  ASSERT_TRUE(closed.ok) << closed.parser.describeFailure();
  EXPECT_EQ(closed.set.getFaceSize(), 3);
  EXPECT_EQ(closed.set.getFaceData(2), (std::vector<int>{2, 0, 3, 5}));
}

// An INSERT places the block's faces: its base point goes to the insertion
// point, scaled, turned about z, in the extrusion direction's coordinates;
// an array insert repeats it in columns and rows; blocks insert blocks.
TEST(vy_DXFMesh, InsertPlacesTheBlock) {
  const std::string blocks = block("TRI", vy_Vector(1, 0, 0), face3d(kTriangle)) +
                             block("TWO", vy_Vector(0, 0, 0),
                                   pairs({{0, "INSERT"}, {8, "0"}, {2, "TRI"}}) + point(10, vy_Vector(1, 0, 0)) +
                                       pairs({{0, "INSERT"}, {8, "0"}, {2, "TRI"}}) + point(10, vy_Vector(1, 0, 5)));
  struct Case {
    std::string insert;
    std::vector<vy_Vector> corners;  // of the first face
    int faces;
  };
  const auto insert = [](const char *name, const vy_Vector &at, const std::vector<std::pair<int, std::string>> &more) {
    return pairs({{0, "INSERT"}, {8, "0"}, {2, name}}) + point(10, at) + pairs(more);
  };
  const Case cases[] = {
      {insert("TRI", vy_Vector(10, 20, 30), {}), {vy_Vector(9, 20, 30), vy_Vector(10, 20, 30), vy_Vector(9, 21, 30)}, 1},
      {insert("TRI", vy_Vector(0, 0, 0), {{41, "2"}, {42, "3"}, {43, "4"}}),
       {vy_Vector(-2, 0, 0), vy_Vector(0, 0, 0), vy_Vector(-2, 3, 0)}, 1},
      {insert("TRI", vy_Vector(0, 0, 0), {{50, "90"}}),
       {vy_Vector(0, -1, 0), vy_Vector(0, 0, 0), vy_Vector(-1, -1, 0)}, 1},
      // Seen from below: the object coordinates' x runs along -x.
      {insert("TRI", vy_Vector(0, 0, 0), {{210, "0"}, {220, "0"}, {230, "-1"}}),
       {vy_Vector(1, 0, 0), vy_Vector(0, 0, 0), vy_Vector(1, 1, 0)}, 1},
      {insert("TRI", vy_Vector(0, 0, 0), {{70, "2"}, {71, "3"}, {44, "10"}, {45, "20"}}),
       {vy_Vector(-1, 0, 0), vy_Vector(0, 0, 0), vy_Vector(-1, 1, 0)}, 6},
      {insert("TWO", vy_Vector(0, 0, 0), {}), {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)}, 2},
  };
  for (const Case &c : cases) {
    const Read r(file(blocks, c.insert));
    ASSERT_TRUE(r.ok) << c.insert << r.parser.describeFailure();
    ASSERT_EQ(r.set.getFaceSize(), c.faces) << c.insert;
    for (int k = 0; k < 3; ++k) expectNear(r.corner(0, k), c.corners[static_cast<std::size_t>(k)], c.insert);
  }
  // The array's last copy: column 1, row 2.
  const Read array(file(blocks, insert("TRI", vy_Vector(0, 0, 0), {{70, "2"}, {71, "3"}, {44, "10"}, {45, "20"}})));
  expectNear(array.corner(5, 1), vy_Vector(10, 40, 0), "array");
}

// Model space is what counts: a block that no INSERT places is not model
// geometry, paper space is not either, and other entities are skipped; all
// of it is named.
TEST(vy_DXFMesh, UnplacedBlocksPaperSpaceAndOtherEntitiesAreSkippedAndNamed) {
  const std::string entities =
      face3d(kTriangle) + pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
      pairs({{0, "LWPOLYLINE"}, {8, "0"}, {90, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}) +
      pairs({{0, "3DFACE"}, {8, "0"}, {67, "1"}}) + point(10, vy_Vector(0, 0, 0)) +
      pairs({{0, "3DSOLID"}, {8, "0"}, {1, "ACIS data"}}) +
      pairs({{0, "POLYLINE"}, {8, "0"}, {70, "8"}, {0, "VERTEX"}, {10, "0"}, {0, "SEQEND"}});
  const Read r(file(block("UNUSED", vy_Vector(0, 0, 0), face3d(kTriangle) + face3d(kTriangle)), entities));
  ASSERT_TRUE(r.ok) << r.parser.describeFailure();
  EXPECT_EQ(r.set.getFaceSize(), 1);
  EXPECT_EQ(r.parser.describeSkipped(),
            "1 LINE, 1 LWPOLYLINE, 1 3DFACE in paper space, 1 3DSOLID, 1 POLYLINE, "
            "1 BLOCK UNUSED that no INSERT places");
  const Read nothing(file("", pairs({{0, "POINT"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "3"}})));
  EXPECT_FALSE(nothing.ok);
  EXPECT_EQ(nothing.parser.getFailure(), Failure::NoFaces);
  EXPECT_EQ(nothing.parser.describeSkipped(), "1 POINT");
}

TEST(vy_DXFMesh, RefusesInsertsThatCannotBePlaced) {
  const std::string self = block("LOOP", vy_Vector(0, 0, 0),
                                 face3d(kTriangle) + pairs({{0, "INSERT"}, {8, "0"}, {2, "LOOP"}}));
  // Each block places the one before four times: 4^20 triangles.
  std::string fourfold = block("B0", vy_Vector(0, 0, 0), face3d(kTriangle));
  for (int i = 1; i <= 20; ++i) {
    const std::string inner = "B" + std::to_string(i - 1);
    fourfold += block(("B" + std::to_string(i)).c_str(), vy_Vector(0, 0, 0),
                      pairs({{0, "INSERT"}, {8, "0"}, {2, inner}, {70, "2"}, {71, "2"}}));
  }
  struct Case {
    const char *name;
    std::string text;
    Failure failure;
  };
  const Case cases[] = {
      {"undefined block", file("", pairs({{0, "INSERT"}, {8, "0"}, {2, "NONE"}})), Failure::UnknownName},
      {"block inserting itself", file(self, pairs({{0, "INSERT"}, {8, "0"}, {2, "LOOP"}})),
       Failure::SelfReference},
      {"copies past the limit", file(fourfold, pairs({{0, "INSERT"}, {8, "0"}, {2, "B20"}})),
       Failure::TooManyCopies},
      {"binary file", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), Failure::NotText},
  };
  for (const Case &c : cases) {
    const Read r(c.text);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.parser.getFailure(), c.failure) << c.name << ": " << r.parser.describeFailure();
    EXPECT_EQ(r.set.getFaceSize(), 0) << c.name;
  }
  EXPECT_EQ(Read(cases[0].text).parser.describeFailure(),
            "UnknownName at line 6: INSERT of the block \"NONE\" that the file does not define");
  EXPECT_EQ(Read(cases[3].text).parser.describeFailure(),
            "NotText: a binary DXF file; DXF is read as text");
}

// Triangles and quadrilaterals mixed go to a face set with each
// quadrilateral cut along its shorter diagonal.
TEST(vy_DXFMesh, MixedFacesFitAFaceSet) {
  const Read r(file("", face3d(kTriangle) +
                            face3d({vy_Vector(0, 0, 0), vy_Vector(2, -1, 0), vy_Vector(4, 0, 0),
                                    vy_Vector(2, 1, 0)})));
  ASSERT_TRUE(r.ok) << r.parser.describeFailure();
  EXPECT_EQ(r.parser.getFaceCount(), 2u);
  EXPECT_EQ(faceIndices(r.set), (std::vector<std::vector<int>>{{0, 1, 2}, {3, 4, 6}, {4, 5, 6}}));
}

}  // namespace
