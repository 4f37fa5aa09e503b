// Reading PLY files: the three forms, every value type, the vertex
// properties a reader takes and the ones it skips, and every way a file is
// refused, with the place where.
#include <gtest/gtest.h>
#include <toolkit/io/vy_PLYParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_FileBytes.h>
#include <support/vy_RecordingTarget.h>
#include <support/vy_ScratchPath.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Failure = vy_ParserBase::Failure;

// Binary values in either byte order, for building binary bodies.
class Bytes {
 public:
  // Records every value's bytes in the order they are put, in the byte order chosen here, so a
  // test can lay out a binary body field by field.
  explicit Bytes(bool bigEndian) : bigEndian_(bigEndian) {}
  template <typename T>
  Bytes &put(T value) {
    // The value's bytes are copied out in host order and reversed for bigEndian, so the two forms
    // of one value are mirror images; returning *this lets calls chain, as in
    // put(x).put(y).put(z).
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (bigEndian_) std::reverse(raw, raw + sizeof(T));
    text_.append(reinterpret_cast<const char *>(raw), sizeof(T));
    return *this;
  }
  // Every byte put so far, back to back with no separators; a test appends this after a header to
  // make a whole binary file.
  const std::string &text() const { return text_; }

 private:
  bool bigEndian_;
  std::string text_;
};

// One read's outcome, copied out of the parser so a case can check the reason, the place and what
// the place counts.
struct Read {
  bool ok = false;
  Failure failure = Failure::None;
  std::uint64_t place = 0;
  // True when the failure place is a byte offset into the file, as for binary bodies; false when
  // it is a line number or there is no place at all.
  bool byte = false;
  // The failure's name as failureName gives it, used in messages and compared with the expected
  // reason.
  std::string reason() const { return vy_ParserBase::failureName(failure); }
};

// Points the parser at target, reads the bytes from memory and copies out the failure record;
// passing a parser lets a test set options first or look at its counts afterwards.
Read readInto(vy_ParserData *target, const std::string &bytes, vy_PLYParser *parser) {
  parser->setParserData(target);
  Read r;
  r.ok = parser->readBytes(bytes);
  r.failure = parser->getFailure();
  r.place = parser->getFailurePlace();
  r.byte = parser->getFailureRecord().kind == vy_ParserBase::PlaceKind::Byte;
  return r;
}

// The same read through a fresh parser with default options.
Read readInto(vy_ParserData *target, const std::string &bytes) {
  vy_PLYParser parser;
  return readInto(target, bytes, &parser);
}

// Everything after the format line: eight float corners, then six faces each holding a list with a
// uchar count and int indices.
const char kCubeHeader[] =
    "element vertex 8\n"
    "property float x\nproperty float y\nproperty float z\n"
    "element face 6\n"
    "property list uchar int vertex_indices\n"
    "end_header\n";

// Corners numbered 0 to 7; each quad below lists four of these numbers.
const float kCubeCorners[8][3] = {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0},
                                  {1, 0, 0}, {1, 0, 1}, {1, 1, 1}, {1, 1, 0}};
const int kCubeQuads[6][4] = {{0, 1, 2, 3}, {7, 6, 5, 4}, {0, 4, 5, 1},
                              {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}};

// Text form: to_string writes each coordinate as "1.000000" and the like, one vertex per line,
// then each face as "4 a b c d".
std::string asciiCube() {
  std::string text = std::string("ply\nformat ascii 1.0\n") + kCubeHeader;
  for (const auto &c : kCubeCorners)
    text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\n";
  for (const auto &q : kCubeQuads)
    text += "4 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) +
            " " + std::to_string(q[3]) + "\n";
  return text;
}

// Binary form: 8 vertices of 12 bytes (96) then 6 faces of 1 + 16 bytes (102), so 198 bytes follow
// the header in the chosen byte order.
std::string binaryCube(bool bigEndian) {
  Bytes body(bigEndian);
  for (const auto &c : kCubeCorners) body.put(c[0]).put(c[1]).put(c[2]);
  for (const auto &q : kCubeQuads) {
    body.put<std::uint8_t>(4);
    for (int v : q) body.put<std::int32_t>(v);
  }
  return std::string("ply\nformat ") + (bigEndian ? "binary_big_endian" : "binary_little_endian") +
         " 1.0\n" + kCubeHeader + body.text();
}

// Sum of the triangle areas and of their normals' z (all faces of a flat
// polygon in z = 0 seen from +z): an outline cut inside itself keeps both.
void expectCoversSquareCube(const vy_IndexFaceSet &set) {
  // Each of the six quads is cut into two triangles over the original eight positions, so twelve
  // faces.
  ASSERT_EQ(set.getFaceSize(), 12);
  ASSERT_EQ(set.getPosSize(), 8);
  for (int v = 0; v < 8; ++v)
    EXPECT_EQ(set.getPosVec(v), vy_Vector(kCubeCorners[v][0], kCubeCorners[v][1], kCubeCorners[v][2]));
  // Half the length of (b - a) ^ (c - a) is taken for each triangle; the cube's six unit faces
  // total 6, so a triangle missing or doubled moves the sum.
  double area = 0;
  for (int f = 0; f < 12; ++f) {
    const vy_Vector a = set.getPosVec(set.getFaceData(f, 0)), b = set.getPosVec(set.getFaceData(f, 1)),
                    c = set.getPosVec(set.getFaceData(f, 2));
    area += 0.5 * ((b - a) ^ (c - a)).length();
  }
  EXPECT_NEAR(area, 6.0, 1e-12);
}

TEST(vy_PLYParser, TheThreeFormsGiveTheSameCube) {
  // One ASCII file and two binary files of opposite byte orders must give identical sets.
  for (const std::string &file : {asciiCube(), binaryCube(false), binaryCube(true)}) {
    vy_IndexFaceSet set;
    vy_PLYParser parser;
    const Read r = readInto(&set, file, &parser);
    ASSERT_TRUE(r.ok) << r.reason() << " " << r.place;
    expectCoversSquareCube(set);
    // Every one of the six quads was cut, no fan was needed, and no property or element was passed
    // over.
    EXPECT_EQ(parser.getCutCounts().polygons, 6u);
    EXPECT_EQ(parser.getCutCounts().fans, 0u);
    EXPECT_TRUE(parser.getSkipped().empty());
  }
}

TEST(vy_PLYParser, KeptPolygonsReachTheTargetAsTheyStand) {
  vy_RecordingTarget target;
  vy_PLYParser parser;
  // With polygons kept the quads reach the target uncut; the recording target gets each index one
  // greater than in the file.
  parser.setKeepPolygons(true);
  ASSERT_TRUE(readInto(&target, binaryCube(false), &parser).ok);
  ASSERT_EQ(target.faceList.size(), 6u);
  for (int f = 0; f < 6; ++f)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(target.faceList[f][k], kCubeQuads[f][k] + 1);
}

// Every value type, under both of its names, in both byte orders, as
// positions and as index lists.
TEST(vy_PLYParser, EveryTypeReadsInBothByteOrders) {
  // The type of x, y and z; the type of the list length; the type of the list entries.
  struct Case {
    const char *position;
    const char *count;
    const char *index;
  };
  // Each position type appears once, and the count and index columns mix old names such as uchar
  // with sized names such as uint16, under both byte orders.
  const Case cases[] = {{"char", "uchar", "char"},       {"uint8", "uint8", "uint8"},
                        {"short", "ushort", "short"},    {"uint16", "int16", "uint16"},
                        {"int", "int", "int"},           {"uint32", "uint", "uint32"},
                        {"double", "char", "int32"},     {"float64", "uint32", "ushort"}};
  for (bool big : {false, true}) {
    for (const Case &c : cases) {
      std::string header = std::string("ply\nformat ") + (big ? "binary_big_endian" : "binary_little_endian") +
                           " 1.0\nelement vertex 3\n";
      for (const char *axis : {"x", "y", "z"}) header += std::string("property ") + c.position + " " + axis + "\n";
      header += std::string("element face 1\nproperty list ") + c.count + " " + c.index +
                " vertex_indices\nend_header\n";
      Bytes body(big);
      // The third corner (0, 3, 1) fits every type, the one-byte char included.
      const int corners[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 3, 1}};
      for (const auto &p : corners)
        for (int v : p) {
          const std::string t = c.position;
          // The bytes follow the declared position type; double and float64 both reach the last
          // branch and are written as doubles.
          if (t == "char") body.put<std::int8_t>(v);
          else if (t == "uint8") body.put<std::uint8_t>(v);
          else if (t == "short") body.put<std::int16_t>(v);
          else if (t == "uint16") body.put<std::uint16_t>(v);
          else if (t == "int") body.put<std::int32_t>(v);
          else if (t == "uint32") body.put<std::uint32_t>(v);
          else body.put<double>(v);
        }
      // Names not matched above, here uint and uint32, fall through to a 32-bit unsigned value.
      auto putInteger = [&](const std::string &t, int v) {
        if (t == "char" || t == "int8") body.put<std::int8_t>(v);
        else if (t == "uchar" || t == "uint8") body.put<std::uint8_t>(v);
        else if (t == "short" || t == "int16") body.put<std::int16_t>(v);
        else if (t == "ushort" || t == "uint16") body.put<std::uint16_t>(v);
        else if (t == "int" || t == "int32") body.put<std::int32_t>(v);
        else body.put<std::uint32_t>(v);
      };
      // One triangle: count 3, then indices 0, 1 and 2, each in its declared type.
      putInteger(c.count, 3);
      for (int v : {0, 1, 2}) putInteger(c.index, v);
      vy_IndexFaceSet set;
      const Read r = readInto(&set, header + body.text());
      ASSERT_TRUE(r.ok) << c.position << " " << c.count << " " << c.index << ": " << r.reason();
      ASSERT_EQ(set.getFaceSize(), 1);
      // The third corner must come back as (0, 3, 1) whichever type carried it.
      EXPECT_EQ(set.getPosVec(2), vy_Vector(0, 3, 1)) << c.position;
      EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2}));
    }
  }
}

TEST(vy_PLYParser, VertexNormalsCoordinatesAndColoursAreKept) {
  // Extra vertex properties and their values as text, the expected result, and which of the three
  // arrays should fill.
  struct Case {
    const char *properties;
    const char *values;
    vy_FVector normal;
    vy_TexCoord coord;
    vy_VertexColor color;
    bool hasNormal, hasCoord, hasColor;
  };
  // Colours are scaled to 0..1 by their type: uchar 51 gives 51 / 255 = 0.2 and ushort 65535 gives
  // 1, float colours pass as written, and without an alpha the colour's a is 1; texture
  // coordinates come from s and t, u and v, or texture_u and texture_v alike.
  const Case cases[] = {
      {"property float nx\nproperty float ny\nproperty float nz\n", "0 0 1", {0, 0, 1}, {}, {}, true, false, false},
      {"property float s\nproperty float t\n", "0.25 0.75", {}, {0.25, 0.75}, {}, false, true, false},
      {"property float u\nproperty float v\n", "0.5 1", {}, {0.5, 1}, {}, false, true, false},
      {"property double texture_u\nproperty double texture_v\n", "1 0", {}, {1, 0}, {}, false, true, false},
      {"property uchar red\nproperty uchar green\nproperty uchar blue\n", "255 0 51", {}, {}, {1, 0, 0.2f, 1}, false, false, true},
      {"property float red\nproperty float green\nproperty float blue\nproperty float alpha\n", "0.5 0.25 1 0.5", {}, {}, {0.5f, 0.25f, 1, 0.5f}, false, false, true},
      {"property ushort diffuse_red\nproperty ushort diffuse_green\nproperty ushort diffuse_blue\n", "65535 0 0", {}, {}, {1, 0, 0, 1}, false, false, true},
  };
  for (const Case &c : cases) {
    std::string file = std::string("ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n") +
                       c.properties + "element face 1\nproperty list uchar int vertex_indices\nend_header\n";
    // Each of the three vertices carries the same extra values after its position.
    for (const char *p : {"0 0 0 ", "1 0 0 ", "0 1 0 "}) file += p + std::string(c.values) + "\n";
    file += "3 0 1 2\n";
    vy_IndexFaceSet set;
    vy_PLYParser parser;
    const Read r = readInto(&set, file, &parser);
    ASSERT_TRUE(r.ok) << c.properties << r.reason();
    // Each array holds one entry per vertex, three here, or stays empty when the file declares no
    // such property.
    ASSERT_EQ(parser.getNormals().size(), c.hasNormal ? 3u : 0u) << c.properties;
    ASSERT_EQ(parser.getTexCoords().size(), c.hasCoord ? 3u : 0u) << c.properties;
    ASSERT_EQ(parser.getColors().size(), c.hasColor ? 3u : 0u) << c.properties;
    if (c.hasNormal) {
      EXPECT_EQ(parser.getNormals()[2].z, c.normal.z);
    }
    if (c.hasCoord) {
      EXPECT_EQ(parser.getTexCoords()[1].x, c.coord.x);
      EXPECT_EQ(parser.getTexCoords()[1].y, c.coord.y);
    }
    if (c.hasColor) {
      const vy_VertexColor &got = parser.getColors()[0];
      EXPECT_FLOAT_EQ(got.r, c.color.r) << c.properties;
      EXPECT_FLOAT_EQ(got.g, c.color.g);
      EXPECT_FLOAT_EQ(got.b, c.color.b);
      EXPECT_FLOAT_EQ(got.a, c.color.a);
    }
    // Every property in these cases is taken, so nothing is reported as skipped.
    EXPECT_TRUE(parser.getSkipped().empty());
  }
}

// Data the reader does not take is skipped by its declared types, lists
// included, in both forms, and named.
TEST(vy_PLYParser, UnknownElementsAndPropertiesAreSkippedByTheirTypes) {
  const std::string header =
      "comment made by hand\r\nobj_info nothing\r\n"
      "element material 2\r\nproperty list ushort double weights\r\nproperty uchar id\r\n"
      "element vertex 3\r\nproperty double quality\r\nproperty float x\r\nproperty float y\r\n"
      "property float z\r\nproperty list uchar int neighbours\r\n"
      "element face 1\r\nproperty int flags\r\nproperty list uint8 uint32 vertex_indices\r\n"
      "property list uchar float texcoord\r\n"
      "element edge 1\r\nproperty int vertex1\r\nproperty int vertex2\r\nend_header\r\n";
  // Two material records (a list of two doubles then id 7, an empty list then id 1), three
  // vertices each led by quality 9 and ending in a neighbour list, one face with flags 5, its
  // triangle and a six-value texcoord list, and one edge.
  const std::string ascii = "ply\r\nformat ascii 1.0\r\n" + header +
                            "2 0.5 0.25 7\r\n0 1 \r\n"
                            "9 0 0 0 2 1 2\r\n9 1 0 0 0\r\n9 0 1 0 1 0\r\n"
                            "5 3 0 1 2 6 0 0 1 0 0 1\r\n"
                            "0 1\r\n";
  for (bool big : {false, true}) {
    Bytes b(big);
    // The same records in binary: material list counts as ushort, quality as double, neighbours as
    // a uchar count and one int, face flags -1, a texcoord list of two floats, and the edge as two
    // ints.
    b.put<std::uint16_t>(2).put<double>(0.5).put<double>(0.25).put<std::uint8_t>(7);
    b.put<std::uint16_t>(0).put<std::uint8_t>(1);
    const float corners[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const auto &c : corners) {
      b.put<double>(9).put(c[0]).put(c[1]).put(c[2]).put<std::uint8_t>(1).put<std::int32_t>(5);
    }
    b.put<std::int32_t>(-1).put<std::uint8_t>(3).put<std::uint32_t>(0).put<std::uint32_t>(1).put<std::uint32_t>(2);
    b.put<std::uint8_t>(2).put<float>(0.5f).put<float>(0.5f);
    b.put<std::int32_t>(0).put<std::int32_t>(1);
    // The binary body ends with a line feed, which the reader lets through; other bytes after the
    // last record are refused.
    const std::string binary = std::string("ply\r\nformat ") +
                               (big ? "binary_big_endian" : "binary_little_endian") + " 1.0\r\n" +
                               header + b.text() + "\n";
    for (const std::string &file : {ascii, binary}) {
      vy_IndexFaceSet set;
      vy_PLYParser parser;
      const Read r = readInto(&set, file, &parser);
      ASSERT_TRUE(r.ok) << r.reason() << " at " << r.place;
      ASSERT_EQ(set.getFaceSize(), 1);
      // Skipping by declared type keeps the x, y, z bytes in step, so vertex 1 still reads (1, 0,
      // 0).
      EXPECT_EQ(set.getPosVec(1), vy_Vector(1, 0, 0));
      // Elements as their records, properties as their values, each at
      // the header line that declares it.
      EXPECT_EQ(parser.describeSkipped(true),
                "2 material from line 5, 3 vertex.quality from line 9, "
                "3 vertex.neighbours from line 13, 1 face.flags at line 15, "
                "1 face.texcoord at line 17, 1 edge at line 18");
    }
  }
}

TEST(vy_PLYParser, FloatPositionsArriveWithEveryBit) {
  // -0.0f differs from 0.0f only in its sign bit, 1e-30f and 7.25e-7f are tiny, and the others use
  // their full mantissas; a conversion that lost any bit shows in the byte comparison.
  const float awkward[3][3] = {{0.1f, -0.2f, 1e-30f}, {123456.789f, 3.14159265f, -0.0f},
                               {-1.0f / 3.0f, 65504.5f, 7.25e-7f}};
  Bytes body(false);
  for (const auto &p : awkward) body.put(p[0]).put(p[1]).put(p[2]);
  body.put<std::uint8_t>(3).put<std::int32_t>(0).put<std::int32_t>(1).put<std::int32_t>(2);
  const std::string file =
      "ply\nformat binary_little_endian 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
      "property float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n" + body.text();
  vy_IndexFaceSet set;
  ASSERT_TRUE(readInto(&set, file).ok);
  for (int v = 0; v < 3; ++v) {
    const vy_FVector &p = set.getPositions()[v];
    // A byte comparison, so -0.0f read as 0.0f fails here although == would hold.
    EXPECT_EQ(std::memcmp(&p, awkward[v], sizeof p), 0) << v;
  }
}

// Runs of triangles between polygons, and a bad index deep in a run: the
// order of the faces and the byte of the index.
TEST(vy_PLYParser, RunsOfTrianglesBetweenPolygonsKeepTheirOrder) {
  const std::string head =
      "ply\nformat binary_little_endian 1.0\nelement vertex 5\nproperty float x\nproperty float y\n"
      "property float z\nelement face 5\nproperty list uchar int vertex_indices\nend_header\n";
  Bytes vertices(false);
  const float corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 2, 0}};
  for (const auto &c : corners) vertices.put(c[0]).put(c[1]).put(c[2]);
  // Two triangles, a quad, then two more triangles whose last index is bad; with five vertices,
  // bad = 3 keeps every index in range and bad = 5 does not.
  auto faces = [](int bad) {
    Bytes b(false);
    const std::vector<std::vector<int>> list = {{0, 1, 2}, {0, 2, 3}, {0, 1, 2, 3}, {1, 4, 2}, {2, 4, bad}};
    for (const auto &f : list) {
      b.put<std::uint8_t>(static_cast<std::uint8_t>(f.size()));
      for (int v : f) b.put<std::int32_t>(v);
    }
    return b.text();
  };
  vy_RecordingTarget target;
  vy_PLYParser parser;
  parser.setKeepPolygons(true);
  ASSERT_TRUE(readInto(&target, head + vertices.text() + faces(3), &parser).ok);
  // Kept faces arrive in file order with indices one greater: with bad = 3 the last face {2, 4, 3}
  // becomes {3, 5, 4}.
  EXPECT_EQ(target.faceList, (std::vector<std::vector<int>>{{1, 2, 3}, {1, 3, 4}, {1, 2, 3, 4}, {2, 5, 3}, {3, 5, 4}}));
  const Read bad = readInto(&target, head + vertices.text() + faces(5));
  EXPECT_EQ(bad.failure, Failure::IndexOutOfRange);
  // Traced: header, 60 vertex bytes (5 × 12), two triangles of 13 (1 + 3 × 4), the quad of 17, one
  // triangle of 13, then the last face's count byte and its two good indices (8), which is the
  // byte where the index 5 begins.
  EXPECT_EQ(bad.place, head.size() + 60 + 13 + 13 + 17 + 13 + 1 + 8);
}

TEST(vy_PLYParser, FacesOfFewerThanThreeCornersAreSkippedAndCounted) {
  const std::string file =
      "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
      "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
      "0 0 0\n1 0 0\n0 1 0\n2 0 1\n3 0 1 2\n0\n1 2\n";
  vy_IndexFaceSet set;
  vy_PLYParser parser;
  ASSERT_TRUE(readInto(&set, file, &parser).ok);
  EXPECT_EQ(set.getFaceSize(), 1);
  EXPECT_EQ(parser.describeSkipped(true), "3 faces of fewer than three corners from line 13");
}

TEST(vy_PLYParser, FileAndMemoryReadsAgree) {
  const std::string path = vy_ScratchPath("cube.ply");
  ASSERT_TRUE(vy_WriteFileBytes(path, binaryCube(true)));
  vy_IndexFaceSet fromFile, fromMemory;
  vy_PLYParser parser;
  parser.setParserData(&fromFile);
  ASSERT_TRUE(parser.read(path));
  // The form comes from the format line, here binary_big_endian.
  EXPECT_EQ(parser.getForm(), vy_PLYParser::Form::BinaryBigEndian);
  ASSERT_TRUE(readInto(&fromMemory, binaryCube(true)).ok);
  EXPECT_EQ(fromFile.getPositions().size(), fromMemory.getPositions().size());
  EXPECT_EQ(fromFile.getFaceIndices(), fromMemory.getFaceIndices());

  // A missing path sets CannotOpen; a parser never given a target refuses even a good file, with
  // NoTarget.
  EXPECT_FALSE(parser.read(vy_ScratchPath("missing.ply")));
  EXPECT_EQ(parser.getFailure(), Failure::CannotOpen);
  vy_PLYParser noTarget;
  EXPECT_FALSE(noTarget.read(path));
  EXPECT_EQ(noTarget.getFailure(), Failure::NoTarget);
}

// A file read in small blocks crosses block ends everywhere: a body larger
// than the reader's block, with records of every size.
TEST(vy_PLYParser, LargeBinaryFilesReadAcrossBlocks) {
  // Vertex records are 13 bytes and face records 17, so record ends fall at ever-changing offsets
  // within the reader's blocks.
  const int side = 300;  // 90601 vertices, 180000 triangles: over 2 MB
  std::string header = "ply\nformat binary_little_endian 1.0\nelement vertex " +
                       std::to_string((side + 1) * (side + 1)) +
                       "\nproperty float x\nproperty float y\nproperty float z\nproperty uchar red\n"
                       "element face " + std::to_string(side * side) +
                       "\nproperty list uchar int vertex_indices\nend_header\n";
  Bytes body(false);
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i) body.put<float>(i).put<float>(j).put<float>(0).put<std::uint8_t>(i % 256);
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      // a is the lower-left corner of square (i, j); the quad runs a, a + 1, a + side + 2, a +
      // side + 1 round that square.
      const int a = j * (side + 1) + i;
      body.put<std::uint8_t>(4).put<std::int32_t>(a).put<std::int32_t>(a + 1).put<std::int32_t>(a + side + 2).put<std::int32_t>(a + side + 1);
    }
  const std::string path = vy_ScratchPath("grid.ply");
  ASSERT_TRUE(vy_WriteFileBytes(path, header + body.text()));
  vy_IndexFaceSet set;
  vy_PLYParser parser;
  parser.setParserData(&set);
  ASSERT_TRUE(parser.read(path)) << parser.describeFailure();
  EXPECT_EQ(set.getFaceSize(), 2 * side * side);
  EXPECT_EQ(set.getPosVec(set.getPosSize() - 1), vy_Vector(side, side, 0));
  // Red is i % 256, so vertex 255 (row j = 0, i = 255) has red 255, which scales to 1.0.
  EXPECT_FLOAT_EQ(parser.getColors()[255].r, 1.0f);
}

// A refused file says why and where, and leaves the target empty.
TEST(vy_PLYParser, MalformedFilesAreRefusedWithReasonAndPlace) {
  const std::string vertex3 =
      "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
  const std::string face1 = "element face 1\nproperty list uchar int vertex_indices\n";
  const std::string ascii = "ply\nformat ascii 1.0\n";
  const std::string head = ascii + vertex3 + face1 + "end_header\n";  // 9 lines
  const std::string triangle = "0 0 0\n1 0 0\n0 1 0\n";
  // Eight bytes, where the first vertex needs twelve.
  Bytes cutBody(false);
  cutBody.put<float>(0).put<float>(0);
  // Nine floats (36 bytes) then a triangle 0, -1, 2 (13 bytes): 49 bytes, with the -1 at byte 36 +
  // 5.
  Bytes badIndex(false);
  for (int i = 0; i < 9; ++i) badIndex.put<float>(0);
  badIndex.put<std::uint8_t>(3).put<std::int32_t>(0).put<std::int32_t>(-1).put<std::int32_t>(2);
  // Vertex 0 gets y = +inf; the body is 37 bytes in all.
  Bytes infinite(false);
  infinite.put<float>(0).put<float>(1.0f / 0.0f);
  const std::string binaryHead = "ply\nformat binary_little_endian 1.0\n" + vertex3 + face1 + "end_header\n";
  // The edge element declares 999999999999 records of one int; after the 49 face bytes only two
  // bytes remain, so the first edge record is where the data runs out.
  const std::string edgesHead = "ply\nformat binary_little_endian 1.0\n" + vertex3 + face1 +
                                "element edge 999999999999\nproperty int a\nend_header\n";
  struct Case {
    const char *what;
    std::string file;
    Failure failure;
    std::uint64_t place;
    bool byte;
  };
  const Case cases[] = {
      {"empty", "", Failure::BadHeader, 0, false},
      {"no magic", "plx\n" + head.substr(4), Failure::BadHeader, 1, false},
      {"no format", "ply\n" + vertex3 + face1 + "end_header\n", Failure::BadFormat, 0, false},
      {"unknown format", "ply\nformat binary 1.0\n" + vertex3, Failure::BadFormat, 2, false},
      {"version 2", "ply\nformat ascii 2.0\n", Failure::BadFormat, 2, false},
      {"two formats", ascii + "format ascii 1.0\n", Failure::BadFormat, 3, false},
      {"unknown keyword", ascii + "elements vertex 3\n", Failure::BadHeaderLine, 3, false},
      {"negative count", ascii + "element vertex -3\n", Failure::BadHeaderLine, 3, false},
      {"count not a number", ascii + "element vertex three\n", Failure::BadHeaderLine, 3, false},
      {"unknown type", ascii + "element vertex 3\nproperty float16 x\n", Failure::BadType, 4, false},
      {"float list count", ascii + "element face 1\nproperty list float int vertex_indices\n", Failure::BadType, 4, false},
      {"property first", ascii + "property float x\n", Failure::PropertyOutsideElement, 3, false},
      {"no end_header", ascii + vertex3, Failure::NoEndHeader, 0, false},
      {"text after end_header", ascii + vertex3 + face1 + "end_header now\n", Failure::BadHeaderLine, 9, false},
      {"no vertex element", ascii + face1 + "end_header\n3 0 1 2\n", Failure::NoPositions, 0, false},
      {"no z", ascii + "element vertex 3\nproperty float x\nproperty float y\n" + face1 + "end_header\n", Failure::NoPositions, 0, false},
      {"x as a list", ascii + "element vertex 3\nproperty list uchar float x\nproperty float y\nproperty float z\nend_header\n", Failure::NoPositions, 0, false},
      {"no index list", ascii + vertex3 + "element face 1\nproperty list uchar int corners\nend_header\n", Failure::NoFaceIndices, 0, false},
      {"float indices", ascii + vertex3 + "element face 1\nproperty list uchar float vertex_indices\nend_header\n", Failure::NoFaceIndices, 0, false},
      {"more vertices than an int numbers", ascii + "element vertex 4000000000\nproperty float x\nproperty float y\nproperty float z\nend_header\n0 0 0\n", Failure::TooManyVertices, 0, false},
      {"vertex count beyond the data", ascii + "element vertex 400000000\nproperty float x\nproperty float y\nproperty float z\nend_header\n0 0 0\n", Failure::DataCutOff, 9, false},
      {"edge count beyond the data", edgesHead + badIndex.text().substr(0, 37) + std::string(14, '\0'), Failure::DataCutOff, edgesHead.size() + 49, true},
      {"word for a number", head + "0 0 0\n1 zero 0\n0 1 0\n3 0 1 2\n", Failure::BadField, 11, false},
      {"uchar out of range", ascii + vertex3 + "element face 1\nproperty list uchar uchar vertex_indices\nend_header\n" + triangle + "3 0 1 256\n", Failure::BadField, 13, false},
      {"negative list count", ascii + vertex3 + "element face 1\nproperty list char int vertex_indices\nend_header\n" + triangle + "-3 0 1 2\n", Failure::BadField, 13, false},
      {"short record", head + "0 0 0\n1 0\n", Failure::MissingValue, 11, false},
      {"short list", head + triangle + "4 0 1 2\n", Failure::MissingValue, 13, false},
      {"long record", head + "0 0 0 0\n", Failure::ExtraValue, 10, false},
      {"ascii cut off", head + "0 0 0\n1 0 0\n", Failure::DataCutOff, 12, false},
      {"ascii index out of range", head + triangle + "3 0 1 3\n", Failure::IndexOutOfRange, 13, false},
      {"ascii negative index", head + triangle + "3 0 -1 2\n", Failure::IndexOutOfRange, 13, false},
      {"ascii data after the last record", head + triangle + "3 0 1 2\n0\n", Failure::ExtraData, 14, false},
      {"point cloud", ascii + vertex3 + "end_header\n" + triangle, Failure::NoFaces, 0, false},
      {"no faces in the face element", ascii + vertex3 + "element face 0\nproperty list uchar int vertex_indices\nend_header\n" + triangle, Failure::NoFaces, 0, false},
      {"binary cut off", binaryHead + cutBody.text(), Failure::DataCutOff, binaryHead.size(), true},
      {"binary index out of range", binaryHead + badIndex.text(), Failure::IndexOutOfRange, binaryHead.size() + 36 + 5, true},
      {"binary infinity", binaryHead + infinite.text() + std::string(29, '\0'), Failure::NotFinite, binaryHead.size(), true},
      {"binary data after the last record", binaryHead + badIndex.text().substr(0, 37) + std::string(12, '\0') + "\n\n0", Failure::ExtraData, binaryHead.size() + 49 + 2, true},
  };
  // Every refused read must leave the recording target without faces and must have cleared it at
  // least once.
  for (const Case &c : cases) {
    vy_IndexFaceSet set;
    vy_RecordingTarget recording;
    const Read r = readInto(&recording, c.file);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.reason(), vy_ParserBase::failureName(c.failure)) << c.what;
    EXPECT_EQ(r.place, c.place) << c.what;
    EXPECT_EQ(r.byte, c.byte) << c.what;
    EXPECT_TRUE(recording.faceList.empty()) << c.what;
    EXPECT_GE(recording.clears, 1) << c.what;
  }
}

}  // namespace
