// The demo as a viewer, end to end: the user's model files in place of the
// robot, the command-line options, the overlay and the screenshot keys.
#include "DemoPicture.h"

#include <toolkit/io/vy_Image.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using vy_test::Box;
using vy_test::objectPixelsIn;
using vy_test::pause;
using vy_test::Picture;
using vy_test::xdotool;

// A square pyramid 10 by 10 at the base, 12 high, its apex along +Z.
constexpr const char *kPyramid =
    "solid pyramid\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 10 10 0\n   vertex 10 0 0\n  endloop\n endfacet\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 0 10 0\n   vertex 10 10 0\n  endloop\n endfacet\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 0 0 0\n   vertex 10 0 0\n   vertex 5 5 12\n  endloop\n endfacet\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 10 0 0\n   vertex 10 10 0\n   vertex 5 5 12\n  endloop\n endfacet\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 10 10 0\n   vertex 0 10 0\n   vertex 5 5 12\n  endloop\n endfacet\n"
    " facet normal 0 0 0\n  outer loop\n   vertex 0 10 0\n   vertex 0 0 0\n   vertex 5 5 12\n  endloop\n endfacet\n"
    "endsolid pyramid\n";

class DemoViewerE2E : public vy_test::DemoPictureFixture {
 protected:
  void SetUp() override {
    DemoPictureFixture::SetUp();
    char pattern[] = "/tmp/vy_viewer_e2e_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    DemoPictureFixture::TearDown();
    for (const std::string &name : written_) std::remove((folder_ + "/" + name).c_str());
    rmdir(folder_.c_str());
  }
  // A file of the test's folder; it goes with the folder.
  std::string file(const std::string &name, const std::string &text = std::string()) {
    written_.push_back(name);
    if (!text.empty()) std::ofstream(folder_ + "/" + name) << text;
    return folder_ + "/" + name;
  }
  bool exists(const std::string &path) { return access(path.c_str(), F_OK) == 0; }

  // Runs the demo to its end (no window needed); its exit status.
  int runToEnd(const std::vector<std::string> &arguments) {
    launch(folder_, vy_test::demoDirectory(), arguments);
    int status = -1;
    EXPECT_TRUE(demo_->waitForExit(&status));
    EXPECT_TRUE(WIFEXITED(status));
    return WEXITSTATUS(status);
  }

  // Waits for a line that begins with the label, printed from `from` on.
  std::string waitForLine(const std::string &label, size_t from) {
    for (int i = 0; i < 600; ++i) {
      const std::vector<std::string> lines = demo_->outputLines();
      for (size_t j = from; j < lines.size(); ++j)
        if (lines[j].rfind(label, 0) == 0) return lines[j];
      pause(50);
    }
    return std::string();
  }

  std::string folder_;
  std::vector<std::string> written_;
};

// Dark pixels in the top left corner, where the overlay's band goes.
int darkPixelsTopLeft(const Picture &p) {
  int dark = 0;
  for (int y = 10; y < 120; ++y)
    for (int x = 10; x < 300; ++x) dark += (p.at(x, y).r < 70 && p.at(x, y).g < 70) ? 1 : 0;
  return dark;
}

TEST_F(DemoViewerE2E, HelpAndVersionPrintAndEnd) {
  EXPECT_EQ(runToEnd({"--help"}), 0);
  const std::vector<std::string> help = demo_->outputLines();
  ASSERT_FALSE(help.empty());
  EXPECT_EQ(help[0].rfind("usage: vydemo", 0), 0u);
  EXPECT_EQ(runToEnd({"--version"}), 0);
  ASSERT_EQ(demo_->outputLines().size(), 1u);
  EXPECT_EQ(demo_->outputLines()[0].rfind("vydemo ", 0), 0u);
  EXPECT_EQ(runToEnd({"--size", "12"}), 2);
  EXPECT_NE(demo_->errors().find("--size takes WIDTHxHEIGHT"), std::string::npos) << demo_->errors();
}

// Each model file that cannot be shown ends the demo with status 1 and a
// message naming it, before any window opens.
TEST_F(DemoViewerE2E, AModelFileThatCannotBeReadEndsTheDemoWithStatusOne) {
  const std::string good = file("pyramid.stl", kPyramid);
  const std::string cases[] = {file("cut.stl", "solid cut\n facet normal 0 0 1\n"), file("missing.wrl"),
                               file("notes.txt", "not a model\n"), file("notes.vyd", "not a data file\n")};
  for (const std::string &bad : cases) {
    EXPECT_EQ(runToEnd({good, bad}), 1) << bad;
    EXPECT_NE(demo_->errors().find("cannot read the model file " + bad), std::string::npos) << demo_->errors();
  }
}

// --screenshot draws the scene at the asked size, writes it (the path is
// relative to where the demo started) and ends.
TEST_F(DemoViewerE2E, ScreenshotOptionWritesThePictureAndEnds) {
  const std::string shot = file("shot.png");
  ASSERT_EQ(runToEnd({"--size", "640x360", "--screenshot", "shot.png"}), 0) << demo_->errors();
  ASSERT_TRUE(exists(shot));
  const std::vector<std::string> lines = demo_->outputLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Screenshot: " + shot);
  vy_Image image;
  ASSERT_TRUE(image.readPNG(shot));
  ASSERT_EQ(image.getWidth(), 640);
  ASSERT_EQ(image.getHeight(), 360);
  // The grey background, and the sphere left of the middle, some 70 pixels
  // across at this size.
  EXPECT_NEAR(image.getR(20, 300), 128, 8);
  EXPECT_NEAR(image.getB(20, 300), 128, 8);
  int sphere = 0;
  for (int x = 170; x < 270; ++x) {
    const vy_test::Rgb c{image.getR(x, 170), image.getG(x, 170), image.getB(x, 170)};
    sphere += vy_test::isBackground(c) ? 0 : 1;
  }
  EXPECT_GT(sphere, 50);
}

// An STL file is shown in the robot's place, and a double-click on it
// brings it into focus.
TEST_F(DemoViewerE2E, ModelFileIsShownInTheRobotsPlaceAndADoubleClickFocusesIt) {
  start(folder_, {file("pyramid.stl", kPyramid)});
  int x = 0, y = 0;
  double px = 0.0, py = 0.0;
  vy_test::expectedWindowPosition(20.0, 0.0, &px, &py);
  x = static_cast<int>(std::lround(px));
  y = static_cast<int>(std::lround(py));
  // Scaled to a radius of 12 about the robot's place: some 60 pixels wide.
  const Box subject{x - 40, y - 40, x + 40, y + 40};
  const Picture shown = grabUntil([&](const Picture &p) { return objectPixelsIn(p, subject) > 2500; });
  EXPECT_GT(objectPixelsIn(shown, subject), 2500);
  EXPECT_NEAR(startFocus(), 100.0, 1.5);

  // Its apex, 7.8 units nearer than its middle, faces the camera; seen
  // from it, the apex sits just outside the middle's place.
  const size_t printed = demo_->outputLines().size();
  pointerAt(x + 2, y);
  ASSERT_TRUE(xdotool("click --repeat 2 --delay 80 1"));
  const std::string line = waitForLine("PintCenter: ", printed);
  ASSERT_FALSE(line.empty());
  const double distance = std::atof(line.c_str() + 12);
  EXPECT_GT(distance, 91.0) << line;
  EXPECT_LT(distance, 100.0) << line;
  expectCleanExitAfterClose();
}

// H shows the overlay over the picture's top left and hides it again; P
// and F12 each write the next numbered PNG file where the demo started.
TEST_F(DemoViewerE2E, OverlayKeyAndScreenshotKeys) {
  start(folder_);
  pointerAt(480, 300);
  const Picture plain = grab();
  ASSERT_LT(darkPixelsTopLeft(plain), 100);
  ASSERT_TRUE(xdotool("key h"));
  const Picture shown = grabUntil([](const Picture &p) { return darkPixelsTopLeft(p) > 10000; }, 200);
  EXPECT_GT(darkPixelsTopLeft(shown), 10000);

  size_t printed = demo_->outputLines().size();
  const std::string first = file("vydemo-001.png");
  const std::string second = file("vydemo-002.png");
  ASSERT_TRUE(xdotool("key p"));
  EXPECT_EQ(waitForLine("Screenshot: ", printed), "Screenshot: " + first);
  printed = demo_->outputLines().size();
  ASSERT_TRUE(xdotool("key F12"));
  EXPECT_EQ(waitForLine("Screenshot: ", printed), "Screenshot: " + second);
  vy_Image image;
  ASSERT_TRUE(image.readPNG(first));
  EXPECT_LT(image.getR(300, 60), 70) << "the overlay is in the screenshot";

  ASSERT_TRUE(xdotool("key h"));
  const Picture hidden = grabUntil([](const Picture &p) { return darkPixelsTopLeft(p) < 100; }, 200);
  EXPECT_LT(darkPixelsTopLeft(hidden), 100);
  expectCleanExitAfterClose();
}

}  // namespace
