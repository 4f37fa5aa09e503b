// The Metasequoia reader on small inline documents.
#include <gtest/gtest.h>
#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "vy_TextureTestSupport.h"
#include "support/vy_FileBytes.h"

namespace {

using Faces = std::vector<std::vector<int>>;

// Builds a document whose object "obj" holds the four square vertices and one quad face. The
// default groups give that face material 0 and one coordinate pair per corner (0 0, 1 0, 1 1, 0
// 1). The helper's document also declares two materials, which the palette checks below rely on.
std::string squareQuad(const std::string &groups = "M(0) UV(0 0 1 0 1 1 0 1)") {
  return vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t4 V(0 1 2 3) " + groups + "\n");
}

void expectCoords(const std::vector<vy_TexCoord> &actual,
                  const std::vector<std::pair<float, float>> &expected) {
  // ASSERT rather than EXPECT, so the loop never indexes past a shorter actual array.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_FLOAT_EQ(actual[i].x, expected[i].first) << "corner " << i;
    EXPECT_FLOAT_EQ(actual[i].y, expected[i].second) << "corner " << i;
  }
}

// A reader aimed at a plain face set.
struct FaceSetRead {
  vy_IndexFaceSet set;
  vy_MQOParser parser;

  FaceSetRead() { parser.setParserData(&set); }
  bool read(const std::string &text, int material = -1) {
    return parser.readMQOData(text.c_str(), "obj", material, true);
  }
  // The faces as the reader hands them over: vertex numbers counted from 1.
  Faces faces() const {
    Faces out;
    for (int f = 0; f < set.getFaceSize(); ++f) {
      out.push_back(set.getFaceData(f));
      // Shifts each zero-based index by one. For example, face data {2, 1, 0} becomes {3, 2, 1}.
      for (int &index : out.back()) ++index;
    }
    return out;
  }
  const std::vector<int> &materials() const { return set.getElemMaterialIDs(); }
};

// Trace: the file quad V(0 1 2 3) is reversed and split into (2, 1, 0) and (2, 0, 3). Coordinates
// follow their corners with v flipped to 1 - v. Corner 2's UV (1, 1) becomes (1, 0), corner 1's
// (1, 0) becomes (1, 1), and corner 0's (0, 0) becomes (0, 1), which gives the first expected
// triple.
TEST(vy_MQOParser, QuadSplitsIntoTwoTrianglesWithFlippedWindingAndCoordinates) {
  FaceSetRead r;
  ASSERT_TRUE(r.read(squareQuad()));

  EXPECT_EQ(r.faces(), (Faces{{3, 2, 1}, {3, 1, 4}}));
  expectCoords(r.parser.getFaceCoords(0), {{1, 0}, {1, 1}, {0, 1}});
  expectCoords(r.parser.getFaceCoords(1), {{1, 0}, {0, 1}, {0, 0}});
  EXPECT_EQ(r.materials(), (std::vector<int>{0, 0}));

  ASSERT_EQ(r.set.getFaceSize(), 2);
  EXPECT_EQ(r.set.getPosSize(), 4);
  EXPECT_EQ(r.set.getFaceType(), VY_FACE_TRIANGLES);
  EXPECT_EQ(r.set.getFaceData(0), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(r.set.getFaceData(1), (std::vector<int>{2, 0, 3}));
  EXPECT_EQ(r.set.getElemMaterialID(1), 0);
  EXPECT_EQ(r.set.getPosVec(2), vy_Vector(1, 1, 0));
}

TEST(vy_MQOParser, TriangleWithoutGroupsKeepsNoCoordinatesAndNoMaterial) {
  FaceSetRead r;
  // Vertex 2 is used by no face, so it is dropped and file vertex 3 becomes position 2. V(0 1 3)
  // reversed is (2, 1, 0), which is {3, 2, 1} counted from 1.
  ASSERT_TRUE(r.read(vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t3 V(0 1 3)\n")));
  EXPECT_EQ(r.faces(), (Faces{{3, 2, 1}}));
  EXPECT_TRUE(r.parser.getFaceCoords(0).empty());
  EXPECT_EQ(r.materials(), (std::vector<int>{-1}));
}

TEST(vy_MQOParser, UnknownGroupsOfAFaceLineAreSkipped) {
  FaceSetRead r;
  // COL, VCOL and UID are passed over, and the M(1) between them still reaches both halves of the
  // split quad.
  ASSERT_TRUE(r.read(squareQuad("COL(4294967295) M(1) VCOL(1 2 3 4) UID(7)")));
  EXPECT_EQ(r.materials(), (std::vector<int>{1, 1}));
}

// The same face and vertices, spelt as modellers write them and in the
// rarer ways the format allows (blanks inside groups, commas, leading
// zeros, a minus zero, skipped groups, exponents, long numbers): each
// reads alike.
TEST(vy_MQOParser, SpellingsOfTheSameLinesReadAlike) {
  // Each entry is the same quad with material 1 and the same UVs. The entry with two V groups
  // shows that the later group is the one kept, since the results must match the others.
  const std::string faceSpellings[] = {
      "4 V(0 1 2 3) M(1) UV(0 0 1 0 1 1 0 1)",
      "4 V( 0 1 2 3 ) M ( 1 ) UV ( 0 0 1 0 1 1 0 1 )",
      "4,V(0,1,2,3),M(1),UV(0,0,1,0,1,1,0,1)",
      "\t4\tV(000 01 2 3)\tM(01)\tUV(0.0 0e0 1 -0 1.000 1 0 10e-1)",
      "4 UV(0 0 1 0 1 1 0 1) M(1) V(0 1 2 3)",
      "4 V(0 1 2 3) COL(7) M(1) UV(0 0 1 0 1 1 0 1)",
      "4 V(9 9 9 9) V(0 1 2 3) M(1) UV(0 0 1 0 1 1 0 1)",
  };
  // The second spelling mixes commas, a trailing word, exponents and a minus zero. The third has a
  // decimal too long for float precision, which must still read as 1.
  const std::string vertexSpellings[] = {
      "\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n",
      "0,0,0\n1.0 0 0 extra\n1e0 10e-1 -0\n0.00000000000000000000 1 0\n",
      "0 0 0\n1 0 0\n1 1.00000000000000000000000001 0\n0 1 0\n",
  };
  // Every vertex spelling is tried with every face spelling, 21 documents in all, each read by a
  // fresh reader.
  for (const std::string &vertices : vertexSpellings)
    for (const std::string &face : faceSpellings) {
      FaceSetRead r;
      ASSERT_TRUE(r.read(vy_MQODocument(vertices, 4, "\t\t" + face + "\n")))
          << face << "\n" << vertices << r.parser.describeFailure();
      EXPECT_EQ(r.faces(), (Faces{{3, 2, 1}, {3, 1, 4}})) << face;
      EXPECT_EQ(r.materials(), (std::vector<int>{1, 1})) << face;
      expectCoords(r.parser.getFaceCoords(0), {{1, 0}, {1, 1}, {0, 1}});
      expectCoords(r.parser.getFaceCoords(1), {{1, 0}, {0, 1}, {0, 0}});
      ASSERT_EQ(r.set.getPosSize(), 4);
      EXPECT_EQ(r.set.getPosVec(1), vy_Vector(1, 0, 0)) << vertices;
      EXPECT_EQ(r.set.getPosVec(2), vy_Vector(1, 1, 0)) << vertices;
    }
}

TEST(vy_MQOParser, VertexLineWithTwoNumbersHasZeroZ) {
  FaceSetRead r;
  // The first vertex line has only two numbers; the other lines have three.
  ASSERT_TRUE(r.read(vy_MQODocument("\t\t1 2\n\t\t3 4 5\n\t\t6 7 8\n", 3, "\t\t3 V(0 1 2)\n")));
  ASSERT_EQ(r.set.getPosSize(), 3);
  EXPECT_EQ(r.set.getPosVec(0), vy_Vector(1, 2, 0));
  EXPECT_EQ(r.set.getPosVec(2), vy_Vector(6, 7, 8));
}

TEST(vy_MQOParser, MaterialFilterKeepsOnlyItsFacesAndTheVerticesThey_Use) {
  const std::string doc =
      vy_MQODocument("\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t\t5 0 0\n\t\t6 0 0\n\t\t5 1 0\n", 6,
                     "\t\t3 V(0 1 2) M(0)\n\t\t3 V(3 4 5) M(1)\n");
  FaceSetRead r;
  // Filtering on material 1 keeps only V(3 4 5). Its vertices are renumbered 0, 1 and 2, so file
  // vertex 3 (5, 0, 0) becomes position 0. The reversed face (5, 4, 3) becomes (2, 1, 0), which is
  // {3, 2, 1} counted from 1.
  ASSERT_TRUE(r.read(doc, 1));
  EXPECT_EQ(r.faces(), (Faces{{3, 2, 1}}));
  EXPECT_EQ(r.materials(), (std::vector<int>{1}));
  ASSERT_EQ(r.set.getPosSize(), 3);
  EXPECT_EQ(r.set.getPosVec(0), vy_Vector(5, 0, 0));
  EXPECT_EQ(r.set.getPosVec(2), vy_Vector(5, 1, 0));

  FaceSetRead all;
  // Any negative filter, not only -1, keeps every face and vertex.
  ASSERT_TRUE(all.read(doc, -5));
  EXPECT_EQ(all.set.getFaceSize(), 2);
  EXPECT_EQ(all.set.getPosSize(), 6);
}

TEST(vy_MQOParser, VerticesThatNoFaceUsesAreDropped) {
  FaceSetRead r;
  ASSERT_TRUE(r.read(
      vy_MQODocument("\t\t9 9 9\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n", 4, "\t\t3 V(1 2 3)\n")));
  EXPECT_EQ(r.set.getPosSize(), 3);
  EXPECT_EQ(r.faces(), (Faces{{3, 2, 1}}));
  EXPECT_EQ(r.set.getPosVec(0), vy_Vector(0, 0, 0));
}

// Two triangles share vertices 0 and 2; vertex 0 carries a different
// coordinate in each.
const char *kSeamFaces =
    "\t\t3 V(0 1 2) UV(0 0 1 0 1 1)\n"
    "\t\t3 V(0 2 3) UV(0.5 0.5 1 1 0 1)\n";

TEST(vy_MQOParser, SeamSplitGivesAVertexWithTwoCoordinatesACopy) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  // The last argument turns seam splitting on.
  ASSERT_TRUE(shape.readMQOData(vy_MQODocument(vy_MQOSquareVertices(), 4, kSeamFaces).c_str(),
                                "obj", -1, true));
  const vy_IndexFaceSet *set = shape.getFaceSet();
  // File vertex 0 has UV (0, 0) in the first triangle and (0.5, 0.5) in the second. Splitting
  // appends a copy at position 4 instead of overwriting.
  ASSERT_EQ(set->getPosSize(), 5);
  EXPECT_EQ(set->getPosVec(4), vy_Vector(0, 0, 0));
  // There is one duplicate list per file vertex, four in all; the copy itself gets no list.
  ASSERT_EQ(shape.getSeamDuplicates().size(), 4u);
  EXPECT_EQ(shape.getSeamDuplicates()[0], (std::vector<int>{4}));
  EXPECT_TRUE(shape.getSeamDuplicates()[1].empty());
  // The second triangle's last corner (file vertex 0) uses the copy.
  EXPECT_EQ(set->getFaceData(1, 2), 4);
  EXPECT_FLOAT_EQ(shape.getTextureCoord(0, 2).y, 1.0f);  // (0, 1 - 0)
  // (0.5, 0.5) flipped is 1 - 0.5 = 0.5, so both components stay 0.5.
  EXPECT_FLOAT_EQ(shape.getTextureCoord(1, 2).x, 0.5f);
  EXPECT_FLOAT_EQ(shape.getTextureCoord(1, 2).y, 0.5f);
}

TEST(vy_MQOParser, WithoutSeamSplitTheLastFaceSetsTheSharedCoordinate) {
  vy_Image image(64, 64);
  vy_IFSTexture shape(&image);
  ASSERT_TRUE(shape.readMQOData(vy_MQODocument(vy_MQOSquareVertices(), 4, kSeamFaces).c_str(),
                                "obj", -1, false));
  const vy_IndexFaceSet *set = shape.getFaceSet();
  // No copy is made, so both triangles' corner 2 point at the same position, and that position
  // keeps only one coordinate.
  ASSERT_EQ(set->getPosSize(), 4);
  EXPECT_EQ(set->getFaceData(0, 2), set->getFaceData(1, 2));
  // The later triangle's (0.5, 0.5) has replaced the first triangle's (0, 1).
  EXPECT_FLOAT_EQ(shape.getTextureCoord(0, 2).x, 0.5f);
  EXPECT_FLOAT_EQ(shape.getTextureCoord(0, 2).y, 0.5f);
  // Every vertex still has a duplicate list, all of them empty.
  ASSERT_EQ(shape.getSeamDuplicates().size(), 4u);
  for (const std::vector<int> &copies : shape.getSeamDuplicates()) EXPECT_TRUE(copies.empty());
}

TEST(vy_MQOParser, MaterialLinesBecomePaletteEntries) {
  FaceSetRead r;
  const std::string materials =
      "\t\"full\" col(0.8 0.6 0.4 0.5) dif(0.5) amb(0.25) emi(0.1) spc(1) power(30) "
      "tex(\"wall (old).bmp\")\n"
      "\t\"bare\"\n";
  // The fourth argument of vy_MQODocument supplies the Material chunk's lines.
  ASSERT_TRUE(r.read(vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t3 V(0 1 2)\n", materials)));
  ASSERT_EQ(r.set.getPaletteSize(), 2);
  const vy_Material &full = r.set.getMaterial(0);
  EXPECT_FLOAT_EQ(full.getAlpha(), 0.5f);
  // Colours are col's RGB scaled by each factor. For diffuse, 0.4 = 0.8 × 0.5 and 0.3 = 0.6 × 0.5.
  // For ambient blue, 0.1 = 0.4 × 0.25. For emission red, 0.08 = 0.8 × 0.1. For specular green,
  // 0.6 = 0.6 × 1.
  EXPECT_FLOAT_EQ(full.getDiffuse().getR(), 0.4f);
  EXPECT_FLOAT_EQ(full.getDiffuse().getG(), 0.3f);
  EXPECT_FLOAT_EQ(full.getAmbient().getB(), 0.1f);
  EXPECT_FLOAT_EQ(full.getEmission().getR(), 0.08f);
  EXPECT_FLOAT_EQ(full.getSpecular().getG(), 0.6f);
  // Specular alpha takes col's alpha of 0.5 rather than being scaled.
  EXPECT_FLOAT_EQ(full.getSpecular().getA(), 0.5f);
  EXPECT_FLOAT_EQ(full.getShininess(), 30.0f);
  // Defaults: colour (0.2, 0.2, 0.2, 1) and every factor 0.
  const vy_Material &bare = r.set.getMaterial(1);
  EXPECT_FLOAT_EQ(bare.getAlpha(), 1.0f);
  // Diffuse red is 0 because dif defaults to 0, whatever the default colour is.
  EXPECT_FLOAT_EQ(bare.getDiffuse().getR(), 0.0f);
  EXPECT_FLOAT_EQ(bare.getShininess(), 0.0f);
}

TEST(vy_MQOParser, ShininessAboveTheMaterialRangeIsReportedByTheMaterial) {
  vy_test::ReportCapture reports;
  FaceSetRead r;
  ASSERT_TRUE(r.read(vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t3 V(0 1 2)\n",
                                    "\tm col(1 0 0 1) dif(0.5) power(200)\n")));
  // The out-of-range power is reported by vy_Material's own setter. The parser passes it on
  // without failing the read.
  EXPECT_EQ(reports.take(),
            vy_test::reportText("vy_Material", "setShininess", 1, "Shininess Value Error."));
  ASSERT_EQ(r.parser.getMaterials().size(), 1u);
  const vy_Material &m = r.parser.getMaterials()[0];
  // col(1 0 0 1) × dif 0.5 gives (0.5, 0, 0).
  EXPECT_FLOAT_EQ(m.getDiffuse().getR(), 0.5f);
  EXPECT_FLOAT_EQ(m.getDiffuse().getG(), 0.0f);
  EXPECT_FLOAT_EQ(m.getDiffuse().getB(), 0.0f);
  // The rejected power leaves a freshly built material's shininess in place.
  EXPECT_FLOAT_EQ(m.getShininess(), vy_Material().getShininess());
}

TEST(vy_MQOParser, MissingObjectSucceedsWithNoFacesButFillsThePalette) {
  vy_IndexFaceSet set;
  vy_MQOParser parser;
  parser.setParserData(&set);
  const std::string doc = squareQuad();
  // "body01" does not occur in this document, yet the read succeeds. The two document-level
  // materials still fill the palette.
  ASSERT_TRUE(parser.readMQOData(doc.c_str(), "body01", -1, true));
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_EQ(set.getFaceSize(), 0);
  EXPECT_EQ(set.getPaletteSize(), 2);
}

TEST(vy_MQOParser, OtherObjectsAndChunksAreSkipped) {
  const std::string doc =
      "Metasequoia Document\nFormat Text Ver 1.0\n"
      "Scene {\n\tpos 0 0 1500\n\tdirlights 1 {\n\t\tlight {\n\t\t\tdir 0 0 1\n\t\t}\n\t}\n}\n"
      "Object \"shadow01\" {\n\tvertex 3 {\n\t\t7 7 7\n\t\t8 8 8\n\t\t9 9 9\n\t}\n"
      "\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n"
      "Object \"obj\" {\n\tcolor 1 0 0\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n\t\t0 1 0\n\t}\n"
      "\tface 1 {\n\t\t3 V(2 1 0)\n\t}\n}\n"
      "Eof\n";
  FaceSetRead r;
  ASSERT_TRUE(r.read(doc));
  EXPECT_EQ(r.set.getPosSize(), 3);
  // The face V(2 1 0) is reversed to (0, 1, 2), which is {1, 2, 3} counted from 1. Position 0 is
  // (0, 0, 0) rather than the shadow's (7, 7, 7).
  EXPECT_EQ(r.faces(), (Faces{{1, 2, 3}}));
  EXPECT_EQ(r.set.getPosVec(0), vy_Vector(0, 0, 0));
}

// An object's name is all that stands between its quotes: a name with a
// blank is matched whole, and its first word alone does not match.
TEST(vy_MQOParser, QuotedNameWithABlankMatchesWhole) {
  std::string doc = squareQuad();
  // Swaps the 5 characters "obj" with its quotes for a name containing a blank.
  doc.replace(doc.find("\"obj\""), 5, "\"my obj\"");
  for (const char *name : {"my obj", "my"}) {
    vy_IndexFaceSet set;
    vy_MQOParser parser;
    parser.setParserData(&set);
    ASSERT_TRUE(parser.readMQOData(doc.c_str(), name, -1, true));
    // "my" finds no object: the read still succeeds, with no faces.
    EXPECT_EQ(set.getFaceSize(), std::string(name) == "my obj" ? 2 : 0) << name;
  }
}

TEST(vy_MQOParser, MaterialUseFollowsPaletteMode) {
  FaceSetRead own;
  ASSERT_TRUE(own.read(squareQuad()));
  // Without palette mode the set keeps its materials per element.
  EXPECT_EQ(own.set.getMaterialMode(), VY_MATERIAL_OWN);

  FaceSetRead palette;
  palette.parser.setPaletteMode(true);
  ASSERT_TRUE(palette.read(squareQuad()));
  EXPECT_EQ(palette.set.getMaterialMode(), VY_MATERIAL_PALETTE);

  FaceSetRead empty;
  empty.parser.setPaletteMode(true);
  // An empty material text leaves nothing to put in a palette, so the mode stays own even with
  // palette mode on.
  ASSERT_TRUE(empty.read(vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t3 V(0 1 2)\n", "")));
  EXPECT_EQ(empty.set.getMaterialMode(), VY_MATERIAL_OWN);
}

TEST(vy_MQOParser, NeedsATarget) {
  vy_MQOParser parser;
  // Both the memory and the file entry point check for a target before reading.
  EXPECT_FALSE(parser.readMQOData(squareQuad().c_str(), "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), vy_MQOParser::Failure::NoTarget);
  EXPECT_FALSE(
      parser.readMQOFile(vy_WriteTempFile("mqo_no_target.mqo", squareQuad()), "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), vy_MQOParser::Failure::NoTarget);
  vy_IndexFaceSet set;
  parser.setParserData(&set);
  // With a target bound, a null text gives its own reason, NoText.
  EXPECT_FALSE(parser.readMQOData(nullptr, "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), vy_MQOParser::Failure::NoText);
  // A successful read clears the reason.
  EXPECT_TRUE(parser.readMQOData(squareQuad().c_str(), "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), vy_MQOParser::Failure::None);
}

TEST(vy_MQOParser, ASecondReadStartsAfresh) {
  FaceSetRead r;
  ASSERT_TRUE(r.read(squareQuad()));
  ASSERT_TRUE(r.read(squareQuad()));
  // A second read into the same target replaces the first: the counts match a single read, not
  // twice as many.
  EXPECT_EQ(r.faces().size(), 2u);
  EXPECT_EQ(r.parser.getMaterials().size(), 2u);
  EXPECT_EQ(r.set.getPosSize(), 4);
}

TEST(vy_MQOParser, ChunkTreeRecordsNamesAndValues) {
  FaceSetRead r;
  ASSERT_TRUE(r.read(squareQuad()));
  const vy_Tree *tree = r.parser.getChunkTree();
  ASSERT_NE(tree, nullptr);
  vy_TreeData *root = tree->getRoot();
  // The root's name is fixed, and the document's top-level chunks hang under it.
  EXPECT_EQ(root->getName(), "_MQOParser_root");
  ASSERT_EQ(root->getChildCount(), 2);
  // nextChildNode(nullptr) yields the first child and nextChildNode(first) the second; the Object
  // chunk is the second.
  vy_TreeData *object = root->nextChildNode(root->nextChildNode(nullptr));
  auto *payload = dynamic_cast<_vy_MQOPropertyList *>(object->getObject());
  ASSERT_NE(payload, nullptr);
  EXPECT_EQ(payload->name, "Object");
  // The value is the object's name without its quotes.
  EXPECT_EQ(payload->value, "obj");
  vy_TreeData *vertex = object->nextChildNode(nullptr);
  auto *vertexPayload = dynamic_cast<_vy_MQOPropertyList *>(vertex->getObject());
  ASSERT_NE(vertexPayload, nullptr);
  EXPECT_EQ(vertexPayload->name, "vertex");
  EXPECT_EQ(vertexPayload->value, "4");
}

TEST(vy_MQOParser, MeshTargetGetsOneTrianglePerFace) {
  vy_MeshTexture mesh;
  vy_MQOParser parser;
  parser.setMeshTexture(&mesh);
  ASSERT_TRUE(parser.readMQOData(squareQuad().c_str(), "obj", -1, true));
  ASSERT_EQ(mesh.getTriNum(), 2);
  // Triangles hold positions, not indices. Triangle 0's corner 0 is file vertex 2 (1, 1, 0), and
  // triangle 1's corner 2 is file vertex 3 (0, 1, 0).
  EXPECT_EQ(mesh.getVertexPos(0, 0), vy_Vector(1, 1, 0));
  EXPECT_EQ(mesh.getVertexPos(1, 2), vy_Vector(0, 1, 0));
  // Triangle 1's corner 2 has UV (0, 1), flipped to (0, 0). Triangle 0's corner 1 has (1, 0),
  // flipped to (1, 1).
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(1, 2).x, 0.0f);
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(1, 2).y, 0.0f);
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(0, 1).x, 1.0f);
  EXPECT_FLOAT_EQ(mesh.getTextureCoord(0, 1).y, 1.0f);
}

TEST(vy_MQOParser, MeshTargetRefusesFacesWithoutCoordinates) {
  vy_MeshTexture mesh;
  vy_MQOParser parser;
  parser.setMeshTexture(&mesh);
  // The face has M(0) but no UV group. A mesh target needs coordinates, so the read fails and no
  // triangle is added.
  EXPECT_FALSE(parser.readMQOData(squareQuad("M(0)").c_str(), "obj", -1, true));
  EXPECT_EQ(mesh.getTriNum(), 0);
}

TEST(vy_MQOParser, SettingATargetClearsTheOthers) {
  vy_MeshTexture mesh;
  vy_IFSTexture shape;
  vy_MQOParser parser;
  parser.setMeshTexture(&mesh);
  // Binding the textured face set replaces the mesh target and exposes that set's face set as
  // parser data.
  parser.setIFSTexture(&shape);
  EXPECT_EQ(parser.getParserData(), shape.getFaceSet());
  // Binding the mesh again clears the face-set target, so the read below fills only the mesh.
  parser.setMeshTexture(&mesh);
  EXPECT_EQ(parser.getParserData(), nullptr);
  ASSERT_TRUE(parser.readMQOData(squareQuad().c_str(), "obj", -1, true));
  EXPECT_EQ(shape.getFaceSet()->getFaceSize(), 0);
  EXPECT_EQ(mesh.getTriNum(), 2);
}

// ------------------------------------------------------------ file header

struct HeaderCase {
  // Used both as the test-name suffix and in the temp-file name.
  const char *name;
  std::string header;
  // Whether the header passes; when it does, the whole square document reads.
  bool accepted;
};

class vy_MQOParserHeader : public testing::TestWithParam<HeaderCase> {};

TEST_P(vy_MQOParserHeader, IsTestedWordForWord) {
  std::string body = squareQuad();
  // Keeps the text from the first blank line onward, dropping the helper's own two header lines so
  // each case supplies its header.
  body = body.substr(body.find("\n\n"));
  const std::string path = vy_WriteTempFile(std::string("mqo_header_") + GetParam().name + ".mqo",
                                            GetParam().header + body);
  vy_IndexFaceSet set;
  vy_MQOParser parser;
  parser.setParserData(&set);
  EXPECT_EQ(parser.readMQOFile(path, "obj", -1, true), GetParam().accepted);
  EXPECT_EQ(set.getFaceSize(), GetParam().accepted ? 2 : 0);
  // A rejected header fails with BadHeader and adds no faces.
  EXPECT_EQ(parser.getFailure(),
            GetParam().accepted ? vy_MQOParser::Failure::None : vy_MQOParser::Failure::BadHeader);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, vy_MQOParserHeader,
    testing::Values(
        HeaderCase{"plain", "Metasequoia Document\nFormat Text Ver 1.0", true},
        HeaderCase{"crlf", "Metasequoia Document\r\nFormat Text Ver 1.0\r", true},
        HeaderCase{"version_1_1", "Metasequoia Document\nFormat Text Ver 1.1", false},
        HeaderCase{"compressed", "Metasequoia Document\nFormat Compress Ver 1.0", false},
        // the second line is the empty line that follows
        HeaderCase{"one_line", "Metasequoia Document Format Text Ver 1.0", true},
        HeaderCase{"words_split_across_lines", "Metasequoia Document Format\nText Ver 1.0", true},
        HeaderCase{"missing_word", "Metasequoia\nFormat Text Ver 1.0", false},
        HeaderCase{"extra_word", "Metasequoia Document\nFormat Text Ver 1.0 x", false},
        HeaderCase{"lower_case", "metasequoia document\nformat text ver 1.0", false},
        HeaderCase{"other", "solid cube\nfacet normal 0 0 1", false}),
    [](const testing::TestParamInfo<HeaderCase> &info) { return std::string(info.param.name); });

TEST(vy_MQOParser, FileReadMatchesMemoryRead) {
  vy_IndexFaceSet set;
  vy_MQOParser parser;
  parser.setParserData(&set);
  ASSERT_TRUE(
      parser.readMQOFile(vy_WriteTempFile("mqo_square.mqo", squareQuad()), "obj", -1, true));
  // The same reversed, split faces as the in-memory read of this document.
  EXPECT_EQ(set.getFaceData(0), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(set.getFaceData(1), (std::vector<int>{2, 0, 3}));
}

TEST(vy_MQOParser, MissingOrShortFilesFail) {
  vy_IndexFaceSet set;
  vy_MQOParser parser;
  parser.setParserData(&set);
  using F = vy_MQOParser::Failure;
  // testing::TempDir() is only a folder; the named file is never created, so opening fails.
  EXPECT_FALSE(parser.readMQOFile(testing::TempDir() + "no_such_file.mqo", "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), F::CannotOpen);
  // An empty file and a file with one header line both fail on the header, not on opening.
  EXPECT_FALSE(parser.readMQOFile(vy_WriteTempFile("mqo_empty.mqo", ""), "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), F::BadHeader);
  EXPECT_FALSE(parser.readMQOFile(vy_WriteTempFile("mqo_one_line.mqo", "Metasequoia Document\n"),
                                  "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), F::BadHeader);
  EXPECT_FALSE(parser.readMQOFile(
      vy_WriteTempFile("mqo_nul.mqo",
                       std::string("Metasequoia Document\nFormat Text Ver 1.0\n\0\n", 43)),
      "obj", -1, true));
  EXPECT_EQ(parser.getFailure(), F::NotText);
  EXPECT_FALSE(parser.readMQOFile(
      vy_WriteTempFile("mqo_nul_header.mqo", std::string("Metasequoia\0Document\n", 21)), "obj",
      -1, true));
  EXPECT_EQ(parser.getFailure(), F::NotText);
}

// ------------------------------------------------------------ malformed data

using Failure = vy_MQOParser::Failure;

struct BadCase {
  const char *name;
  std::string text;
  // Checked by name so a mismatch prints readable reasons.
  Failure reason;
};

// Square vertices plus the given face line.
std::string withFace(const std::string &face) {
  return vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t" + face + "\n");
}

// The given vertex lines and declared count, with one triangle V(0 1 2).
std::string withVertices(const std::string &lines, int count) {
  return vy_MQODocument(lines, count, "\t\t3 V(0 1 2)\n");
}

// The square document plus one given material line.
std::string withMaterial(const std::string &line) {
  return vy_MQODocument(vy_MQOSquareVertices(), 4, "\t\t3 V(0 1 2)\n", "\t" + line + "\n");
}

// Replaces the first occurrence only.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

class vy_MQOParserBadData : public testing::TestWithParam<BadCase> {};

TEST_P(vy_MQOParserBadData, FailsTheReadForItsReason) {
  const char *name = vy_MQOParser::failureName(GetParam().reason);
  // Set up before all three reads, so a report from any of them would appear in the final check.
  vy_test::ReportCapture reports;
  vy_IFSTexture shape;
  vy_MQOParser parser;
  parser.setIFSTexture(&shape);
  // Each bad text goes through three targets: a textured face set, a mesh and a file read into a
  // plain face set. All three must fail with the same reason.
  EXPECT_FALSE(parser.readMQOData(GetParam().text.c_str(), "obj", -1, true));
  EXPECT_STREQ(vy_MQOParser::failureName(parser.getFailure()), name);

  vy_MeshTexture mesh;
  vy_MQOParser meshParser;
  meshParser.setMeshTexture(&mesh);
  EXPECT_FALSE(meshParser.readMQOData(GetParam().text.c_str(), "obj", -1, true));
  EXPECT_STREQ(vy_MQOParser::failureName(meshParser.getFailure()), name);

  // The same text as a file fails alike.
  vy_IndexFaceSet set;
  vy_MQOParser fileParser;
  fileParser.setParserData(&set);
  const std::string path =
      vy_WriteTempFile(std::string("mqo_bad_") + GetParam().name + ".mqo", GetParam().text);
  EXPECT_FALSE(fileParser.readMQOFile(path, "obj", -1, true));
  EXPECT_STREQ(vy_MQOParser::failureName(fileParser.getFailure()), name);
  // A file reader reports nothing.
  EXPECT_EQ(reports.take(), "");
}

// The square's vertex lines, reused by the count cases below.
const std::string kSquare = vy_MQOSquareVertices();

INSTANTIATE_TEST_SUITE_P(
    Lines, vy_MQOParserBadData,
    testing::Values(
        BadCase{"five_corners", withFace("5 V(0 1 2 3 0) UV(0 0 1 0 1 1 0 1 0 0)"), Failure::BadCornerCount},
        BadCase{"one_corner", withFace("1 V(0)"), Failure::BadCornerCount},
        BadCase{"corner_count_text", withFace("three V(0 1 2)"), Failure::BadCornerCount},
        BadCase{"short_vertex_group", withFace("4 V(0 1 2)"), Failure::BadVertexGroup},
        BadCase{"long_vertex_group", withFace("3 V(0 1 2 3)"), Failure::BadVertexGroup},
        BadCase{"vertex_group_without_bracket", withFace("3 V 0 1 2"), Failure::BadVertexGroup},
        BadCase{"vertex_number_text", withFace("3 V(0 a 2)"), Failure::BadVertexGroup},
        BadCase{"vertex_number_dashes", withFace("3 V(0 1-2 2)"), Failure::BadVertexGroup},
        BadCase{"vertex_number_too_big", withFace("3 V(0 1 4)"), Failure::IndexOutOfRange},
        BadCase{"vertex_number_huge", withFace("3 V(0 1 99999999999999999999)"), Failure::BadVertexGroup},
        BadCase{"vertex_number_negative", withFace("3 V(0 -1 2)"), Failure::BadVertexGroup},
        BadCase{"vertex_number_fraction", withFace("3 V(0 1.0 2)"), Failure::BadVertexGroup},
        BadCase{"vertex_group_bracket_inside", withFace("3 V(0 1(2)"), Failure::BadVertexGroup},
        BadCase{"vertex_group_unclosed", withFace("3 V(0 1 2"), Failure::BadVertexGroup},
        BadCase{"corner_count_glued", withFace("3V(0 1 2)"), Failure::BadCornerCount},
        BadCase{"no_vertex_group", withFace("3 M(0) UV(0 0 1 0 1 1)"), Failure::FaceWithoutVertices},
        BadCase{"material_group_empty", withFace("3 V(0 1 2) M()"), Failure::BadMaterialGroup},
        BadCase{"material_group_text", withFace("3 V(0 1 2) M(x)"), Failure::BadMaterialGroup},
        BadCase{"material_group_open", withFace("3 V(0 1 2) M(0"), Failure::BadMaterialGroup},
        BadCase{"short_uv_group", withFace("3 V(0 1 2) UV(0 0 1 0 1)"), Failure::BadCoordinateGroup},
        BadCase{"uv_plus_sign", withFace("3 V(0 1 2) UV(0 0 +1 0 1 1)"), Failure::BadCoordinateGroup},
        BadCase{"uv_not_finite", withFace("3 V(0 1 2) UV(0 0 1e999 0 1 1)"), Failure::BadCoordinateGroup},
        BadCase{"vertex_coordinate_text", withVertices("\t\t0 0 0\n\t\t1 x 0\n\t\t0 1 0\n", 3), Failure::BadVertexLine},
        BadCase{"vertex_coordinate_nan", withVertices("\t\t0 0 0\n\t\tnan 0 0\n\t\t0 1 0\n", 3), Failure::BadVertexLine},
        BadCase{"vertex_coordinate_plus", withVertices("\t\t0 0 0\n\t\t+1 0 0\n\t\t0 1 0\n", 3), Failure::BadVertexLine},
        BadCase{"vertex_exponent_plus", withVertices("\t\t0 0 0\n\t\t1e+2 0 0\n\t\t0 1 0\n", 3), Failure::BadVertexLine},
        BadCase{"vertex_coordinate_bracket", withVertices("\t\t0 0 0\n\t\t1(0 0\n\t\t0 1 0\n", 3), Failure::BadVertexLine},
        BadCase{"vertex_coordinate_double_minus",
                withVertices("\t\t0 0 0\n\t\t-- 0 0\n\t\t0 1 0\n", 3), Failure::BadVertexLine},
        BadCase{"fewer_vertices_than_declared", withVertices(kSquare, 5), Failure::TooFewVertices},
        BadCase{"more_vertices_than_declared", withVertices(kSquare, 3), Failure::TooManyVertices},
        BadCase{"negative_vertex_count", withVertices(kSquare, -4), Failure::BadCount},
        BadCase{"absurd_vertex_count", withVertices(kSquare, 2147483647), Failure::TooFewVertices},
        BadCase{"vertex_count_beyond_int",
                replaced(withVertices(kSquare, 4), "vertex 4", "vertex 4294967300"), Failure::BadCount},
        BadCase{"vertex_count_text", replaced(withVertices(kSquare, 4), "vertex 4", "vertex four"), Failure::BadCount},
        BadCase{"negative_face_count", replaced(withFace("3 V(0 1 2)"), "face 1", "face -1"), Failure::BadCount},
        BadCase{"faces_without_vertex_chunk",
                replaced(withFace("3 V(0 1 2)"), "vertex 4 {", "points 4 {"), Failure::IndexOutOfRange},
        BadCase{"chunk_inside_vertex_chunk",
                replaced(withFace("3 V(0 1 2)"), "\t\t0 0 0\n", "\t\t0 0 0\n\t\tx {\n\t\t}\n"), Failure::ChunkInsideData},
        BadCase{"data_cut_inside_face_chunk",
                withFace("3 V(0 1 2)").substr(0, withFace("3 V(0 1 2)").find("\t}\n}")), Failure::DataCutOff},
        BadCase{"data_cut_inside_vertex_chunk",
                withFace("3 V(0 1 2)").substr(0, withFace("3 V(0 1 2)").find("\t\t1 0 0")), Failure::DataCutOff},
        BadCase{"material_colour_three_numbers", withMaterial("m col(1 1 1) dif(1)"), Failure::BadMaterialLine},
        BadCase{"material_colour_text", withMaterial("m col(1 1 red 1)"), Failure::BadMaterialLine},
        BadCase{"material_diffuse_bare", withMaterial("m dif 0.5"), Failure::BadMaterialLine},
        BadCase{"material_power_two_numbers", withMaterial("m power(1 2)"), Failure::BadMaterialLine},
        BadCase{"chunks_nested_too_deep", replaced(withFace("3 V(0 1 2)"), "Eof\n",
                                                   [] {
                                                     // Appends kMaxChunkDepth + 1 unclosed "a {" chunks
                                                     // in place of Eof, one more than the limit.
                                                     std::string deep;
                                                     // Runs from 0 to kMaxChunkDepth inclusive, hence the
                                                     // extra level.
                                                     for (int i = 0;
                                                          i <= vy_MQOParser::kMaxChunkDepth; ++i)
                                                       deep += "a {\n";
                                                     return deep;
                                                   }()), Failure::ChunksTooDeep}),
    [](const testing::TestParamInfo<BadCase> &info) { return std::string(info.param.name); });

TEST(vy_MQOParser, LinesOfAnyLengthAreRead) {
  const std::string wide(20000, 'x');
  const std::string blanks(20000, ' ');
  // 20000 blanks separate the face's groups, so the face line alone is about 40000 characters.
  std::string doc = withFace("4 V(0 1 2 3)" + blanks + "M(1)" + blanks + "UV(0 0 1 0 1 1 0 1)");
  // A long line in a chunk the reader skips, and one among the object's
  // own attribute lines.
  doc = replaced(doc, "Material 2 {", "Scene {\n\tname " + wide + "\n}\nMaterial 2 {");
  doc = replaced(doc, "\tvisible 15", "\tvisible 15\n\tnote \"" + wide + "\"");
  // A coordinate far beyond any fixed line buffer: cutting would split it.
  doc = replaced(doc, "\t\t1 1 0\n", "\t\t1" + blanks + "1.25" + blanks + "0\n");

  FaceSetRead fromMemory;
  ASSERT_TRUE(fromMemory.read(doc)) << vy_MQOParser::failureName(fromMemory.parser.getFailure());
  FaceSetRead fromFile;
  ASSERT_TRUE(fromFile.parser.readMQOFile(vy_WriteTempFile("mqo_long_lines.mqo", doc), "obj", -1,
                                          true))
      << vy_MQOParser::failureName(fromFile.parser.getFailure());
  // The memory and the file read must agree, and both must end with no failure reason.
  for (FaceSetRead *r : {&fromMemory, &fromFile}) {
    EXPECT_EQ(r->set.getFaceSize(), 2);
    EXPECT_EQ(r->materials(), (std::vector<int>{1, 1}));
    EXPECT_EQ(r->set.getPosVec(2), vy_Vector(1, 1.25, 0));
    EXPECT_EQ(r->parser.getFailure(), Failure::None);
  }
}

TEST(vy_MQOParser, ALastLineWithoutBreakIsNotRead) {
  // The object's closing brace has no line break: the object stays open,
  // which is harmless, and the face is kept.
  std::string unterminated = withFace("3 V(0 1 2)");
  // Cuts just after the object's closing brace, which also drops the Eof line, so a missing Eof is
  // accepted as well.
  unterminated = unterminated.substr(0, unterminated.rfind("}\n") + 1);
  FaceSetRead open;
  ASSERT_TRUE(open.read(unterminated));
  EXPECT_EQ(open.set.getFaceSize(), 1);
}

// ------------------------------------------------------------ the demo robot

TEST(vy_MQOParser, DemoRobotReadsWithItsTexture) {
  const std::string folder = std::string(VY_TEST_DATA_DIR) + "/../../app/mqo/";
  vy_IFSTexture robot;
  // The texture is loaded before the model file is read.
  ASSERT_TRUE(robot.readBMP(folder + "00tex_master.BMP"));
  ASSERT_TRUE(robot.readMQOFile(folder + "meka.mqo", "body01", -1, true));
  const vy_IndexFaceSet *set = robot.getFaceSet();
  EXPECT_GT(set->getFaceSize(), 2000);
  EXPECT_EQ(set->getFaceType(), VY_FACE_TRIANGLES);
  // The demo file's Material chunk declares five materials.
  EXPECT_EQ(set->getPaletteSize(), 5);
  // One coordinate per position, as the per-vertex arrays are used side by side.
  ASSERT_EQ(robot.getTexCoordArray().size(), static_cast<std::size_t>(set->getPosSize()));
  double low = 1e9;
  double high = -1e9;
  for (int v = 0; v < set->getPosSize(); ++v) {
    low = std::min(low, set->getPosVec(v).y);
    high = std::max(high, set->getPosVec(v).y);
  }
  // The model spans about 10.5 units in y and is roughly centred on y = 0.
  EXPECT_NEAR(high - low, 10.5, 1.5);
  EXPECT_LT(std::abs(high + low) / 2, 2.0);
  for (const vy_TexCoord &tc : robot.getTexCoordArray()) {
    EXPECT_GE(tc.x, 0.0f);
    EXPECT_LE(tc.x, 1.0f);
    EXPECT_GE(tc.y, 0.0f);
    EXPECT_LE(tc.y, 1.0f);
  }
  // The shadow object just under the feet is not part of the read.
  EXPECT_GT(low, -5.29);
  // Faces turn outwards: the foremost and the topmost vertex face forward and up.
  int front = 0;
  int top = 0;
  for (int v = 1; v < set->getPosSize(); ++v) {
    if (set->getPosVec(v).z > set->getPosVec(front).z) front = v;
    if (set->getPosVec(v).y > set->getPosVec(top).y) top = v;
  }
  EXPECT_GT(set->getVertexNormal(front).z, 0.5);
  EXPECT_GT(set->getVertexNormal(top).y, 0.5);
}

TEST(vy_MQOParser, LargeFileReadsLikeTheSameTextInMemory) {
  // The robot's file spans several read blocks, so lines straddle them.
  const std::string path = std::string(VY_TEST_DATA_DIR) + "/../../app/mqo/meka.mqo";
  std::string text;
  FILE *file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char block[4096];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  std::fclose(file);
  // More than 256 KiB, so the file cannot fit in a few of the reader's blocks.
  ASSERT_GT(text.size(), 4u * 65536u);

  FaceSetRead fromFile;
  ASSERT_TRUE(fromFile.parser.readMQOFile(path, "body01", -1, true));
  FaceSetRead fromMemory;
  ASSERT_TRUE(fromMemory.parser.readMQOData(text.c_str(), "body01", -1, true));
  // Index lists are compared exactly; positions only by count.
  EXPECT_EQ(fromFile.set.getFaceIndices(), fromMemory.set.getFaceIndices());
  EXPECT_EQ(fromFile.set.getPositions().size(), fromMemory.set.getPositions().size());
  EXPECT_EQ(fromFile.parser.getMaterials().size(), 5u);

  // Cut in the middle of the face chunk, the file is refused.
  const std::string cut = vy_WriteTempFile("mqo_cut.mqo", text.substr(0, text.size() * 3 / 4));
  FaceSetRead truncated;
  EXPECT_FALSE(truncated.parser.readMQOFile(cut, "body01", -1, true));
}

}  // namespace

// ------------------------------------------------------------ fuzz finds

// Documents the fuzzer once broke the reader with (tests/data/fuzz/mqo): a
// read into a textured face set, through the parser as a program would
// drive it, must leave a coordinate for every position the face set holds,
// since the drawer hands both arrays to OpenGL side by side.
TEST(vy_MQOParser, FuzzFindsLeaveACoordinateForEveryPosition) {
  // Each document is read twice, with seams split off and on. A read that fails is skipped; only
  // successful reads must meet the coordinate count. documents counts files whatever their
  // outcome, so the test fails only if the folder holds none.
  const std::filesystem::path folder = std::filesystem::path(VY_TEST_DATA_DIR) / "fuzz" / "mqo";
  int documents = 0;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    const std::string text = vy_ReadFileBytes(entry.path().string());
    for (bool seamSplit : {false, true}) {
      SCOPED_TRACE(entry.path().filename().string() + (seamSplit ? ", seams split" : ""));
      vy_Image image(64, 64);
      vy_IFSTexture shape(&image);
      vy_MQOParser parser;
      parser.setIFSTexture(&shape);
      parser.setSeamSplit(seamSplit);
      if (!parser.readMQOData(text.c_str(), "obj", -1, true)) continue;
      EXPECT_GE(shape.getTexCoordArray().size(),
                static_cast<std::size_t>(shape.getFaceSet()->getPosSize()));
    }
    ++documents;
  }
  EXPECT_GT(documents, 0);
}
