// Reading Wavefront OBJ files with their MTL materials: corner forms and
// relative indices, polygons cut inside their outline, groups, materials
// and textures, the line forms other programs write, what is skipped, and
// every way a file is refused, with its line.
#include <gtest/gtest.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_OBJParser.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <support/vy_FileBytes.h>
#include <support/vy_RecordingTarget.h>
#include <support/vy_ScratchPath.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Failure = vy_ParserBase::Failure;

// Holds the outcome of one read, copied from the parser, so each case can be reported after the
// parser is gone.
struct Read {
  bool ok = false;
  Failure failure = Failure::None;
  std::size_t place = 0;
  std::string reason() const { return vy_ParserBase::failureName(failure); }
};

// Binds the target before each read, then takes failure and place right after readBytes. An empty
// folder leaves mtllib with nowhere to look, as the in-memory check at the material test shows.
Read readText(vy_ParserData *target, const std::string &text, vy_OBJParser *parser,
              const std::string &folder = std::string()) {
  parser->setParserData(target);
  Read r;
  r.ok = parser->readBytes(text, folder);
  r.failure = parser->getFailure();
  r.place = parser->getFailurePlace();
  return r;
}

// A fresh parser on each call, so no state carries from one case to the next.
Read readText(vy_ParserData *target, const std::string &text) {
  vy_OBJParser parser;
  return readText(target, text, &parser);
}

// A folder of the running test for an OBJ file and the files beside it.
std::string scratchFolder() {
  // Created up front so that the MTL, image and OBJ files can be written into it.
  const std::string folder = vy_ScratchPath("files");
  std::filesystem::create_directories(folder);
  return folder;
}

// Positions (0,0,0), (2,0,0) and (0,3,0). Faces in these tests name them 1 to 3.
const char kTriangle[] = "v 0 0 0\nv 2 0 0\nv 0 3 0\n";

TEST(vy_OBJParser, EveryCornerFormNamesTheSameTriangle) {
  // Three vt lines and one vn line put every index used by the forms below in range.
  const std::string lists = std::string(kTriangle) + "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\n";
  // The forms cover each slash pattern, relative -3..-1 (which with three vertices means 1..3),
  // tabs and trailing blanks, the "fo" keyword and a trailing comment.
  const char *faces[] = {"f 1 2 3",          "f 1/1 2/2 3/3",   "f 1//1 2//1 3//1",
                         "f 1/1/1 2/2/1 3/3/1", "f -3 -2 -1",     "f -3/-3/-1 -2/-2/-1 -1/-1/-1",
                         "f\t1 2\t3  ",       "fo 1 2 3",        "f 1 2 3 # a comment"};
  for (const char *face : faces) {
    vy_IndexFaceSet set;
    const Read r = readText(&set, lists + face + "\n");
    ASSERT_TRUE(r.ok) << face << ": " << r.reason();
    ASSERT_EQ(set.getFaceSize(), 1) << face;
    // The target holds corners 0-based.
    EXPECT_EQ(set.getFaceData(0), (std::vector<int>{0, 1, 2})) << face;
    EXPECT_EQ(set.getPosVec(2), vy_Vector(0, 3, 0)) << face;
  }
}

// Relative indices count back from the last vertex read so far, not from
// the end of the file.
TEST(vy_OBJParser, RelativeIndicesCountBackFromTheirOwnLine) {
  vy_IndexFaceSet set;
  // The first face has three vertices behind it, so -3 -2 -1 means 1 2 3. After "v 5 5 5" there
  // are four, so -4 means vertex 1 at (0,0,0) and -1 means vertex 4 at (5,5,5).
  ASSERT_TRUE(readText(&set, std::string(kTriangle) + "f -3 -2 -1\nv 5 5 5\nf -4 -1 -2\n").ok);
  ASSERT_EQ(set.getFaceSize(), 2);
  EXPECT_EQ(set.getPosVec(set.getFaceData(1, 1)), vy_Vector(5, 5, 5));
  EXPECT_EQ(set.getPosVec(set.getFaceData(1, 0)), vy_Vector(0, 0, 0));
}

TEST(vy_OBJParser, VertexWeightsAreIgnoredAndColoursKept) {
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  // "v 0 0 0 2" has a fourth number, the weight, which is dropped. "v 1 0 0 1 0 0.5" has six
  // numbers, giving position (1,0,0) and colour (1, 0, 0.5). One colour is kept per vertex: three
  // in all.
  ASSERT_TRUE(readText(&set, "v 0 0 0 2\nv 1 0 0 1 0 0.5\nv 0 1 0\nf 1 2 3\n", &parser).ok);
  EXPECT_EQ(set.getPosVec(0), vy_Vector(0, 0, 0));
  ASSERT_EQ(parser.getColors().size(), 3u);
  EXPECT_FLOAT_EQ(parser.getColors()[1].r, 1.0f);
  EXPECT_FLOAT_EQ(parser.getColors()[1].b, 0.5f);
  EXPECT_FLOAT_EQ(parser.getColors()[0].g, 1.0f);  // no colour given: white
}

// Sum of the triangle areas and whether every triangle turns like the
// polygon (counter-clockwise seen from +z).
void expectCutInside(const vy_IndexFaceSet &set, double area) {
  // The z of (b-a)^(c-a) is twice the triangle's signed area in the xy plane. It is summed as
  // 0.5*z and compared with the polygon's area.
  double sum = 0;
  for (int f = 0; f < set.getFaceSize(); ++f) {
    const vy_Vector a = set.getPosVec(set.getFaceData(f, 0)), b = set.getPosVec(set.getFaceData(f, 1)),
                    c = set.getPosVec(set.getFaceData(f, 2));
    const double z = ((b - a) ^ (c - a)).z;
    EXPECT_GE(z, 0.0) << "triangle " << f << " turns against its polygon";
    sum += 0.5 * z;
  }
  // The tolerance is only for rounding: each test's area is exact in its own numbers.
  EXPECT_NEAR(sum, area, 1e-12);
}

TEST(vy_OBJParser, PolygonsAreCutIntoTrianglesInsideTheirOutline) {
  // An L whose first corner sees only part of it: a fan from there would
  // leave the outline.
  const std::string l = "v 2 1 0\nv 1 1 0\nv 1 2 0\nv 0 2 0\nv 0 0 0\nv 2 0 0\nf 1 2 3 4 5 6\n";
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  ASSERT_TRUE(readText(&set, l, &parser).ok);
  EXPECT_EQ(set.getFaceSize(), 4);
  expectCutInside(set, 3.0);
  // Cut by the outline method, not fanned.
  EXPECT_EQ(parser.getCutCounts().polygons, 1u);
  EXPECT_EQ(parser.getCutCounts().fans, 0u);

  // A quadrilateral along its shorter diagonal; a triangle beside it.
  vy_IndexFaceSet quad;
  // The 4x1 quad has area 4. Triangle 2 5 3 spans (4,0), (9,9), (4,1): (5,9)^(0,1) has z = 5, so
  // its area is 2.5 and the total is 6.5.
  ASSERT_TRUE(readText(&quad, "v 0 0 0\nv 4 0 0\nv 4 1 0\nv 0 1 0\nv 9 9 0\nf 1 2 3 4\nf 2 5 3\n").ok);
  ASSERT_EQ(quad.getFaceSize(), 3);
  expectCutInside(quad, 4.0 + 0.5 * ((vy_Vector(9, 9, 0) - vy_Vector(4, 0, 0)) ^ (vy_Vector(4, 1, 0) - vy_Vector(4, 0, 0))).z);

  // A bow tie has no inside: it is cut as a fan and counted.
  vy_IndexFaceSet bowTie;
  vy_OBJParser bowTieParser;
  // Five corners still give three triangles; only the fan count shows that the outline method
  // failed.
  ASSERT_TRUE(readText(&bowTie, "v 0 0 0\nv 1 1 0\nv 1 0 0\nv 0 1 0\nv 0.5 2 0\nf 1 2 3 4 5\n", &bowTieParser).ok);
  EXPECT_EQ(bowTie.getFaceSize(), 3);
  EXPECT_EQ(bowTieParser.getCutCounts().fans, 1u);
}

TEST(vy_OBJParser, KeptPolygonsReachTheTargetAsTheyStand) {
  vy_RecordingTarget target;
  vy_OBJParser parser;
  parser.setKeepPolygons(true);
  // Kept faces keep the file's 1-based numbers, and the quad stays one face of four corners.
  ASSERT_TRUE(readText(&target, "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 2 0\nf 1 2 3 4\nf 2 5 3\n", &parser).ok);
  EXPECT_EQ(target.faceList, (std::vector<std::vector<int>>{{1, 2, 3, 4}, {2, 5, 3}}));
}

TEST(vy_OBJParser, GroupsNameTheirFacesInTheTargetsNumbering) {
  const std::string text = std::string(kTriangle) + "v 2 3 0\n" +
                           "f 1 2 3\no robot\nf 1 2 4 3\ng arm left\nf 2 4 3\ng\nf 1 2 3\no robot\nf 3 2 1\n";
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  ASSERT_TRUE(readText(&set, text, &parser).ok);
  const std::vector<vy_OBJParser::Group> &groups = parser.getGroups();
  ASSERT_EQ(groups.size(), 5u);
  const char *names[] = {"default", "robot", "arm left", "default", "robot"};
  const std::size_t first[] = {0, 1, 3, 4, 5}, count[] = {1, 2, 1, 1, 1};
  for (std::size_t g = 0; g < groups.size(); ++g) {
    EXPECT_EQ(groups[g].name, names[g]);
    EXPECT_EQ(groups[g].firstFace, first[g]);
    EXPECT_EQ(groups[g].faceCount, count[g]);
  }
}

TEST(vy_OBJParser, MaterialsComeFromTheMTLFilesIntoThePalette) {
  const std::string folder = scratchFolder();
  // Red has Ns 500 and both d and Tr. Glass uses CR LF line ends. Bare ends without a line feed,
  // and its Kd lies outside 0..1.
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/paint.mtl",
                                "# paint\nnewmtl red\nKa 0.1 0.2 0.3\nKd 1 0 0\nKs 0.5\nKe 0 0 0.25\n"
                                "Ns 500\nd 0.5\nTr 0.9\nillum 2\n\nnewmtl glass\r\nKd 0 0 1\r\nTr 0.75\r\n"
                                "newmtl bare\nKd 2 -1 0.5"));
  // The name holds a blank, so mtllib takes the rest of its line as one file name.
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/more paint.mtl", "newmtl green\nKd 0 1 0\n"));
  // The face before any usemtl gets -1. Chrome is defined in no MTL file and takes palette entry
  // 4, after the four names from the files, in file order.
  const std::string text = "mtllib paint.mtl\nmtllib more paint.mtl\n" + std::string(kTriangle) +
                           "f 1 2 3\nusemtl glass\nf 1 2 3\nusemtl green\nf 1 2 3\nusemtl red\nf 3 2 1\n"
                           "usemtl chrome\nf 1 3 2\n";
  // Both modes yield one palette and one list of IDs; only the material mode differs.
  for (bool palette : {false, true}) {
    vy_IndexFaceSet set;
    vy_OBJParser parser;
    parser.setPaletteMode(palette);
    const Read r = readText(&set, text, &parser, folder);
    ASSERT_TRUE(r.ok) << parser.describeFailure();
    EXPECT_EQ(parser.getMaterialNames(),
              (std::vector<std::string>{"red", "glass", "bare", "green", "chrome"}));
    ASSERT_EQ(set.getPaletteSize(), 5);
    const vy_Material &red = set.getMaterial(0);
    EXPECT_FLOAT_EQ(red.getAmbient().getB(), 0.3f);
    EXPECT_FLOAT_EQ(red.getDiffuse().getR(), 1.0f);
    EXPECT_FLOAT_EQ(red.getSpecular().getG(), 0.5f);
    EXPECT_FLOAT_EQ(red.getEmission().getB(), 0.25f);
    EXPECT_FLOAT_EQ(red.getShininess(), 64.0f);
    // Glass has only Tr 0.75, which gives alpha 1 - 0.75 = 0.25 on the next line.
    EXPECT_FLOAT_EQ(red.getAlpha(), 0.5f);  // d holds over Tr
    EXPECT_FLOAT_EQ(set.getMaterial(1).getAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(set.getMaterial(2).getDiffuse().getR(), 1.0f);  // clamped to 0..1
    EXPECT_FLOAT_EQ(set.getMaterial(2).getDiffuse().getG(), 0.0f);
    EXPECT_EQ(set.getElemMaterialIDs(), (std::vector<int>{-1, 1, 3, 0, 4}));
    EXPECT_EQ(set.getMaterialMode(), palette ? VY_MATERIAL_PALETTE : VY_MATERIAL_OWN);
    // What the MTL file leaves out counts at its mtllib line.
    EXPECT_EQ(parser.describeSkipped(true),
              "1 MTL illum statements at line 1, 1 materials no MTL file defines at line 13");
  }
}

TEST(vy_OBJParser, MissingMaterialFilesAndTexturesAreNamedNotFatal) {
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  ASSERT_TRUE(readText(&set, "mtllib gone.mtl\n" + std::string(kTriangle) + "usemtl x\nf 1 2 3\n", &parser,
                       scratchFolder()).ok);
  EXPECT_EQ(parser.describeSkipped(true),
            "1 MTL files not found at line 1, 1 materials no MTL file defines at line 5");
  vy_OBJParser inMemory;
  // No folder is given here, so the MTL file is not looked for at all.
  ASSERT_TRUE(readText(&set, "mtllib gone.mtl\n" + std::string(kTriangle) + "f 1 2 3\n", &inMemory).ok);
  EXPECT_EQ(inMemory.describeSkipped(true), "1 MTL files (no folder to look in) at line 1");
}

// Each pair of a position and a coordinate becomes a vertex of its own, and
// the material's map_Kd image the texture.
TEST(vy_OBJParser, TexturedFaceSetsGetTheirCoordinatesAndImage) {
  const std::string folder = scratchFolder();
  vy_Image image(64, 64);
  ASSERT_TRUE(image.writeBMP(folder + "/skin.bmp"));
  // The -s and -clamp options come before the image name, and only skin.bmp is taken as the file.
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/skin.mtl", "newmtl skin\nmap_Kd -s 1 1 1 -clamp on skin.bmp\n"));
  // Face 3 uses vertex 1 with coordinate 5 while the other faces use it with coordinate 1. That
  // forces a copy of vertex 1, which gets index 4, after the four positions.
  const std::string text = "mtllib skin.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nusemtl skin\n"
                           "f 1/1 2/2 3/3\nf 1/1 3/3 4/4\nf 1/5 3/3 4/4\n";
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/quad.obj", text));
  vy_IFSTexture texture;
  vy_OBJParser parser;
  parser.setIFSTexture(&texture);
  ASSERT_TRUE(parser.read(folder + "/quad.obj")) << parser.describeFailure();
  EXPECT_EQ(parser.getTextureFile(), folder + "/skin.bmp");
  // One list per vertex of the result, copies included: vertex 0 lists its copy 4, and the rest
  // list none.
  EXPECT_EQ(parser.getSeamDuplicates(), (std::vector<std::vector<int>>{{4}, {}, {}, {}, {}}));

  // Read by the shape itself: the copies of a corner share one normal.
  ASSERT_TRUE(texture.readOBJFile(folder + "/quad.obj"));
  ASSERT_TRUE(texture.hasDrawableImage());
  const vy_IndexFaceSet &set = *texture.getFaceSet();
  EXPECT_EQ(set.getPosSize(), 5);  // vertex 1 with two coordinates
  EXPECT_EQ(set.getFaceSize(), 3);
  EXPECT_EQ(texture.getTexCoordArray().size(), 5u);
  EXPECT_EQ(texture.getSeamDuplicates()[0], std::vector<int>{4});
  // The copy shares its original's normal, so lighting does not break along the seam.
  EXPECT_EQ(set.getVertexNormal(0), set.getVertexNormal(4));
  // Face 1 is 1/1 3/3 4/4: corner 1 takes vt 3 (1,1), and corner 2 takes vt 4 (0,1). Face 2's
  // corner 0 takes vt 5 (0.5,0.5), while its position stays (0,0,0).
  EXPECT_FLOAT_EQ(texture.getTextureCoord(1, 1).x, 1.0f);
  EXPECT_FLOAT_EQ(texture.getTextureCoord(1, 2).y, 1.0f);
  EXPECT_FLOAT_EQ(texture.getTextureCoord(2, 0).x, 0.5f);
  EXPECT_EQ(set.getPosVec(set.getFaceData(2, 0)), vy_Vector(0, 0, 0));
}

// What other programs write around the statements.
TEST(vy_OBJParser, LineFormsOfOtherProgramsRead) {
  struct Case {
    const char *what;
    std::string text;
  };
  // Each case must give one face whose corners 2 and 3 are (2,0,0) and (0,3,0). A trailing
  // backslash joins a line to the next, also before CR LF and at the very end of the file. The
  // last case shows that a face may name a vertex given after it.
  const Case cases[] = {
      {"CR LF", "v 0 0 0\r\nv 2 0 0\r\nv 0 3 0\r\nf 1 2 3\r\n"},
      {"no final line feed", "v 0 0 0\nv 2 0 0\nv 0 3 0\nf 1 2 3"},
      {"byte-order mark", "\xEF\xBB\xBFv 0 0 0\nv 2 0 0\nv 0 3 0\nf 1 2 3\n"},
      {"continued lines", "v 0 0 0\nv 2 \\\n0 0\nv 0 3 0\nf 1 \\\r\n 2 \\\n3\n"},
      {"continuation at the end", "v 0 0 0\nv 2 0 0\nv 0 3 0\nf 1 2 3 \\"},
      {"blanks and comments", "# made by hand\n\n  v 0 0 0\n\tv 2 0 0 # corner\nv 0 3 0\n\nf 1 2 3\n"},
      {"number forms", "v 0 0 0\nv +2. 0.0 0e0\nv .0 3E0 -0\nf 1 2 3\n"},
      {"a vertex after its face", "v 0 0 0\nv 2 0 0\nf 1 2 3\nv 0 3 0\n"},
  };
  for (const Case &c : cases) {
    vy_IndexFaceSet set;
    const Read r = readText(&set, c.text);
    ASSERT_TRUE(r.ok) << c.what << ": " << r.reason() << " at " << r.place;
    ASSERT_EQ(set.getFaceSize(), 1) << c.what;
    EXPECT_EQ(set.getPosVec(set.getFaceData(0, 1)), vy_Vector(2, 0, 0)) << c.what;
    EXPECT_EQ(set.getPosVec(set.getFaceData(0, 2)), vy_Vector(0, 3, 0)) << c.what;
  }
}

TEST(vy_OBJParser, WhatIsNotReadIsSkippedAndNamed) {
  const std::string text = std::string(kTriangle) +
                           "v 1 2 3.1+e2\nv 1 2\nvt bad\nvn 0 0\nvn 0 0 1\nvp 0.5\nl 1 2 3\nl 1 2\np 1\n"
                           "s 1\ncstype bspline\nf 1//2 2//2 3//2\n";
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  ASSERT_TRUE(readText(&set, text, &parser).ok) << parser.describeFailure();
  // The two unreadable v lines are not stored either.
  EXPECT_EQ(set.getPosSize(), 3);  // the unused vertices are left out
  EXPECT_EQ(parser.describeSkipped(true),
            "1 vp statements at line 9, 2 lines (l) from line 10, 1 points (p) at line 12, "
            "1 smoothing groups (s) at line 13, 1 cstype statements at line 14, "
            "1 unreadable vt lines at line 6, 2 unreadable v lines no face uses from line 4, "
            "1 unreadable vn lines at line 7, 2 normals (vn; the shape computes its own) from line 7");
}

// The names of skipped statements are the file's own words: a file of
// garbage names a bounded list, long words cut, the rest counted together.
TEST(vy_OBJParser, SkippedNamesFromTheFileAreBounded) {
  // The 100-x name is cut to the longest allowed length, and forty junk names follow: 41 distinct
  // names.
  std::string text = std::string(kTriangle) + "f 1 2 3\n" + std::string(100, 'x') + " 1\n";
  for (int k = 0; k < 40; ++k) text += "junk" + std::to_string(k) + " 1\n";
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  ASSERT_TRUE(readText(&set, text, &parser).ok) << parser.describeFailure();
  const auto &skipped = parser.getSkipped();
  ASSERT_EQ(skipped.size(), vy_ParserBase::kMostSkippedNames + 1);
  EXPECT_EQ(skipped[0].name, std::string(vy_ParserBase::kLongestSkippedName, 'x'));
  EXPECT_EQ(skipped.back().name, "other constructs");
  EXPECT_EQ(skipped.back().count, 41 - vy_ParserBase::kMostSkippedNames);
  EXPECT_EQ(skipped.back().firstLine, 5 + vy_ParserBase::kMostSkippedNames);
}

TEST(vy_OBJParser, FileAndMemoryReadsAgree) {
  const std::string folder = scratchFolder();
  const std::string text = std::string(kTriangle) + "v 2 3 0\nf 1 2 4 3\n";
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/quad.obj", text));
  vy_IndexFaceSet fromFile, fromMemory;
  vy_OBJParser parser;
  parser.setParserData(&fromFile);
  // Read from the file through path, then the same bytes through readBytes, into separate sets.
  ASSERT_TRUE(parser.read(folder + "/quad.obj"));
  ASSERT_TRUE(readText(&fromMemory, text).ok);
  EXPECT_EQ(fromFile.getFaceIndices(), fromMemory.getFaceIndices());
  EXPECT_EQ(fromFile.getPosSize(), fromMemory.getPosSize());

  EXPECT_FALSE(parser.read(folder + "/missing.obj"));
  EXPECT_EQ(parser.getFailure(), Failure::CannotOpen);
  std::string zero = std::string(kTriangle) + "f 1 2 3\n";
  // Byte 4 is the first vertex's y digit. The NUL makes the whole input count as not text, rather
  // than as a bad vertex line.
  zero[4] = '\0';
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/zero.obj", zero));
  EXPECT_FALSE(parser.read(folder + "/zero.obj"));
  EXPECT_EQ(parser.getFailure(), Failure::NotText);
  vy_IndexFaceSet zeroSet;
  const Read inMemory = readText(&zeroSet, zero);  // the same bytes, the same answer
  EXPECT_FALSE(inMemory.ok);
  EXPECT_EQ(inMemory.failure, Failure::NotText);
  EXPECT_EQ(zeroSet.getFaceSize(), 0);
  // No target was ever set, so read refuses before parsing.
  vy_OBJParser noTarget;
  EXPECT_FALSE(noTarget.read(folder + "/quad.obj"));
  EXPECT_EQ(noTarget.getFailure(), Failure::NoTarget);
}

// A refused file says why and on which line, and leaves the target empty.
TEST(vy_OBJParser, MalformedFilesAreRefusedWithReasonAndLine) {
  const std::string t = kTriangle;  // lines 1 to 3
  struct Case {
    const char *what;
    std::string text;
    Failure failure;
    std::size_t line;
  };
  const Case cases[] = {
      {"index 0", t + "f 0 1 2\n", Failure::ZeroIndex, 4},
      {"index past the vertices", t + "f 1 2 4\n", Failure::IndexOutOfRange, 4},
      {"relative index before the first", t + "f -1 -2 -4\n", Failure::IndexOutOfRange, 4},
      {"vertex index never given", t + "f 1 2 3\nf 1 2 9\nv 1 1 1\n", Failure::IndexOutOfRange, 5},
      {"coordinate index past the list", t + "vt 0 0\nf 1/1 2/2 3/1\n", Failure::IndexOutOfRange, 5},
      {"normal index past the list", t + "vn 0 0 1\nf 1//1 2//1 3//2\n", Failure::IndexOutOfRange, 5},
      {"relative normal before the first", t + "f 1//-1 2 3\n", Failure::IndexOutOfRange, 4},
      {"word for an index", t + "f 1 two 3\n", Failure::BadCorner, 4},
      {"four parts", t + "f 1/1/1/1 2 3\n", Failure::BadCorner, 4},
      {"empty normal", t + "vt 0 0\nf 1/1/ 2 3\n", Failure::BadCorner, 5},
      {"blank inside a corner", t + "f 1 / 2 3\n", Failure::BadCorner, 4},
      {"two corners", t + "f 1 2\n", Failure::TooFewCorners, 4},
      {"continued face", t + "f 1 \\\n2\n", Failure::TooFewCorners, 4},
      {"used vertex that is no vertex", "v 0 0 0\nv 1 0 0\nv 0 1 zero\nf 1 2 3\n", Failure::BadVertexLine, 3},
      {"used vertex of two numbers", "v 0 0 0\nv 1 0\nv 0 1 0\nf 1 2 3\n", Failure::BadVertexLine, 2},
      {"used vertex of five numbers", "v 0 0 0\nv 1 0 0 1 1\nv 0 1 0\nf 1 2 3\n", Failure::BadVertexLine, 2},
      {"infinite vertex", "v 0 0 0\nv 1e999 0 0\nv 0 1 0\nf 1 2 3\n", Failure::BadVertexLine, 2},
      {"lines and points only", t + "l 1 2\np 3\n", Failure::NoFaces, 0},
      {"empty", "", Failure::NoFaces, 0},
  };
  for (const Case &c : cases) {
    vy_RecordingTarget target;
    vy_OBJParser parser;
    const Read r = readText(&target, c.text, &parser);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.reason(), vy_ParserBase::failureName(c.failure)) << c.what;
    EXPECT_EQ(r.place, c.line) << c.what;
    EXPECT_TRUE(target.faceList.empty()) << c.what;
    // The recording target counts its clears; at least one means the refusal emptied it rather
    // than leaving earlier faces behind.
    EXPECT_GE(target.clears, 1) << c.what;
  }
}

TEST(vy_OBJParser, MalformedMaterialLinesNameTheirFile) {
  const std::string folder = scratchFolder();
  ASSERT_TRUE(vy_WriteFileBytes(folder + "/bad.mtl", "newmtl a\nKd 1 0 0\nNs lots\n"));
  vy_IndexFaceSet set;
  vy_OBJParser parser;
  const Read r = readText(&set, "mtllib bad.mtl\n" + std::string(kTriangle) + "f 1 2 3\n", &parser, folder);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, Failure::BadMaterialLine);
  EXPECT_EQ(r.place, 3u);
  EXPECT_EQ(parser.getFailureRecord().file, folder + "/bad.mtl");
  EXPECT_EQ(parser.describeFailure(), "BadMaterialLine at line 3 of " + folder + "/bad.mtl");
  EXPECT_EQ(set.getFaceSize(), 0);
}

TEST(vy_OBJParser, TexturedCoordinatesThatAreNoNumbersAreRefusedWhenUsed) {
  vy_IFSTexture texture;
  vy_OBJParser parser;
  parser.setIFSTexture(&texture);
  const std::string text = std::string(kTriangle) + "vt 0 0\nvt x y\nvt 1 1\nf 1/1 2/2 3/3\n";
  EXPECT_FALSE(parser.readBytes(text));
  EXPECT_EQ(parser.getFailure(), Failure::BadTexCoord);
  EXPECT_EQ(parser.getFailurePlace(), 5u);
  EXPECT_FALSE(texture.readOBJData(text));
  EXPECT_EQ(texture.getFaceSet()->getFaceSize(), 0);

  // Without an image the coordinates have nowhere to go: every vertex gets
  // (0, 0).
  ASSERT_TRUE(texture.readOBJData(std::string(kTriangle) + "vt 0.5 0.5\nf 1/1 2/1 3/1\n"));
  // One coordinate per vertex, all three at (0,0).
  EXPECT_EQ(texture.getTexCoordArray().size(), 3u);
  EXPECT_EQ(texture.getTexCoordArray()[2].x, 0.0f);
}

}  // namespace
