// What the demo shows: its window grabbed from the X server while the
// program runs, checked where the scene puts things and how the mouse, the
// space bar and the focus keys change the picture.
#include "DemoPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vy_test::pause;
using vy_test::xdotool;
using vy_test::Box;
using vy_test::Picture;
using vy_test::Rgb;
using vy_test::isBackground;
using vy_test::kWidth;
using vy_test::kHeight;
using vy_test::objectPixelsIn;
using vy_test::objectBounds;
using vy_test::expectedWindowPosition;
using vy_test::largestStepIn;

// Well above the grey background: the shock wave's glowing rim.
bool isBright(const Rgb &c) { return c.r + c.g + c.b > 3 * 128 + 90; }

int deviation(const Rgb &c) { return std::max({std::abs(c.r - 128), std::abs(c.g - 128), std::abs(c.b - 128)}); }

// How many rows an edge from the grey background (above) to an object
// (below) takes to rise from a tenth to nine tenths of its full contrast,
// the contrast being taken at `insideRow`. The light turns all the time, so
// the contrast differs between pictures but this width does not.
int edgeWidth(const Picture &p, int x, int fromRow, int insideRow) {
  const int full = deviation(p.at(x, insideRow));
  int start = -1;
  for (int y = fromRow; y <= insideRow; ++y) {
    const int d = deviation(p.at(x, y));
    if (start < 0 && 10 * d >= full) start = y;
    if (10 * d >= 9 * full) return y - start;
  }
  return insideRow - fromRow;
}

// The widest edge over a few neighbouring columns.
int edgeWidthAround(const Picture &p, int x, int fromRow, int insideRow) {
  int widest = 0;
  for (int dx = -3; dx <= 3; ++dx) widest = std::max(widest, edgeWidth(p, x + dx, fromRow, insideRow));
  return widest;
}

// Projected radius in pixels of a sphere of the given radius whose centre
// lies the given distance in front of the camera.
double projectedRadius(double radius, double distance) {
  const double pi = std::acos(-1.0);
  const double focal = 1.0 / std::tan(20.0 * pi / 180.0);
  return focal * radius / std::sqrt(distance * distance - radius * radius) * kHeight / 2.0;
}

class DemoPictureE2E : public vy_test::DemoPictureFixture {
 protected:
  // The demo reacts to keys once its first frame is drawn; by the time the
  // plain sphere shows, the shaded models are in the scene. Until the GL
  // window draws, the window shows the toolkit's light grey.
  Picture startAndWaitForSphere() {
    start(vy_test::demoDirectory());
    pointerAt(900, 500);
    return grabUntil([&](const Picture &p) {
      return isBackground(p.at(5, 5)) && objectPixelsIn(p, sphereArea()) > 2000;
    });
  }

  // Holds key '5' (nearer) or '6' (farther), which move the focus a unit
  // per step, until the printed focus distance passes the given one.
  bool walkFocusTo(char key, double distance) {
    pointerAt(900, 500);
    const size_t seen = demo_->outputLines().size();
    if (!xdotool(std::string("keydown ") + key)) return false;
    bool reached = false;
    for (int i = 0; i < 1800 && !reached; ++i) {
      const std::vector<std::string> lines = demo_->outputLines();
      if (lines.size() > seen && lines.back().rfind("PintCenter: ", 0) == 0) {
        const double at = std::atof(lines.back().c_str() + 12);
        reached = key == '5' ? at <= distance : at >= distance;
      }
      if (!reached) pause(50);
    }
    xdotool(std::string("keyup ") + key);
    return reached;
  }

  // The left part of the window around the plain sphere, without the rows
  // and columns where the guide's lines could pass the origin.
  static Box sphereArea() { return {120, 120, 470, 262}; }
};

TEST_F(DemoPictureE2E, PlainSphereSitsWhereTheCameraProjectsIt) {
  const Picture picture = startAndWaitForSphere();
  ASSERT_FALSE(picture.empty());

  double centreX = 0, centreY = 0;
  expectedWindowPosition(-20.0, 0.0, &centreX, &centreY);
  const double radius = projectedRadius(7.0, std::hypot(20.0, 100.0));

  // Above the horizon line, where nothing but the sphere is: its left,
  // right and top edges.
  Box upper{};
  ASSERT_TRUE(objectBounds(picture, {120, 100, 470, 262}, &upper));
  EXPECT_NEAR((upper.left + upper.right) / 2.0, centreX, 3.0);
  // The blur of the starting focus widens the sphere by a few pixels.
  EXPECT_NEAR(upper.right - upper.left + 1, 2.0 * radius, 14.0);
  EXPECT_NEAR(upper.top, centreY - radius, 5.0);
  // Below it, the bottom edge.
  Box lower{};
  ASSERT_TRUE(objectBounds(picture, {120, 277, 470, 440}, &lower));
  EXPECT_NEAR((upper.top + lower.bottom) / 2.0, centreY, 3.0);

  // Amber: red over green over blue at the sphere's lit middle or at worst
  // dark where the light does not reach, never grey.
  const Rgb middle = picture.at(static_cast<int>(std::lround(centreX)), static_cast<int>(std::lround(centreY - radius / 2)));
  EXPECT_FALSE(isBackground(middle));
  EXPECT_GE(middle.r, middle.b);

  // Grey well away from the sphere, above and below the horizon.
  for (const Box &away : {Box{20, 20, 200, 100}, Box{600, 20, 940, 100}, Box{20, 440, 940, 520}}) {
    EXPECT_EQ(objectPixelsIn(picture, away), 0);
    const Rgb corner = picture.at(away.left, away.top);
    EXPECT_NEAR(corner.r, 128, 2);
    EXPECT_NEAR(corner.g, 128, 2);
    EXPECT_NEAR(corner.b, 128, 2);
  }
  expectCleanExitAfterClose();
}

TEST_F(DemoPictureE2E, RightButtonDragOrbitsTheCamera) {
  const Picture before = startAndWaitForSphere();
  ASSERT_FALSE(before.empty());
  Box start{};
  ASSERT_TRUE(objectBounds(before, sphereArea(), &start));

  // A horizontal drag of 200 pixels turns the camera a radian about the
  // vertical line through the origin, whichever way: the sphere beside the
  // origin swings towards the middle of the window.
  drag(3, 300, 60, 500, 60, 5);

  Box moved{};
  grabUntil([&](const Picture &p) {
    return objectBounds(p, sphereArea(), &moved) && moved.left > start.left + 30;
  });
  EXPECT_GT(moved.left, start.left + 30) << "sphere's left edge stayed at " << moved.left;
  EXPECT_GT(moved.right, start.right + 10);
  expectCleanExitAfterClose();
}

// Six quick wheel notches towards the scene bring the camera from 100 to
// 70 units, one notch of 5 units each, however few frames see them.
TEST_F(DemoPictureE2E, FastWheelNotchesEachMoveTheCamera) {
  const Picture before = startAndWaitForSphere();
  ASSERT_FALSE(before.empty());
  const Box left{0, 0, kWidth / 2 - 20, kHeight};
  const double farPixels = objectPixelsIn(before, left);

  pointerAt(480, 60);
  ASSERT_TRUE(xdotool("click --repeat 6 --delay 15 4"));
  // The sphere's area grows with the inverse square of its distance.
  const double expected = farPixels * (100.0 / 70.0) * (100.0 / 70.0);
  grabUntil([&](const Picture &p) { return objectPixelsIn(p, left) > 0.8 * expected; }, 100);
  pause(500);  // any late notch would show by now
  const double nearPixels = objectPixelsIn(grab(), left);
  EXPECT_NEAR(nearPixels / farPixels, expected / farPixels, 0.2)
      << "one notch would give " << (100.0 / 95.0) * (100.0 / 95.0);
  expectCleanExitAfterClose();
}

// Resized to 1280 by 720, the window shows the same view larger: the frame
// buffer and the viewport follow, so the picture fills the whole window.
TEST_F(DemoPictureE2E, ResizedWindowIsFilledWithTheScene) {
  const Picture before = startAndWaitForSphere();
  ASSERT_FALSE(before.empty());
  constexpr int kBigWidth = 1280;
  constexpr int kBigHeight = 720;
  // At the screen's corner, so that the larger window stays on the screen.
  ASSERT_TRUE(xdotool("windowmove " + std::to_string(window_) + " 0 0"));
  ASSERT_TRUE(xdotool("windowsize " + std::to_string(window_) + " 1280 720"));
  for (int i = 0; i < 100 && attributes().width != kBigWidth; ++i) pause(50);
  ASSERT_EQ(attributes().width, kBigWidth);
  ASSERT_EQ(attributes().height, kBigHeight);
  // Same field of view and aspect: everything lies 4/3 as far from the
  // window's corner.
  double centreX = 0, centreY = 0;
  expectedWindowPosition(-20.0, 0.0, &centreX, &centreY);
  centreX *= 4.0 / 3.0;
  centreY = (centreY + 0.5) * 4.0 / 3.0 - 0.5;
  const Box sphere{static_cast<int>(centreX) - 120, 160, static_cast<int>(centreX) + 120,
                   static_cast<int>(centreY) - 15};
  const Picture after = grabUntil(
      [&](const Picture &p) {
        return isBackground(p.at(kBigWidth - 5, kBigHeight - 5)) && isBackground(p.at(5, kBigHeight - 5)) &&
               objectPixelsIn(p, sphere) > 3000;
      },
      300, kBigWidth, kBigHeight);
  ASSERT_FALSE(after.empty());
  for (const Box &corner : {Box{0, 0, 40, 40}, Box{kBigWidth - 40, 0, kBigWidth, 40},
                            Box{0, kBigHeight - 40, 40, kBigHeight},
                            Box{kBigWidth - 40, kBigHeight - 40, kBigWidth, kBigHeight}}) {
    EXPECT_EQ(objectPixelsIn(after, corner), 0) << corner.left << "," << corner.top;
  }
  Box bounds{};
  ASSERT_TRUE(objectBounds(after, sphere, &bounds));
  EXPECT_NEAR((bounds.left + bounds.right) / 2.0, centreX, 4.0);
  expectCleanExitAfterClose();
}

TEST_F(DemoPictureE2E, HoldingTheSpaceBarInflatesTheShockWave) {
  const Picture before = startAndWaitForSphere();
  ASSERT_FALSE(before.empty());

  // A thin strip straight above the origin, which only the shock wave's
  // rim crosses; its top bright pixel gives the wave's radius.
  double originX = 0, originY = 0;
  expectedWindowPosition(0.0, 0.0, &originX, &originY);
  const int column = static_cast<int>(std::lround(originX));
  const int originRow = static_cast<int>(std::lround(originY));
  const auto waveRadius = [&](const Picture &p) {
    for (int y = 10; y < originRow - 8; ++y)
      for (int x = column - 10; x <= column + 10; ++x)
        if (isBright(p.at(x, y))) return originRow - y;
    return 0;
  };
  ASSERT_EQ(waveRadius(before), 0);

  pointerAt(900, 500);
  ASSERT_TRUE(xdotool("keydown space"));
  std::vector<int> radii;
  grabUntil([&](const Picture &p) {
    const int r = waveRadius(p);
    if (r > 0 && (radii.empty() || r != radii.back())) radii.push_back(r);
    return r > 150;
  });
  EXPECT_TRUE(xdotool("keyup space"));

  ASSERT_GE(radii.size(), 2u);
  EXPECT_GT(radii.back(), 150);
  EXPECT_TRUE(std::is_sorted(radii.begin(), radii.end()));
  // Released, the wave keeps its size.
  const Picture later = grabUntil([&](const Picture &p) { return waveRadius(p) >= radii.back(); }, 50);
  EXPECT_GE(waveRadius(later), radii.back());
  expectCleanExitAfterClose();
}

TEST_F(DemoPictureE2E, SphereEdgeIsSharpOnlyNearTheFocusDistance) {
  // The focus starts on the robot, as far from the camera as the sphere:
  // its edge is sharp.
  ASSERT_FALSE(startAndWaitForSphere().empty());

  // The sphere's top, which the light always reaches (it shines from
  // above), seen down the column through its centre.
  double centreX = 0, centreY = 0;
  expectedWindowPosition(-20.0, 0.0, &centreX, &centreY);
  const int x = static_cast<int>(std::lround(centreX));
  const int top = static_cast<int>(std::lround(centreY - projectedRadius(7.0, 102.0)));
  const int fromRow = top - 25;
  const int insideRow = top + 10;
  const Picture sharp = grabUntil(
      [&](const Picture &p) { return edgeWidthAround(p, x, fromRow, insideRow) <= 2; }, 100);
  const int sharpWidth = edgeWidthAround(sharp, x, fromRow, insideRow);
  const int sharpStep = largestStepIn(sharp, {x - 40, fromRow, x + 40, insideRow});

  // Key '5' walks the focus in, away from the sphere.
  ASSERT_TRUE(walkFocusTo('5', 60.0)) << "focus never came in";
  const Picture blurred = grabUntil(
      [&](const Picture &p) { return edgeWidthAround(p, x, fromRow, insideRow) >= sharpWidth + 3; }, 100);
  const int blurredWidth = edgeWidthAround(blurred, x, fromRow, insideRow);
  const int blurredStep = largestStepIn(blurred, {x - 40, fromRow, x + 40, insideRow});
  EXPECT_LE(sharpWidth, 2);
  EXPECT_GE(blurredWidth, sharpWidth + 3);
  EXPECT_GT(sharpStep, blurredStep);

  // And '6' back out to it sharpens it again.
  ASSERT_TRUE(walkFocusTo('6', 100.0)) << "focus never reached the sphere";
  const Picture again = grabUntil(
      [&](const Picture &p) { return edgeWidthAround(p, x, fromRow, insideRow) <= 2; }, 100);
  EXPECT_LE(edgeWidthAround(again, x, fromRow, insideRow), 2);
  expectCleanExitAfterClose();
}

// However far the wheel takes the camera back, it stops at its limit with
// the scene in view: the sphere still shows where that distance puts it,
// and the far plane lies beyond the ground grid.
TEST_F(DemoPictureE2E, ZoomingOutStopsWithTheSceneInView) {
  const Picture before = startAndWaitForSphere();
  ASSERT_FALSE(before.empty());
  // No blur (weight 0), so that the grid's thin lines show at any distance;
  // looked at from above, so that the whole grid shows.
  holdKey('3', 1500);
  drag(3, 480, 100, 480, 300, 4);
  pointerAt(480, 60);
  ASSERT_TRUE(xdotool("click --repeat 130 --delay 5 5"));
  // At the limit of 400 units the grid (100 units wide, its diagonal 141)
  // is some 190 to 260 pixels wide; every line of it shows, none cut off by
  // the far plane. (The rows of the focus marker, at the lower edge, are
  // left out.)
  const Box view{0, 0, kWidth, kHeight - 30};
  const auto sceneWidth = [&](const Picture &p) {
    Box bounds{};
    return objectBounds(p, view, &bounds) ? bounds.right - bounds.left : 0;
  };
  grabUntil([&](const Picture &p) { return sceneWidth(p) > 0 && sceneWidth(p) < 320; }, 300);
  pause(1500);  // any late notch shows by now
  const int width = sceneWidth(grab());
  EXPECT_GT(width, 180) << "the scene shows " << width << " pixels wide";
  EXPECT_LT(width, 320) << "the camera should stop at 400 units";
  // Five more notches change nothing: the camera is at its limit.
  ASSERT_TRUE(xdotool("click --repeat 5 --delay 5 5"));
  pause(1500);
  EXPECT_NEAR(sceneWidth(grab()), width, 4);
  expectCleanExitAfterClose();
}

}  // namespace
