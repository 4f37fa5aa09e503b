// Focusing by double-click in the running demo: a left double-click on an
// object sets the focus distance to the nearest point under the pointer,
// prints it and sharpens the object; on the background it does nothing.
#include "DemoPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vy_test::Box;
using vy_test::largestStepIn;
using vy_test::objectPixelsIn;
using vy_test::pause;
using vy_test::Picture;
using vy_test::xdotool;

// How far the camera is panned up before the robot is picked: the focus
// marker then hangs in front of the camera above the robot instead of
// covering it (at the robot's distance it is as tall as the robot).
constexpr double kPanUp = 15.0;
constexpr int kPanPixels = 150;  // ten pixels of drag per unit

// Where a point of the plane z = 0 shows once the camera is panned up.
void pannedPosition(double worldX, double worldY, int *x, int *y) {
  double px = 0, py = 0;
  vy_test::expectedWindowPosition(worldX, worldY - kPanUp, &px, &py);
  *x = static_cast<int>(std::lround(px));
  *y = static_cast<int>(std::lround(py));
}

// The robot's upper body (it stands at x = 20, from y = -5.3 to 5.5): its
// head, the striped shoulders and the chest, above the X axis that runs
// through it.
Box robotUpperBody() {
  int x = 0, y = 0;
  pannedPosition(20.0, 0.0, &x, &y);
  return {x - 30, y - 45, x + 30, y - 6};
}

// The focus lines among the lines from `from` on.
std::vector<std::string> focusLines(const std::vector<std::string> &lines, size_t from) {
  std::vector<std::string> found;
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind("PintCenter: ", 0) == 0) found.push_back(lines[i]);
  return found;
}

class DemoFocusE2E : public vy_test::DemoPictureFixture {
 protected:
  // A middle-button drag downwards pans the camera up.
  void panCameraUp() { drag(2, 480, 100, 480, 100 + kPanPixels, 6); }

  void doubleClickAt(int x, int y) {
    pointerAt(x, y);
    ASSERT_TRUE(xdotool("click --repeat 2 --delay 80 1"));
  }
};

TEST_F(DemoFocusE2E, DoubleClickOnTheRobotFocusesOnIt) {
  start(vy_test::demoDirectory());
  pointerAt(900, 500);
  ASSERT_FALSE(grabUntil([](const Picture &p) { return objectPixelsIn(p, {560, 210, 700, 330}) > 800; }).empty());
  panCameraUp();
  const Box robot = robotUpperBody();
  const Picture blurred = grabUntil([&](const Picture &p) { return objectPixelsIn(p, robot) > 800; });
  ASSERT_GT(objectPixelsIn(blurred, robot), 800) << "the robot is not where the pan should have put it";
  const int blurredStep = largestStepIn(blurred, robot);
  const size_t printed = demo_->outputLines().size();

  // The grey above the horizon, far right of the robot: nothing to focus on.
  doubleClickAt(900, 150);
  pause(1000);
  // The robot's chest.
  int chestX = 0, chestY = 0;
  pannedPosition(20.0, 2.0, &chestX, &chestY);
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
  pause(500);
  EXPECT_EQ(focusLines(demo_->outputLines(), printed).size(), 1u);
  expectCleanExitAfterClose();
}

}  // namespace
