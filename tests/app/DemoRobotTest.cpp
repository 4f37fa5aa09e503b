// The textured robot in the running demo, and how the demo copes when its
// model or its texture file is missing: an alert first, then the demo runs
// on without the robot or with an untextured one.
#include "DemoPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using vy_test::Box;
using vy_test::commandOutput;
using vy_test::objectPixelsIn;
using vy_test::pause;
using vy_test::Picture;
using vy_test::Rgb;
using vy_test::splitLines;

// The robot stands at (20, 0, 0), about eleven units tall and six wide;
// the box holds it with a margin for the blur.
Box robotArea() {
  double x = 0, y = 0;
  vy_test::expectedWindowPosition(20.0, 0.0, &x, &y);
  const int cx = static_cast<int>(std::lround(x));
  const int cy = static_cast<int>(std::lround(y));
  return {cx - 45, cy - 60, cx + 45, cy + 60};
}

// The robot's box without the rows of the ground: the start camera sees
// the guide's X axis and its grid edge-on there, widened by the blur.
std::vector<Box> robotAreaOffTheGround() {
  const Box box = robotArea();
  const int ground = (box.top + box.bottom) / 2;
  return {{box.left, box.top, box.right, ground - 12}, {box.left, ground + 12, box.right, box.bottom}};
}

template <typename Count>
int offTheGround(const Picture &p, Count count) {
  int total = 0;
  for (const Box &box : robotAreaOffTheGround()) total += count(p, box);
  return total;
}

// Left of the origin, where only the plain sphere is.
Box sphereArea() { return {120, 120, 470, 262}; }

int chroma(const Rgb &c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// The texture's orange, yellow and red parts; lit white or unlit, the
// untextured body stays grey.
int colouredPixelsIn(const Picture &p, const Box &box) {
  int count = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (chroma(p.at(x, y)) > 40) ++count;
  return count;
}

// Distinct colours, each channel cut into 16 levels, of the object pixels.
int colourVarietyIn(const Picture &p, const Box &box) {
  std::set<std::tuple<int, int, int>> seen;
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const Rgb &c = p.at(x, y);
      if (!vy_test::isBackground(c)) seen.emplace(c.r / 16, c.g / 16, c.b / 16);
    }
  }
  return static_cast<int>(seen.size());
}

class DemoRobotE2E : public vy_test::DemoPictureFixture {
 protected:
  // Once the plain sphere shows on the scene's grey (not the light grey
  // of a window that has not drawn yet), every shaded model is in the scene.
  static bool sphereShown(const Picture &p) {
    return vy_test::isBackground(p.at(5, 5)) && objectPixelsIn(p, sphereArea()) > 2000;
  }

  Picture waitForSphere() { return grabUntil(sphereShown); }

  bool mainWindowShown() {
    return !commandOutput("xdotool search --onlyvisible --name '^VY TEST$' 2>/dev/null").empty();
  }

  // The program's first visible top-level window, waited for a bounded
  // time; 0 when none appears.
  unsigned long waitForFirstWindow() {
    const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(demo_->pid()) + " 2>/dev/null";
    for (int i = 0; i < 600; ++i) {
      const std::vector<std::string> found = splitLines(commandOutput(search));
      if (!found.empty()) return std::stoul(found.front());
      pause(50);
    }
    return 0;
  }

  static std::string windowName(unsigned long window) {
    std::string name = commandOutput("xdotool getwindowname " + std::to_string(window) + " 2>/dev/null");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
  }

  // Starts the copy with one data file removed: the alert comes before the
  // demo's own window, and the demo goes on once it is dismissed.
  void startWithAlertDismissed(const vy_test::DemoCopy &copy) {
    launch(copy.dir(), copy.dir());
    const unsigned long alert = waitForFirstWindow();
    ASSERT_NE(alert, 0u) << demo_->errors();
    EXPECT_NE(windowName(alert), "VY TEST");
    EXPECT_FALSE(mainWindowShown());
    // The alert is modal: the demo waits for it.
    pause(500);
    EXPECT_FALSE(mainWindowShown());
    ASSERT_TRUE(vy_test::xdotool("windowfocus --sync " + std::to_string(alert)));
    ASSERT_TRUE(vy_test::xdotool("key Return"));
    waitForMainWindow();
  }
};

TEST_F(DemoRobotE2E, TexturedRobotStandsRightOfTheOrigin) {
  start(vy_test::demoDirectory());
  pointerAt(900, 500);
  const Box robot = robotArea();
  const Picture picture = grabUntil([&](const Picture &p) {
    return sphereShown(p) && objectPixelsIn(p, robot) > 800;
  });
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(objectPixelsIn(picture, robot), 800);
  EXPECT_GT(colouredPixelsIn(picture, robot), 30);
  EXPECT_GT(colourVarietyIn(picture, robot), 20);
  expectCleanExitAfterClose();
}

TEST_F(DemoRobotE2E, MissingModelFileAlertsThenShowsTheSpheresWithoutRobot) {
  vy_test::DemoCopy copy;
  ASSERT_TRUE(copy.ok());
  ASSERT_TRUE(copy.remove("mqo/meka.mqo"));
  startWithAlertDismissed(copy);
  pointerAt(900, 500);
  const Picture picture = waitForSphere();
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(objectPixelsIn(picture, sphereArea()), 2000);
  EXPECT_EQ(offTheGround(picture, objectPixelsIn), 0);
  // The alert's text, also on standard error, names the file.
  EXPECT_NE(demo_->errors().find("ifs load err: cannot read the object \"body01\" of " + copy.dir() + "/mqo/meka.mqo"),
            std::string::npos)
      << demo_->errors();
  expectCleanExitAfterClose();
}

TEST_F(DemoRobotE2E, MissingTextureAlertsThenShowsAnUntexturedRobot) {
  vy_test::DemoCopy copy;
  ASSERT_TRUE(copy.ok());
  ASSERT_TRUE(copy.remove("mqo/00tex_master.BMP"));
  startWithAlertDismissed(copy);
  pointerAt(900, 500);
  const Box robot = robotArea();
  const Picture picture = grabUntil([&](const Picture &p) {
    return sphereShown(p) && objectPixelsIn(p, robot) > 800;
  });
  ASSERT_FALSE(picture.empty());
  EXPECT_GT(objectPixelsIn(picture, robot), 800);
  EXPECT_EQ(offTheGround(picture, colouredPixelsIn), 0);
  EXPECT_NE(demo_->errors().find("tex load err: cannot read the image " + copy.dir() + "/mqo/00tex_master.BMP"),
            std::string::npos)
      << demo_->errors();
  expectCleanExitAfterClose();
}

}  // namespace
