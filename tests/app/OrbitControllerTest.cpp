#include "AppTestSupport.h"
#include "vy_OrbitController.h"

#include <toolkit/scene/vy_Model.h>

#include <FL/Fl.H>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

using vy_test::pumpUntil;
using vy_test::xdotool;

constexpr double kTolerance = 1e-9;

void expectVector(const vy_Vector &got, double x, double y, double z) {
  EXPECT_NEAR(got.x, x, kTolerance);
  EXPECT_NEAR(got.y, y, kTolerance);
  EXPECT_NEAR(got.z, z, kTolerance);
}

// Real pointer and button events on a shown window; the camera starts at
// (0, 0, 100) looking at the origin with Y up.
class OrbitControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vy_test::haveTestDisplay());
    top_ = std::make_unique<Fl_Window>(400, 300, "VY ORBIT TEST");
    window_ = std::make_unique<vy_Window>(0, 0, 400, 300, "");
    top_->end();
    top_->show();
    window_->show();
    ASSERT_TRUE(pumpUntil([&] { return window_->hasDrawnFrame(); }));
    camera_.glPosition(0.0, 0.0, 100.0);
    camera_.glFocus(0.0, 0.0, 0.0);
    camera_.glUpvec(0.0, 1.0, 0.0);
    controller_ = std::make_unique<vy_OrbitController>(window_.get(), &camera_);
    pointerAt(200, 150);
  }
  void TearDown() override {
    xdotool("mouseup 1 mouseup 2 mouseup 3 keyup shift");
    controller_.reset();
    window_.reset();
    top_.reset();
  }

  void pointerAt(int x, int y) {
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(top_->x() + x) + " " + std::to_string(top_->y() + y)));
    ASSERT_TRUE(pumpUntil([&] {
      int px = 0, py = 0;
      window_->getMousePosition(&px, &py, false);
      return px == x && py == y;
    }));
  }
  void setButton(int button, bool down) {
    static const char *xButton[] = {"1", "2", "3"};
    ASSERT_TRUE(xdotool(std::string(down ? "mousedown " : "mouseup ") + xButton[button]));
    ASSERT_TRUE(pumpUntil([&] { return window_->isMouseButtonDown(button, false) == down; }));
  }
  void frame() {
    controller_->updatePan();
    controller_->updateZoom();
    controller_->updateRotate();
  }
  double distanceToLookAt() const { return (camera_.getPosition() - controller_->getLookAt()).length(); }

  std::unique_ptr<Fl_Window> top_;
  std::unique_ptr<vy_Window> window_;
  vy_Model camera_;
  std::unique_ptr<vy_OrbitController> controller_;
};

TEST_F(OrbitControllerTest, StartsIdleAtTheOrigin) {
  expectVector(controller_->getLookAt(), 0.0, 0.0, 0.0);
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 100.0);
  EXPECT_FALSE(controller_->isRotating());
  EXPECT_FALSE(controller_->isZooming());
  EXPECT_FALSE(controller_->isPanning());
}

TEST_F(OrbitControllerTest, PressAndReleaseWithinOneFrameChangesNothing) {
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  EXPECT_TRUE(controller_->isRotating());
  setButton(VY_MOUSE_RIGHT, false);
  frame();
  EXPECT_FALSE(controller_->isRotating());
  expectVector(camera_.getPosition(), 0.0, 0.0, 100.0);
}

TEST_F(OrbitControllerTest, RightDragOrbitsAboutTheLookAtPoint) {
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  pointerAt(220, 150);  // 20 pixels right: a turn of -0.1 radian about Y
  frame();
  const vy_Vector p = camera_.getPosition();
  EXPECT_NEAR(distanceToLookAt(), 100.0, 1e-9);
  EXPECT_NEAR(p.y, 0.0, 1e-9);
  EXPECT_NEAR(std::fabs(p.x), 100.0 * std::sin(0.1), 1e-9);
  // The camera keeps looking at the point.
  const vy_Vector toPoint = (controller_->getLookAt() - p) / 100.0;
  const vy_Vector view = camera_.getVec();
  EXPECT_NEAR(view * toPoint, 1.0, 1e-9);

  // A vertical drag turns about the camera's horizontal axis.
  pointerAt(220, 130);
  frame();
  EXPECT_NEAR(distanceToLookAt(), 100.0, 1e-9);
  EXPECT_NEAR(std::fabs(camera_.getPosition().y), 100.0 * std::sin(0.1), 1e-9);

  // Released: without inertia the camera stays put.
  setButton(VY_MOUSE_RIGHT, false);
  const vy_Vector stopped = camera_.getPosition();
  frame();
  frame();
  expectVector(camera_.getPosition(), stopped.x, stopped.y, stopped.z);
}

TEST_F(OrbitControllerTest, InertiaKeepsTurningAtTheLastStep) {
  controller_->setInertia(true);
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  pointerAt(220, 150);
  frame();
  setButton(VY_MOUSE_RIGHT, false);
  const double before = std::atan2(camera_.getPosition().x, camera_.getPosition().z);
  frame();
  const double after = std::atan2(camera_.getPosition().x, camera_.getPosition().z);
  EXPECT_NEAR(std::fabs(after - before), 0.1, 1e-9);
}

TEST_F(OrbitControllerTest, MiddleDragPansCameraAndPointTogether) {
  setButton(VY_MOUSE_MIDDLE, true);
  frame();
  pointerAt(210, 170);  // 10 right, 20 down
  frame();
  // Dragging right moves the camera left, dragging down moves it up.
  expectVector(camera_.getPosition(), -1.0, 2.0, 100.0);
  expectVector(controller_->getLookAt(), -1.0, 2.0, 0.0);
  setButton(VY_MOUSE_MIDDLE, false);
  frame();
  EXPECT_FALSE(controller_->isPanning());

  // A later orbit turns about the moved point.
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  pointerAt(240, 170);
  frame();
  EXPECT_NEAR(distanceToLookAt(), 100.0, 1e-9);
}

TEST_F(OrbitControllerTest, WheelMovesAlongTheViewButNotCloserThanFive) {
  ASSERT_TRUE(xdotool("click 4"));  // wheel up: one step towards the point
  int delta = 0;
  // The step is read once, by the frame that sees it.
  ASSERT_TRUE(pumpUntil([&] { return (delta = Fl::event_dy()) != 0; }));
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 95.0);
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 95.0);

  camera_.glPosition(0.0, 0.0, 7.0);
  ASSERT_TRUE(xdotool("click 4"));
  ASSERT_TRUE(pumpUntil([&] { return Fl::event_dy() != 0; }));
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 7.0);  // 2 units away would be too close: undone

  ASSERT_TRUE(xdotool("click 5"));
  ASSERT_TRUE(pumpUntil([&] { return Fl::event_dy() != 0; }));
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 12.0);
}

// Beyond the maximum distance a wheel step is undone whole, and so is a
// zoom drag's step.
TEST_F(OrbitControllerTest, WheelAndZoomDragStopAtTheMaximumDistance) {
  EXPECT_EQ(controller_->getMaxDistance(), std::numeric_limits<double>::infinity());
  controller_->setMaxDistance(108.0);
  ASSERT_TRUE(xdotool("click 5"));  // wheel down: one step away from the point
  ASSERT_TRUE(pumpUntil([&] { return Fl::event_dy() != 0; }));
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 105.0);
  ASSERT_TRUE(xdotool("click 5"));  // 110 would be too far: undone
  ASSERT_TRUE(pumpUntil([&] { return Fl::event_dy() != 0; }));
  frame();
  expectVector(camera_.getPosition(), 0.0, 0.0, 105.0);

  setButton(VY_MOUSE_LEFT, true);
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  pointerAt(200, 170);  // 20 pixels down: 2 units backwards
  frame();
  EXPECT_NEAR(distanceToLookAt(), 107.0, 1e-9);
  pointerAt(200, 190);  // 2 more: too far, undone
  frame();
  EXPECT_NEAR(distanceToLookAt(), 107.0, 1e-9);
  setButton(VY_MOUSE_LEFT, false);
  setButton(VY_MOUSE_RIGHT, false);
  frame();
}

TEST_F(OrbitControllerTest, LeftAndRightDragZooms) {
  setButton(VY_MOUSE_LEFT, true);
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  EXPECT_TRUE(controller_->isZooming());
  pointerAt(200, 170);  // 20 pixels down: 2 units backwards
  frame();
  // The right button also orbits, but a vertical-only drag keeps the distance.
  EXPECT_NEAR(distanceToLookAt(), 102.0, 1e-9);
  pointerAt(250, 170);  // 50 pixels right: 5 units forwards
  frame();
  EXPECT_NEAR(distanceToLookAt(), 97.0, 1e-9);
  setButton(VY_MOUSE_LEFT, false);
  setButton(VY_MOUSE_RIGHT, false);
  frame();
  EXPECT_FALSE(controller_->isZooming());
}

TEST_F(OrbitControllerTest, ShiftRightDragZoomsButNotPastTheMinimumDistance) {
  camera_.glPosition(0.0, 0.0, 3.0);
  ASSERT_TRUE(xdotool("keydown shift"));
  setButton(VY_MOUSE_RIGHT, true);
  frame();
  EXPECT_TRUE(controller_->isZooming());
  pointerAt(200, 125);  // 25 pixels up: 2.5 units forwards, inside the minimum
  frame();
  EXPECT_NEAR(distanceToLookAt(), 3.0, 1e-9);
  pointerAt(200, 115);  // 10 pixels up: 1 unit forwards
  frame();
  EXPECT_NEAR(distanceToLookAt(), 2.0, 1e-9);
  ASSERT_TRUE(xdotool("keyup shift"));
}

}  // namespace
