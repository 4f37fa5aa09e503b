// The Metasequoia reader on what a modeller's files hold besides one plain
// object: mirrored objects, hidden objects, many objects, lines; and the
// objects of a file as models of the model tree.
#include <gtest/gtest.h>
#include <toolkit/io/vy_MQOModels.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vy_ModelFileTestSupport.h"

using namespace vy_model_test;
using vy_stl_test::writeFile;

namespace {

// One object: its attribute lines, and a triangle whose corners are given.
std::string object(const std::string &name, const std::string &attributes,
                   const std::string &vertexLines = "\t\t1 0 0\n\t\t2 0 0\n\t\t1 1 0\n") {
  return "Object \"" + name + "\" {\n" + attributes + "\tvertex 3 {\n" + vertexLines +
         "\t}\n\tface 2 {\n\t\t3 V(0 1 2)\n\t\t2 V(0 1)\n\t}\n}\n";
}

std::string document(const std::string &objects) {
  return "Metasequoia Document\nFormat Text Ver 1.0\n\n" + objects + "Eof\n";
}

struct Read {
  vy_IndexFaceSet set;
  vy_MQOParser parser;
  bool ok = false;

  Read(const std::string &text, const std::string &name) {
    parser.setParserData(&set);
    parser.setSeamSplit(false);
    ok = parser.readMQOBytes(text, name, -1, true);
  }
  // The corner positions of every face, each face as a sorted list.
  std::vector<std::vector<std::vector<float>>> faces() const {
    std::vector<std::vector<std::vector<float>>> out;
    for (int f = 0; f < set.getFaceSize(); ++f) {
      std::vector<std::vector<float>> corners;
      for (int v : set.getFaceData(f)) {
        const vy_FVector &p = set.getPositions()[static_cast<std::size_t>(v)];
        corners.push_back({p.x, p.y, p.z});
      }
      std::sort(corners.begin(), corners.end());
      out.push_back(corners);
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

// A mirrored object gives a reflected copy per axis bit, across the plane
// through the origin, with its faces turned so that their fronts face out;
// the two-corner line is skipped and named.
TEST(vy_MQOObjects, MirrorAddsReflectedCopies) {
  const Read plain(document(object("obj", "")), "obj");
  ASSERT_TRUE(plain.ok) << plain.parser.describeFailure();
  EXPECT_EQ(plain.set.getFaceSize(), 1);
  EXPECT_EQ(plain.parser.describeSkipped(), "1 line (a face of two corners)");

  const Read x(document(object("obj", "\tmirror 1\n\tmirror_axis 1\n")), "obj");
  ASSERT_TRUE(x.ok) << x.parser.describeFailure();
  EXPECT_EQ(x.faces(), (std::vector<std::vector<std::vector<float>>>{
                           {{-2, 0, 0}, {-1, 0, 0}, {-1, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {2, 0, 0}}}));
  // Reflected across x = 0, a face in the z = 0 plane keeps the normal's z:
  // turned back, the copy faces the way the original does.
  vy_IndexFaceSet &set = const_cast<vy_IndexFaceSet &>(x.set);
  set.updateFaceNormals();
  EXPECT_FLOAT_EQ(set.getFaceNormal(1).z, set.getFaceNormal(0).z);

  const Read xy(document(object("obj", "\tmirror 1\n\tmirror_axis 3\n")), "obj");
  ASSERT_TRUE(xy.ok) << xy.parser.describeFailure();
  EXPECT_EQ(xy.set.getFaceSize(), 4);
  EXPECT_EQ(xy.faces().front(), (std::vector<std::vector<float>>{{-2, 0, 0}, {-1, -1, 0}, {-1, 0, 0}}));
}

// Joined at the seam (mirror 2), a vertex within mirror_dis of the plane
// serves both halves; kept apart (mirror 1) it is copied.
TEST(vy_MQOObjects, JoinedMirrorSharesTheSeam) {
  const std::string onSeam = "\t\t0 0 0\n\t\t1 0 0\n\t\t0.001 1 0\n";
  const Read apart(document(object("obj", "\tmirror 1\n", onSeam)), "obj");
  const Read joined(document(object("obj", "\tmirror 2\n\tmirror_dis 0.01\n", onSeam)), "obj");
  ASSERT_TRUE(apart.ok && joined.ok);
  EXPECT_EQ(apart.set.getPosSize(), 6);
  EXPECT_EQ(joined.set.getPosSize(), 4);
  EXPECT_EQ(joined.set.getFaceSize(), 2);
}

// The every-object read takes what the file shows, hidden objects left out
// and named; an object asked for by name is read even when hidden.
TEST(vy_MQOObjects, EveryObjectReadTakesTheVisibleOnes) {
  const std::string text = document(object("a", "\tdepth 0\n") + object("hidden", "\tvisible 0\n") +
                                    object("b", "\tdepth 1\n\tmirror 1\n"));
  const Read all(text, vy_MQOParser::kEveryObject);
  ASSERT_TRUE(all.ok) << all.parser.describeFailure();
  EXPECT_EQ(all.set.getFaceSize(), 3);
  EXPECT_EQ(all.parser.describeSkipped(), "3 line (a face of two corners), 1 hidden object");
  const Read hidden(text, "hidden");
  ASSERT_TRUE(hidden.ok);
  EXPECT_EQ(hidden.set.getFaceSize(), 1);
  // A face naming a vertex past its own object's is refused, whatever the
  // objects before held.
  const Read bad(document(object("a", "") + "Object \"b\" {\n\tvertex 1 {\n\t\t0 0 0\n\t}\n"
                                            "\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\n"),
                 vy_MQOParser::kEveryObject);
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.parser.describeFailure(),
            "IndexOutOfRange at line 15: a face of the object \"b\" names vertex 2 of 1");
}

// Each shown object becomes a face set and a model; models hang under one
// another as the depths nest the objects.
TEST(vy_MQOObjects, ObjectsBecomeModelsOfTheModelTree) {
  const std::string path = writeFile(
      "models.mqo", document(object("body", "\tdepth 0\n") + object("arm", "\tdepth 1\n") +
                             object("hand", "\tdepth 2\n") + object("ghost", "\tdepth 1\n\tvisible 0\n") +
                             object("leg", "\tdepth 1\n\tmirror 1\n") + object("lamp", "\tdepth 0\n")));
  vy_MQOModels models;
  ASSERT_TRUE(models.read(path)) << models.describeFailure();
  ASSERT_EQ(models.getObjectCount(), 5u);
  EXPECT_EQ(models.getName(4), "lamp");
  vy_Model *body = models.findModel("body");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->getParent(), nullptr);
  EXPECT_EQ(models.findModel("arm")->getParent(), body);
  EXPECT_EQ(models.findModel("hand")->getParent(), models.findModel("arm"));
  EXPECT_EQ(models.findModel("leg")->getParent(), body);
  EXPECT_EQ(models.findModel("lamp")->getParent(), nullptr);
  EXPECT_EQ(models.findModel("ghost"), nullptr);
  EXPECT_EQ(models.getFaceSet(3).getFaceSize(), 2) << "the leg is mirrored";
  EXPECT_EQ(models.getModel(0).getShape(), &models.getFaceSet(0));
  EXPECT_FALSE(models.read(writeFile("none.mqo", "not a Metasequoia file\n")));
  EXPECT_EQ(models.getObjectCount(), 0u);
  EXPECT_EQ(models.getFailureRecord().reason, vy_ParserBase::Failure::BadHeader);
}

// Each object is read from its own chunk of the file, read once: the face
// set, its palette (materials before, between and after the objects, one
// inside an object) and a failure with its line are those of reading that
// object by name from the whole text.
TEST(vy_MQOObjects, ObjectsReadFromTheirChunksAsFromTheWholeFile) {
  const std::string materials = "Material 1 {\n\t\"m0\" col(1 0 0 1) dif(0.5)\n}\n";
  const std::string text = document(
      materials + object("a", "\tdepth 0\n") + "Scene {\n\tpos 0 0 0\n}\n" +
      object("b", "\tdepth 0\n\tMaterial 1 {\n\t\t\"inner\" col(0 1 0 1) dif(1)\n\t}\n",
             "\t\t5 0 0\n\t\t6 0 0\n\t\t5 1 0\n") +
      "Material 1 {\n\t\"m2\" col(0 0 1 1) amb(1)\n}\n");
  const std::string path = writeFile("parts.mqo", text);
  vy_MQOModels models;
  ASSERT_TRUE(models.read(path)) << models.describeFailure();
  ASSERT_EQ(models.getObjectCount(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    const Read whole(text, models.getName(i));
    ASSERT_TRUE(whole.ok);
    const vy_IndexFaceSet &part = models.getFaceSet(i);
    EXPECT_EQ(part.getPositions(), whole.set.getPositions()) << models.getName(i);
    EXPECT_EQ(part.getFaceIndices(), whole.set.getFaceIndices());
    ASSERT_EQ(part.getPaletteSize(), 3);
    EXPECT_EQ(part.getPaletteData()->getMaterialVector(),
              whole.set.getPaletteData()->getMaterialVector());
  }

  const std::string bad = document(materials + object("a", "") + "\n\n" +
                                   object("c", "", "\t\t0 0 0\n\t\t1 x 0\n\t\t0 1 0\n"));
  EXPECT_FALSE(models.read(writeFile("bad_part.mqo", bad)));
  const Read whole(bad, "c");
  ASSERT_FALSE(whole.ok);
  EXPECT_EQ(models.describeFailure(), whole.parser.describeFailure());
  EXPECT_NE(models.describeFailure().find("line 23"), std::string::npos) << models.describeFailure();
}

}  // namespace
