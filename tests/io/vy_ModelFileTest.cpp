// Model files by name: the format follows the extension, every reader takes
// the same bytes from a file and from memory, and a refusal is one line
// that says why and where.
#include <gtest/gtest.h>
#include <toolkit/io/vy_DXFParser.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_ModelFile.h>
#include <toolkit/io/vy_STLParser.h>
#include <toolkit/io/vy_VRMLParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;
using vy_stl_test::writeFile;

namespace {

using Failure = vy_ParserBase::Failure;

const char kTriangleVRML[] =
    "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet {\n"
    "  coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n  coordIndex [ 0 1 2 -1 ] } }\n";
const char kTriangleDXF[] =
    "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n"
    "12\n0\n22\n1\n32\n0\n0\nENDSEC\n0\nEOF\n";
const char kTriangleMQO[] =
    "Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"first one\" {\n\tvertex 3 {\n"
    "\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n"
    "Object \"second\" {\n\tvertex 4 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n\t}\n"
    "\tface 1 {\n\t\t4 V(0 1 2 3)\n\t}\n}\nEof\n";

std::string triangleSTL() {
  return vy_stl_test::textSTL({{unitSquare()[0], unitSquare()[1], unitSquare()[3]}});
}

TEST(vy_ModelFile, FormatFollowsTheExtensionInAnyCase) {
  const std::pair<const char *, vy_ModelFormat> cases[] = {
      {"a.mqo", VY_MODEL_MQO},        {"b.STL", VY_MODEL_STL},   {"c.wrl", VY_MODEL_VRML},
      {"dir.x/d.VRML", VY_MODEL_VRML}, {"e.dxf", VY_MODEL_DXF},   {"f.vyd", VY_MODEL_DATA},
      {"g.obj", VY_MODEL_OBJ},        {"h.PLY", VY_MODEL_PLY},   {"i.off", VY_MODEL_UNKNOWN},
      {"dir.stl/h", VY_MODEL_UNKNOWN}, {"stl", VY_MODEL_UNKNOWN},
  };
  for (const auto &c : cases) EXPECT_EQ(vy_ModelFile::formatOf(c.first), c.second) << c.first;
}

// Each reader reads the bytes of a file in memory as it reads the file.
TEST(vy_ModelFile, EveryReaderReadsFromMemoryAsFromAFile) {
  // Each reads a path, or with inMemory the bytes themselves.
  using Read = std::function<bool(vy_IndexFaceSet *, const std::string &, bool inMemory)>;
  struct Case {
    const char *name;
    std::string bytes;
    Read read;
  };
  const std::vector<Case> cases = {
      {"stl", triangleSTL(),
       [](vy_IndexFaceSet *set, const std::string &in, bool inMemory) {
         vy_STLParser p;
         p.setParserData(set);
         return inMemory ? p.readBytes(in, true) : p.read(in, true);
       }},
      {"wrl", kTriangleVRML,
       [](vy_IndexFaceSet *set, const std::string &in, bool inMemory) {
         vy_VRMLParser p;
         p.setParserData(set);
         return inMemory ? p.readBytes(in, false, false) : p.read(in, false, false);
       }},
      {"dxf", kTriangleDXF,
       [](vy_IndexFaceSet *set, const std::string &in, bool inMemory) {
         vy_DXFParser p;
         p.setParserData(set);
         return inMemory ? p.readBytes(in, false) : p.read(in, false);
       }},
      {"mqo", kTriangleMQO,
       [](vy_IndexFaceSet *set, const std::string &in, bool inMemory) {
         vy_MQOParser p;
         p.setParserData(set);
         return inMemory ? p.readMQOBytes(in, "second", -1, true)
                         : p.readMQOFile(in, "second", -1, true);
       }},
  };
  for (const Case &c : cases) {
    vy_IndexFaceSet fromFile, fromMemory;
    ASSERT_TRUE(c.read(&fromFile, writeFile(std::string("same.") + c.name, c.bytes), false)) << c.name;
    ASSERT_TRUE(c.read(&fromMemory, c.bytes, true)) << c.name;
    EXPECT_GT(fromFile.getFaceSize(), 0) << c.name;
    EXPECT_EQ(storedPositions(fromMemory), storedPositions(fromFile)) << c.name;
    EXPECT_EQ(faceIndices(fromMemory), faceIndices(fromFile)) << c.name;
    // A zero byte makes no text, in memory as in a file.
    const std::string zero = c.bytes.substr(0, 40) + std::string(1, '\0') + c.bytes.substr(40);
    vy_IndexFaceSet refused;
    EXPECT_FALSE(c.read(&refused, zero, true)) << c.name;
    EXPECT_FALSE(c.read(&refused, writeFile(std::string("zero.") + c.name, zero), false)) << c.name;
  }
}

// The failure record names the reason, its line or byte, and what the
// reader met there; a refusal through vy_ModelFile says it in one line.
TEST(vy_ModelFile, RefusalsSayWhyAndWhere) {
  vy_IndexFaceSet set;
  vy_ModelFile files;
  struct Case {
    const char *name;
    std::string bytes;
    const char *error;  // the start of getError
  };
  const std::vector<Case> cases = {
      {"bad.dxf", "0\n3DFACE\n10\nabc\n0\nEOF\n",
       "BadCoordinate at line 4 (a coordinate that is no number"},
      {"bad.wrl", "#VRML V1.0 ascii\n",
       "BadHeader at line 1: the file starts \"#VRML V1.0 ascii\", not \"#VRML V2.0\" (the start"},
      {"bad.stl", vy_stl_test::binarySTL({}, "short", 3), "BinarySizeMismatch at byte 80 ("},
      {"bad.mqo", std::string(kTriangleMQO).replace(std::string(kTriangleMQO).find("3 V(0 1 2)"), 10,
                                                   "3 V(0 1)"),
       "BadVertexGroup at line 11 (a malformed V(...) group)"},
      {"nothing.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", "NoFaces (no faces in the file)"},
      {"points.dxf", "0\nPOINT\n10\n1\n0\nPOINT\n10\n2\n0\nEOF\n",
       "NoFaces (no faces: 2 POINT from line 2 skipped)"},
      // An empty result is refused too, though the reader took the file.
      {"sphere.wrl", "#VRML V2.0 utf8\nShape { geometry Sphere { } }\nShape { geometry Text { } }\n",
       "NoFaces (no faces: 1 Sphere at line 2, 1 Text at line 3 skipped)"},
      {"empty.stl", "solid empty\nendsolid empty\n", "NoFaces (no faces in the file)"},
      {"bad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "IndexOutOfRange at line 4"},
      {"lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", "NoFaces (no faces: 1 lines (l) at line 3 skipped)"},
      {"cut.ply", "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\n"
                  "property float y\nproperty float z\nend_header\n" + std::string(20, '\0'),
       "DataCutOff at byte "},
      {"x.off", "", "no known format for the file name"},
  };
  for (const Case &c : cases) {
    const std::string path = writeFile(c.name, c.bytes);
    EXPECT_FALSE(files.readModel(path, &set, {})) << c.name;
    EXPECT_EQ(files.getError().rfind(c.error, 0), 0u) << c.name << ": " << files.getError();
    EXPECT_EQ(files.getError().find('\n'), std::string::npos) << c.name;
  }
}

TEST(vy_ModelFile, ReadsTheMetasequoiaObjectAskedForOrAll) {
  const std::string path = writeFile("objects.mqo", kTriangleMQO);
  vy_MQOParser lister;
  std::vector<vy_MQOParser::ObjectEntry> objects;
  ASSERT_TRUE(lister.listObjects(path, &objects));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0].name, "first one");
  EXPECT_EQ(objects[1].name, "second");

  vy_ModelFile files;
  vy_ModelFile::ReadOptions options;
  vy_IndexFaceSet second;
  options.object = "second";
  ASSERT_TRUE(files.readModel(path, &second, options)) << files.getError();
  EXPECT_EQ(second.getFaceSize(), 2);
  options.object = "third";
  EXPECT_FALSE(files.readModel(path, &second, options));
  EXPECT_EQ(files.getError(), "no object \"third\" in the file");
  // Without a name, every object the file shows, as one.
  vy_IndexFaceSet all;
  ASSERT_TRUE(files.readModel(path, &all, {})) << files.getError();
  EXPECT_EQ(all.getFaceSize(), 3);
  EXPECT_EQ(files.getFacesRead(), 3u);
  EXPECT_FALSE(lister.listObjects(writeFile("not.mqo", "Metasequoia Document\nFormat Text Ver 2.0\n"),
                                  &objects));
  EXPECT_EQ(lister.getFailure(), Failure::BadHeader);
}

// Written by extension and read back by extension, a face set keeps its
// positions and faces in every format that holds it as it is.
TEST(vy_ModelFile, WritesByExtensionWhatItReadsBack) {
  vy_IndexFaceSet square;
  makeFaceSet(&square, unitSquare(), {{0, 1, 2}, {0, 2, 3}});
  vy_ModelFile files;
  for (const char *name : {"out.stl", "out.dxf", "out.wrl", "out.obj", "out.ply"}) {
    const std::string path = vy_ScratchPath(name);
    ASSERT_TRUE(files.writeModel(path, &square, {})) << name << ": " << files.getError();
    vy_IndexFaceSet back;
    vy_ModelFile::ReadOptions merged;
    merged.merge = true;
    ASSERT_TRUE(files.readModel(path, &back, merged)) << name << ": " << files.getError();
    EXPECT_EQ(faceIndices(back), faceIndices(square)) << name;
    EXPECT_EQ(storedPositions(back), storedPositions(square)) << name;
  }
  // The data file holds solids only.
  EXPECT_FALSE(files.writeModel(vy_ScratchPath("out.vyd"), &square, {}));
  EXPECT_FALSE(files.getError().empty());
}

// A solid's polygons go to OBJ and PLY as they stand and come back as they
// were; a face set reads them as triangles, and the count read is the
// file's faces.
TEST(vy_ModelFile, OBJAndPLYKeepASolidsPolygons) {
  const std::vector<vy_Vector> house = {vy_Vector(0, 0, 0), vy_Vector(2, 0, 0), vy_Vector(2, 1, 0),
                                        vy_Vector(1, 2, 0), vy_Vector(0, 1, 0), vy_Vector(1, 0, -1)};
  const std::vector<std::vector<int>> faces = {{1, 2, 3, 4, 5}, {2, 1, 6}};
  vy_Solid solid;
  ASSERT_TRUE(solid.makeFromData(&house, &faces, nullptr, false));
  vy_ModelFile files;
  vy_ModelFile::WriteOptions ascii;
  ascii.ascii = true;
  const std::pair<const char *, vy_ModelFile::WriteOptions> outputs[] = {
      {"house.obj", {}}, {"house.ply", {}}, {"house_ascii.ply", ascii}};
  for (const auto &[name, options] : outputs) {
    const std::string path = vy_ScratchPath(name);
    ASSERT_TRUE(files.writeModel(path, &solid, options)) << name << ": " << files.getError();
    EXPECT_EQ(vy_stl_test::readFile(path).find("format ascii"), options.ascii ? 4u : std::string::npos)
        << name;
    vy_Solid back;
    ASSERT_TRUE(files.readModel(path, &back, {})) << name << ": " << files.getError();
    EXPECT_EQ(back.getVertexCount(), 6) << name;
    EXPECT_EQ(back.getLoopCount(), 2) << name;
    vy_IndexFaceSet triangles;
    ASSERT_TRUE(files.readModel(path, &triangles, {})) << name << ": " << files.getError();
    EXPECT_EQ(triangles.getFaceSize(), 4) << name;
    EXPECT_EQ(files.getFacesRead(), 2u) << name;
    EXPECT_EQ(files.getVerticesRead(), 6u) << name;
  }
}

}  // namespace
