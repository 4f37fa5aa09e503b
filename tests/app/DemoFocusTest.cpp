// Focusing by double-click in the running demo: a left double-click on an
// object sets the focus distance to the nearest point under the pointer,
// prints it and sharpens the object; on the background it does nothing.
#include "DemoPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vy_test::Box;
using vy_test::largestStepIn;
using vy_test::objectPixelsIn;
using vy_test::pause;
using vy_test::Picture;
using vy_test::xdotool;

// Where a point of the plane z = 0 shows from the start camera.
void startPosition(double worldX, double worldY, int *x, int *y) {
  double px = 0, py = 0;
  vy_test::expectedWindowPosition(worldX, worldY, &px, &py);
  *x = static_cast<int>(std::lround(px));
  *y = static_cast<int>(std::lround(py));
}

// The robot's upper body (it stands at x = 20, from y = -5.3 to 5.5): its
// head, the striped shoulders and the chest, above the X axis that runs
// through it.
Box robotUpperBody() {
  int x = 0, y = 0;
  startPosition(20.0, 0.0, &x, &y);
  return {x - 30, y - 45, x + 30, y - 6};
}

bool isMarkerRed(const vy_test::Rgb &c) { return c.r > 150 && c.g < 60 && c.b < 60; }

// Rows of the box that are red from side to side, as the marker bar (half
// the view wide, across its middle) leaves them where it lies over the
// box. The robot's texture has red specks and stripes of its own, as red as
// the bar when the turning light falls on them, but none as wide as the box.
int markerRowsIn(const Picture &p, const Box &box) {
  int rows = 0;
  for (int y = box.top; y < box.bottom; ++y) {
    bool red = true;
    for (int x = box.left; x < box.right && red; ++x) red = isMarkerRed(p.at(x, y));
    rows += red ? 1 : 0;
  }
  return rows;
}

// The focus lines among the lines from `from` on.
std::vector<std::string> focusLines(const std::vector<std::string> &lines, size_t from) {
  std::vector<std::string> found;
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind("PintCenter: ", 0) == 0) found.push_back(lines[i]);
  return found;
}

// Where the demo's camera puts a point of the scene after it has orbited
// `angle` radians about the vertical through the origin (towards +X for a
// positive angle: a drag to the left) and then panned `up` units upwards:
// the camera looks horizontally at the same height, 100 units from the
// vertical axis, with a 40 degree vertical field of view.
struct OrbitedCamera {
  double angle;
  double up;

  void windowPosition(double x, double y, double z, int *px, int *py) const {
    const double pi = std::acos(-1.0);
    const double eyeX = 100.0 * std::sin(angle), eyeZ = 100.0 * std::cos(angle);
    const double forwardX = -std::sin(angle), forwardZ = -std::cos(angle);
    const double rightX = -forwardZ, rightZ = forwardX;
    const double relX = x - eyeX, relY = y - up, relZ = z - eyeZ;
    const double depth = relX * forwardX + relZ * forwardZ;
    const double focal = 1.0 / std::tan(40.0 * pi / 360.0);
    const double aspect = static_cast<double>(vy_test::kWidth) / vy_test::kHeight;
    const double ndcX = focal / aspect * (relX * rightX + relZ * rightZ) / depth;
    const double ndcY = focal * relY / depth;
    *px = static_cast<int>(std::lround(vy_test::kWidth * (ndcX + 1.0) / 2.0));
    *py = static_cast<int>(std::lround(vy_test::kHeight - 1 - vy_test::kHeight * (ndcY + 1.0) / 2.0));
  }
};

class DemoFocusE2E : public vy_test::DemoPictureFixture {
 protected:
  void doubleClickAt(int x, int y) {
    pointerAt(x, y);
    ASSERT_TRUE(xdotool("click --repeat 2 --delay 80 1"));
  }

  // Holds key '5', which brings the focus nearer, until the printed focus
  // distance is down to the given one.
  void walkFocusInTo(double distance) {
    pointerAt(900, 500);
    const size_t seen = demo_->outputLines().size();
    ASSERT_TRUE(xdotool("keydown 5"));
    bool reached = false;
    for (int i = 0; i < 1200 && !reached; ++i) {
      const std::vector<std::string> lines = focusLines(demo_->outputLines(), seen);
      reached = !lines.empty() && std::atof(lines.back().c_str() + 12) <= distance;
      if (!reached) pause(50);
    }
    ASSERT_TRUE(xdotool("keyup 5"));
    ASSERT_TRUE(reached);
    pause(300);
  }

  // A double-click that prints a focus line; under load the demo now and
  // then takes none from a pair of clicks, so a pair that prints nothing
  // is given again, a few times at most.
  bool focusAt(int x, int y) {
    const size_t printed = demo_->outputLines().size();
    for (int attempt = 0; attempt < 3; ++attempt) {
      doubleClickAt(x, y);
      for (int i = 0; i < 200; ++i) {
        if (!focusLines(demo_->outputLines(), printed).empty()) return true;
        pause(50);
      }
    }
    return false;
  }
};

// The demo starts focused on the robot; once the focus is brought nearer
// the robot blurs, and a double-click on it makes it sharp again, with the
// focus marker out of its way.
TEST_F(DemoFocusE2E, DoubleClickOnTheRobotFocusesOnItAndLeavesItUncovered) {
  start(vy_test::demoDirectory());
  pointerAt(900, 500);
  const Box robot = robotUpperBody();
  ASSERT_GT(objectPixelsIn(grabUntil([&](const Picture &p) { return objectPixelsIn(p, robot) > 800; }), robot), 800);
  walkFocusInTo(50.0);
  const Picture blurred = grabUntil([&](const Picture &p) { return largestStepIn(p, robot) < 80; }, 100);
  const int blurredStep = largestStepIn(blurred, robot);
  const size_t printed = demo_->outputLines().size();

  // The grey above the horizon, far right of the robot: nothing to focus on.
  doubleClickAt(900, 150);
  pause(1000);
  // The robot's chest.
  int chestX = 0, chestY = 0;
  startPosition(20.0, 2.0, &chestX, &chestY);
  doubleClickAt(chestX, chestY);
  std::vector<std::string> lines;
  for (int i = 0; i < 600 && lines.empty(); ++i) {
    lines = focusLines(demo_->outputLines(), printed);
    if (lines.empty()) pause(50);
  }
  ASSERT_EQ(lines.size(), 1u) << "the background double-click must print nothing";
  // The robot's front is some 1.2 units in front of its centre, 100 units
  // from the camera.
  const double distance = std::atof(lines.front().c_str() + 12);
  EXPECT_GT(distance, 97.0) << lines.front();
  EXPECT_LT(distance, 100.0) << lines.front();

  const Picture sharp = grabUntil([&](const Picture &p) { return largestStepIn(p, robot) > 2 * blurredStep; }, 100);
  const int sharpStep = largestStepIn(sharp, robot);
  EXPECT_GT(sharpStep, 2 * blurredStep) << "blurred " << blurredStep;
  EXPECT_GT(sharpStep, 100);
  // Nothing covers the robot: it shows as much as at the start, and no
  // marker red lies over it.
  EXPECT_GT(objectPixelsIn(sharp, robot), 800);
  EXPECT_EQ(markerRowsIn(sharp, robot), 0);
  pause(500);
  EXPECT_EQ(focusLines(demo_->outputLines(), printed).size(), 1u);
  expectCleanExitAfterClose();
}

// A key held down (its auto-repeat sends key events between the clicks)
// does not swallow a double-click.
TEST_F(DemoFocusE2E, DoubleClicksWhileAKeyIsHeldStillFocus) {
  start(vy_test::demoDirectory());
  int chestX = 0, chestY = 0, sphereX = 0, sphereY = 0;
  startPosition(20.0, 2.0, &chestX, &chestY);
  startPosition(-20.0, 2.0, &sphereX, &sphereY);
  pointerAt(chestX, chestY);
  ASSERT_TRUE(xdotool("keydown 7"));
  pause(1000);
  const size_t printed = demo_->outputLines().size();
  constexpr size_t kDoubleClicks = 6;
  for (size_t i = 0; i < kDoubleClicks; ++i) {
    const size_t before = focusLines(demo_->outputLines(), printed).size();
    if (i % 2 == 0) {
      doubleClickAt(chestX, chestY);
    } else {
      doubleClickAt(sphereX, sphereY);
    }
    for (int wait = 0; wait < 200 && focusLines(demo_->outputLines(), printed).size() == before; ++wait) pause(50);
  }
  ASSERT_TRUE(xdotool("keyup 7"));
  EXPECT_EQ(focusLines(demo_->outputLines(), printed).size(), kDoubleClicks);
  expectCleanExitAfterClose();
}

// Resident memory of a process, in kB (0 when it cannot be read).
long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// Each double-click picks; after the first few, the demo's resident memory
// stays where it was, however many follow. (Under AddressSanitizer its
// quarantine, which keeps freed memory on purpose, is turned off.)
TEST_F(DemoFocusE2E, RepeatedDoubleClicksKeepResidentMemoryLevel) {
  const char *asan = std::getenv("ASAN_OPTIONS");
  start(vy_test::demoDirectory(), {},
        {std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=0"});
  // Alternately on the robot and the sphere (in screen coordinates), each
  // pick waited for.
  std::string doubleClicks[2];
  for (int i = 0; i < 2; ++i) {
    int x = 0, y = 0, rootX = 0, rootY = 0;
    startPosition(i == 0 ? 20.0 : -20.0, 2.0, &x, &y);
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    doubleClicks[i] = "mousemove " + std::to_string(rootX) + " " + std::to_string(rootY) +
                      " click --repeat 2 --delay 40 1";
  }
  const size_t printed = demo_->outputLines().size();
  const auto pickUntil = [&](size_t picks) {
    for (size_t done = focusLines(demo_->outputLines(), printed).size(); done < picks;) {
      ASSERT_TRUE(xdotool(doubleClicks[done % 2]));
      for (int wait = 0; wait < 100 && focusLines(demo_->outputLines(), printed).size() == done; ++wait) pause(10);
      done = focusLines(demo_->outputLines(), printed).size();
    }
  };
  pickUntil(20);
  const long after20 = residentKilobytes(demo_->pid());
  pickUntil(200);
  const long after200 = residentKilobytes(demo_->pid());
  ASSERT_GT(after20, 0);
  RecordProperty("residentKilobytesAfter20Picks", static_cast<int>(after20));
  RecordProperty("residentKilobytesAfter200Picks", static_cast<int>(after200));
  EXPECT_LE(after200, after20 + after20 / 10) << "from " << after20 << " kB to " << after200 << " kB";
  expectCleanExitAfterClose();
}

// Orbited until the robot stands in front of the sphere, a double-click on
// the robot makes it sharp and leaves the sphere behind it blurred; one on
// the sphere then turns the two round. Sharpness is the largest step
// between neighbouring pixels: on the robot's upper body, and across the
// sphere's outline on the side away from the robot, found in the picture.
TEST_F(DemoFocusE2E, FocusOnTheRobotInFrontBlursTheSphereBehind) {
  start(vy_test::demoDirectory());
  pointerAt(900, 500);
  ASSERT_FALSE(grabUntil([](const Picture &p) { return objectPixelsIn(p, {560, 210, 700, 330}) > 800; }).empty());
  // 280 pixels to the left: 1.4 radians, the robot some 80 units away and
  // the sphere some 120, just beyond it to the left.
  constexpr double kAngle = 1.4;
  drag(3, 700, 60, 420, 60, 10);
  const OrbitedCamera camera{kAngle, 0.0};

  // The right half of the robot's upper body, clear of the sphere's
  // outline.
  int robotX = 0, robotY = 0;
  camera.windowPosition(20.0, 0.0, 0.0, &robotX, &robotY);
  const Box robot{robotX, robotY - 40, robotX + 20, robotY - 6};
  // Where the sphere (radius 7) shows at a height above its middle: its
  // middle's column and its outline on the side away from the robot.
  struct SphereRow {
    int middleX = 0, y = 0, outlineX = 0;
  };
  const auto sphereRow = [&](double height) {
    const double halfWidth = std::sqrt(7.0 * 7.0 - height * height);
    SphereRow row;
    int unused = 0;
    camera.windowPosition(-20.0, height, 0.0, &row.middleX, &row.y);
    camera.windowPosition(-20.0 - halfWidth * std::cos(kAngle), height, halfWidth * std::sin(kAngle), &row.outlineX,
                          &unused);
    return row;
  };
  // Clicked four units above its middle, clear of the robot.
  const SphereRow clicked = sphereRow(4.0);
  // Its sharpness is read where its outline faces away from the light,
  // whichever way the circling light shines: more than 55 degrees below
  // its middle (the light comes from 35 degrees above the horizontal). There
  // it shows its unlit grey against the background at any moment, so the
  // edge's contrast does not depend on when the picture is taken. The
  // camera looks along the ground, so the grid lies edge-on at the horizon
  // and nothing but the grey lies beyond.
  const SphereRow measured = sphereRow(-6.2);
  ASSERT_FALSE(grabUntil([&](const Picture &p) { return objectPixelsIn(p, robot) > 200; }).empty())
      << "the robot is not where the orbit and the pan should have put it";

  // Across the sphere's outline: a band a few rows high, from the left of
  // where the outline should be to the sphere's middle.
  const auto sphereOutline = [&](const Picture &p) {
    Box found{};
    const Box band{measured.outlineX - 25, measured.y - 3, measured.middleX, measured.y + 4};
    if (!objectBounds(p, band, &found)) return Box{band.left, band.top, band.left + 24, band.bottom};
    return Box{found.left - 12, band.top, found.left + 12, band.bottom};
  };
  // On the robot: its pixel nearest the middle of the box.
  const Picture placed = grab();
  ASSERT_FALSE(placed.empty());
  int chestX = -1, chestY = -1;
  for (int y = robot.top; y < robot.bottom; ++y)
    for (int x = robot.left; x < robot.right; ++x)
      if (!vy_test::isBackground(placed.at(x, y)) &&
          (chestX < 0 || std::abs(x - robotX - 10) + std::abs(y - robotY + 23) <
                             std::abs(chestX - robotX - 10) + std::abs(chestY - robotY + 23))) {
        chestX = x;
        chestY = y;
      }
  ASSERT_GE(chestX, 0);
  ASSERT_TRUE(focusAt(chestX, chestY)) << "the double-click on the robot at " << chestX << ", " << chestY
                                       << " did not focus";
  const Picture robotFocused = grabUntil([&](const Picture &p) { return largestStepIn(p, robot) > 100; }, 100);
  const int robotSharp = largestStepIn(robotFocused, robot);
  const int sphereBlurred = largestStepIn(robotFocused, sphereOutline(robotFocused));

  // The sphere left of the robot, half way between its outline and middle.
  ASSERT_TRUE(focusAt((clicked.outlineX + clicked.middleX) / 2, clicked.y + 10))
      << "the double-click on the sphere did not focus";
  const Picture sphereFocused = grabUntil(
      [&](const Picture &p) { return largestStepIn(p, sphereOutline(p)) > 2 * sphereBlurred; }, 100);
  const int sphereSharp = largestStepIn(sphereFocused, sphereOutline(sphereFocused));
  const int robotBlurred = largestStepIn(sphereFocused, robot);

  // The sphere's outline is soft even when sharp where its shaded side
  // meets the grey: a step of some twenty.
  const std::string steps = "robot " + std::to_string(robotSharp) + " then " + std::to_string(robotBlurred) +
                            ", sphere " + std::to_string(sphereBlurred) + " then " + std::to_string(sphereSharp);
  EXPECT_GT(robotSharp, 100) << steps;
  EXPECT_GT(robotSharp, 2 * robotBlurred) << "the robot must blur once the focus is on the sphere: " << steps;
  EXPECT_GT(sphereSharp, 2 * sphereBlurred) << "the sphere must be blurred while the focus is on the robot: " << steps;
  EXPECT_GE(sphereSharp, 15) << steps;
  expectCleanExitAfterClose();
}

}  // namespace
