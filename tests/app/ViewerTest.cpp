// The viewer's parts that need no running demo: its command line, the
// model files it reads, the file names of a drop, and the scene with the
// user's models in place of the robot.
#include "AppTestSupport.h"
#include "DemoScene.h"
#include "ModelFiles.h"
#include "MyWindow.h"
#include "ViewerOptions.h"

#include <toolkit/io/vy_ModelFile.h>
#include <toolkit/render/vy_PickData.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/solid/vy_Solid.h>

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Empty arguments give the defaults: 960x540, no flags, no screenshot and no files. The same o is
// parsed into again below, so each later check looks only at the fields its arguments set.
TEST(ViewerOptions, ArgumentsGiveTheirSettings) {
  ViewerOptions o;
  std::string error;
  ASSERT_TRUE(ViewerOptions::parse({}, &o, &error));
  EXPECT_FALSE(o.help || o.version);
  EXPECT_EQ(o.width, 960);
  EXPECT_EQ(o.height, 540);
  EXPECT_TRUE(o.screenshot.empty() && o.files.empty());

  // Options and file names may be mixed, and file names keep their command-line order.
  ASSERT_TRUE(ViewerOptions::parse({"--size", "1280x720", "a.stl", "--screenshot", "s.png", "b.wrl"}, &o, &error));
  EXPECT_EQ(o.width, 1280);
  EXPECT_EQ(o.height, 720);
  EXPECT_EQ(o.screenshot, "s.png");
  EXPECT_EQ(o.files, (std::vector<std::string>{"a.stl", "b.wrl"}));

  ASSERT_TRUE(ViewerOptions::parse({"--help"}, &o, &error));
  EXPECT_TRUE(o.help);
  ASSERT_TRUE(ViewerOptions::parse({"--version"}, &o, &error));
  EXPECT_TRUE(o.version);
  // After "--" a name that starts with '-' is a file.
  ASSERT_TRUE(ViewerOptions::parse({"--", "--size"}, &o, &error));
  EXPECT_EQ(o.files, std::vector<std::string>{"--size"});
  EXPECT_EQ(ViewerOptions::versionLine().rfind("vydemo ", 0), 0u);
}

// Each refusal is checked by prefix, with rfind at 0, so the message may carry more text after the
// reason.
TEST(ViewerOptions, BadArgumentsAreRefusedWithTheirReason) {
  struct Case {
    std::vector<std::string> arguments;
    const char *reason;
  };
  // Among the sizes, a missing part, a negative height, trailing text, a width beyond int range
  // and a width of 9000 are all refused with the same prefix. Only a size that is well formed but
  // too small gets its own message.
  const Case cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--size"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280"}, "--size takes WIDTHxHEIGHT in pixels, such as 1280x720, not \"1280\""},
      {{"--size", "x720"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "1280x-5"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "1280x720px"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "99999999999x720"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "9000x720"}, "--size takes WIDTHxHEIGHT"},
      {{"--size", "100x100"}, "--size 100x100 is smaller than the smallest window, 320x180"},
      {{"--screenshot"}, "--screenshot needs a file name"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{""}, "an empty model file name"},
  };
  for (const Case &c : cases) {
    ViewerOptions o;
    // A width of 1 is not a value any accepted parse could produce, so finding it unchanged proves
    // the refused parse wrote nothing.
    o.width = 1;
    std::string error;
    EXPECT_FALSE(ViewerOptions::parse(c.arguments, &o, &error)) << c.reason;
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    EXPECT_EQ(o.width, 1) << "a refused command line leaves the options alone";
  }
}

// file URIs lose their scheme, and a localhost host, and have %20 decoded to a space. Lines may
// end in CRLF or LF, and a bare absolute path is taken as it is.
TEST(ViewerDrop, DroppedTextGivesTheFileNames) {
  EXPECT_EQ(MyWindow::droppedFileNames("file:///home/me/a%20b.stl\r\nfile:///tmp/c.wrl\r\n"),
            (std::vector<std::string>{"/home/me/a b.stl", "/tmp/c.wrl"}));
  EXPECT_EQ(MyWindow::droppedFileNames("/tmp/plain.dxf"), std::vector<std::string>{"/tmp/plain.dxf"});
  EXPECT_EQ(MyWindow::droppedFileNames("file://localhost/tmp/x.obj\n"), std::vector<std::string>{"/tmp/x.obj"});
  // Comments, other schemes, relative text and a lone '%' escape.
  EXPECT_EQ(MyWindow::droppedFileNames("# comment\nhttp://example.org/a.stl\nnotes\nfile:///tmp/100%.ply\n"),
            std::vector<std::string>{"/tmp/100%.ply"});
  // Empty dropped text gives no names.
  EXPECT_TRUE(MyWindow::droppedFileNames("").empty());
}

// A folder of its own with small model files of each format.
class ModelFilesTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X characters in place, so the pattern must be a writable array, not a
  // string literal.
  void SetUp() override {
    char pattern[] = "/tmp/vy_viewer_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  // rmdir succeeds only on an empty folder, so every file the fixture writes has to be recorded in
  // written_.
  void TearDown() override {
    for (const std::string &file : written_) std::remove(file.c_str());
    rmdir(folder_.c_str());
  }
  // Binary mode writes the text byte for byte, with no line-ending translation.
  std::string write(const std::string &name, const std::string &text) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    written_.push_back(path);
    return path;
  }
  // The data file of the solid an OBJ text gives, its faces kept as they
  // stand.
  std::string dataFileOf(const std::string &objText) {
    // Reads the OBJ into a vy_Solid with merging on and writes it out as a .vyd file. The file's
    // bytes are returned, so tests can use them as file contents, whole or cut short. The path is
    // recorded before writing, so it is removed even if the write fails.
    vy_Solid solid;
    vy_ModelFile files;
    vy_ModelFile::ReadOptions shared;
    shared.merge = true;
    const std::string data = folder_ + "/solid.vyd";
    written_.push_back(data);
    // ADD_FAILURE rather than ASSERT, since the helper returns a value. Short-circuiting means the
    // write is tried only after a successful read.
    if (!files.readModel(write("solid.obj", objText), &solid, shared) || !files.writeModel(data, &solid, {}))
      ADD_FAILURE() << files.getError();
    std::ifstream in(data, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string folder_;
  std::vector<std::string> written_;
};

// A square pyramid on its quadrilateral base, 10 by 10 and 12 high.
constexpr const char *kPyramidOBJ =
    "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 5 5 12\n"
    "f 1 4 3 2\nf 1 2 5\nf 2 3 5\nf 3 4 5\nf 4 1 5\n";

// A square pyramid, 10 by 10 at the base and 12 high.
std::string pyramidSTL() {
  // Six facets: the base as two triangles wound (0, 2, 1) and (0, 3, 2), then four sides meeting
  // at the apex. Normals are left at zero, and std::to_string writes coordinates with six
  // decimals, such as "10.000000".
  const double p[5][3] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {5, 5, 12}};
  const int faces[6][3] = {{0, 2, 1}, {0, 3, 2}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
  std::string text = "solid pyramid\n";
  for (const auto &f : faces) {
    text += " facet normal 0 0 0\n  outer loop\n";
    for (int i : f)
      text += "   vertex " + std::to_string(p[i][0]) + " " + std::to_string(p[i][1]) + " " + std::to_string(p[i][2]) + "\n";
    text += "  endloop\n endfacet\n";
  }
  return text + "endsolid pyramid\n";
}

// The face counts show polygons become triangles. The OBJ quad gives 2, and the .vyd pyramid gives
// 2 for its quad base plus 4 sides, making 6. The upper-case ".STL" and ".VYD" show the extension
// match ignores case.
TEST_F(ModelFilesTest, EachFormatIsReadByItsExtension) {
  struct Case {
    std::string name;
    std::string text;
    int faces;
  };
  const Case cases[] = {
      {"pyramid.STL", pyramidSTL(), 6},
      {"quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n", 2},
      {"tri.ply", "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                  "element face 1\nproperty list uchar int vertex_indices\nend_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n", 1},
      {"tri.wrl", "#VRML V2.0 utf8\nShape { geometry IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }"
                  " coordIndex [ 0 1 2 -1 ] } }\n", 1},
      {"tri.dxf", "0\nSECTION\n2\nENTITIES\n0\n3DFACE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n"
                  "13\n0\n23\n1\n33\n0\n0\nENDSEC\n0\nEOF\n", 1},
      {"tri.mqo", "Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"first\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n"
                  "\t\t0 1 0\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\nEof\n", 1},
      // Every object the file shows.
      {"two.mqo", "Metasequoia Document\nFormat Text Ver 1.0\n\nObject \"first\" {\n\tvertex 3 {\n\t\t0 0 0\n\t\t1 0 0\n"
                  "\t\t0 1 0\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\nObject \"second\" {\n\tvertex 3 {\n\t\t0 0 1\n"
                  "\t\t1 0 1\n\t\t0 1 1\n\t}\n\tface 1 {\n\t\t3 V(0 1 2)\n\t}\n}\nEof\n", 2},
      // A solid's loops of any corner count become triangles.
      {"pyramid.VYD", dataFileOf(kPyramidOBJ), 6},
  };
  for (const Case &c : cases) {
    vy_IndexFaceSet faces;
    std::string why;
    EXPECT_TRUE(readModelFile(write(c.name, c.text), &faces, &why)) << c.name << ": " << why;
    EXPECT_EQ(faces.getFaceSize(), c.faces) << c.name;
  }
}

// Each reason is matched as a substring of why. The .vyd file is cut to half its bytes, so the
// counts in it point past its end.
TEST_F(ModelFilesTest, AFileThatCannotBeShownSaysWhy) {
  const std::string pyramidData = dataFileOf(kPyramidOBJ);
  struct Case {
    std::string name;
    std::string text;
    const char *reason;
  };
  const Case cases[] = {
      {"cut.stl", "solid x\n facet normal 0 0 1\n", "NoEndSolid"},
      {"notes.txt", "hello\n", "no known format for the file name"},
      {"noext", "hello\n", "no known format for the file name"},
      {"empty.mqo", "Metasequoia Document\nFormat Text Ver 1.0\nEof\n", "NoFaces (no faces in the file)"},
      {"points.obj", "v 0 0 0\nv 1 0 0\n", "NoFaces"},
      {"notes.vyd", "hello\n", "NotDataFile"},
      {"cut.vyd", pyramidData.substr(0, pyramidData.size() / 2), "CountsBeyondFile"},
  };
  for (const Case &c : cases) {
    vy_IndexFaceSet faces;
    std::string why;
    EXPECT_FALSE(readModelFile(write(c.name, c.text), &faces, &why)) << c.name;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
  }
  // A file that was never written must still fail with some reason, whatever its wording.
  vy_IndexFaceSet faces;
  std::string why;
  EXPECT_FALSE(readModelFile(folder_ + "/missing.stl", &faces, &why));
  EXPECT_FALSE(why.empty());
}

// The demo scene with a user's model: it takes the robot's place and size,
// is drawn, picked and focused like the robot, and a drop replaces it.
class ViewerSceneTest : public ModelFilesTest {
 protected:
  // Members are built in declaration order, so glWindow is created while topWindow's group is open
  // and becomes its child. end() closes the group only after every member exists.
  ViewerSceneTest() { topWindow.end(); }

  // Pumps events until the first frame is drawn, then makes glWindow's context current for the GL
  // calls that follow.
  void showFirstFrame() {
    topWindow.show();
    glWindow.show();
    ASSERT_TRUE(vy_test::pumpUntil([&] { return glWindow.hasDrawnFrame(); }));
    glWindow.make_current();
  }
  // Looks for the exact pointer in the scene's model list, not for an equal model.
  bool inScene(const vy_Model *model) {
    const std::vector<vy_Model *> &models = demo.getScene().getModelList();
    return std::find(models.begin(), models.end(), model) != models.end();
  }

  // Declared before the windows, so it is set up first and undone last.
  vy_test::ScopedDirectory directory{vy_test::demoDirectory()};
  Fl_Window topWindow{960, 540, "VY VIEWER TEST"};
  MyWindow glWindow{0, 0, 960, 540, ""};
  DemoScene demo{glWindow};
};

// A list with one missing file fails as a whole and keeps no models at all; the single good file
// then succeeds. Because user models were read before setup, the robot's shape stays empty and the
// robot is left out of the scene.
TEST_F(ViewerSceneTest, UserModelTakesTheRobotsPlaceAndIsFocusable) {
  ASSERT_TRUE(directory.ok());
  DemoScene::prepareMaterials();
  std::string why;
  const std::string pyramid = write("pyramid.stl", pyramidSTL());
  ASSERT_FALSE(demo.readUserModels({pyramid, folder_ + "/missing.stl"}, &why));
  EXPECT_NE(why.find(folder_ + "/missing.stl"), std::string::npos) << why;
  EXPECT_FALSE(demo.hasUserModels());
  ASSERT_TRUE(demo.readUserModels({pyramid}, &why)) << why;
  demo.setupBeforeFirstFrame();
  EXPECT_EQ(demo.getRobotShape().getFaceSet()->getFaceSize(), 0) << "the robot is not read";
  showFirstFrame();
  ASSERT_TRUE(demo.setupAfterFirstFrame());
  EXPECT_FALSE(inScene(&demo.getRobot()));
  // The pyramid's bounding sphere (radius 9.27 about (5, 5, 6)) is scaled
  // to 12 and centred where the robot stands, 100 units in front of the
  // camera.
  EXPECT_NEAR(demo.startFocusDistance(), 100.0f, 1e-3);
  // Draws a frame that contains the model, so the pick below has something to hit. The context is
  // made current again before the projection.
  glWindow.redraw();
  Fl::flush();
  glWindow.make_current();
  // Its apex points at the camera, 6 x 12 / 9.27 = 7.77 units in front of
  // its middle: a double-click there focuses on it.
  const double apexZ = 6.0 * DemoScene::kUserModelRadius / std::sqrt(25.0 + 25.0 + 36.0);
  // sqrt(25 + 25 + 36) = 9.27 is the distance from the centre (5, 5, 6) to the apex. Scaled by 12
  // / 9.27, the apex's 6 units above the centre become 7.77. The expected pick distance is 100 -
  // 7.77 = 92.23, within 0.3.
  vy_Vector screen;
  ASSERT_TRUE(glWindow.getEngine().worldToScreen(vy_Vector(DemoScene::kSubjectX, 0.0, apexZ), &screen));
  float distance = 0.0f;
  ASSERT_TRUE(demo.focusDistanceAt(static_cast<int>(screen.x), static_cast<int>(screen.y), &distance));
  EXPECT_NEAR(distance, 100.0 - apexZ, 0.3);

  // A drop of two files: both replace the first, side by side, together in
  // the robot's place.
  const std::string quad = write("quad.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
  // A drop naming a missing file is refused. The two good files then replace the pyramid, and the
  // scene count includes both of them.
  ASSERT_FALSE(demo.showUserModels({folder_ + "/missing.stl"}, &why));
  ASSERT_TRUE(demo.showUserModels({pyramid, quad}, &why)) << why;
  EXPECT_EQ(demo.getScene().getModelList().size(), 9u) << "marker, guide (4), sphere, shock wave, two models";
  EXPECT_FALSE(inScene(&demo.getRobot()));
  EXPECT_NEAR(demo.startFocusDistance(), 100.0f, 1e-3);
}

// Sets FLTK's event text and length as a real drop would, then sends the enter, release and paste
// events, each expected to be handled. The globals are cleared afterwards so no later event sees a
// pointer into the local string. takeDroppedFiles hands the names over once and is empty on the
// second call.
TEST_F(ViewerSceneTest, DroppedFilesArriveThroughThePasteEvent) {
  const std::string text = "file:///tmp/a.stl\r\nfile:///tmp/b.wrl\r\n";
  Fl::e_text = const_cast<char *>(text.c_str());
  Fl::e_length = static_cast<int>(text.size());
  EXPECT_EQ(glWindow.handle(FL_DND_ENTER), 1);
  EXPECT_EQ(glWindow.handle(FL_DND_RELEASE), 1);
  EXPECT_EQ(glWindow.handle(FL_PASTE), 1);
  Fl::e_text = nullptr;
  Fl::e_length = 0;
  EXPECT_EQ(glWindow.takeDroppedFiles(), (std::vector<std::string>{"/tmp/a.stl", "/tmp/b.wrl"}));
  EXPECT_TRUE(glWindow.takeDroppedFiles().empty());
}

}  // namespace
