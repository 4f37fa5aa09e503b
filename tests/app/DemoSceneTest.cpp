// The demo scene in the depth-of-field window: its set-up phases, its
// per-frame steps, and what the scene pass shows.
#include <gtest/gtest.h>

#include <toolkit/render/vy_GL.h>

#include "AppTestSupport.h"

#include "DemoScene.h"
#include "MyWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <toolkit/shape/vy_MaterialTable.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Pixel = std::array<int, 3>;

void expectNear(const vy_Vector &actual, const vy_Vector &expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The windows and the demo scene as the entry point builds them.
class DemoSceneTest : public ::testing::Test {
 protected:
  DemoSceneTest() { topWindow.end(); }

  void SetUp() override {
    ASSERT_TRUE(directory.ok());
    DemoScene::prepareMaterials();
    demo.setupBeforeFirstFrame();
  }

  void showFirstFrame() {
    topWindow.show();
    glWindow.show();
    ASSERT_TRUE(vy_test::pumpUntil([&] { return glWindow.hasDrawnFrame(); }));
  }

  void drawFrame() {
    glWindow.redraw();
    Fl::flush();
  }

  // The scene pass's colour at a window point (row 0 at the top), read from
  // the window's frame buffer.
  Pixel scenePixel(int x, int y) {
    glWindow.make_current();
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, glWindow.getFrameBuffer());
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);
    GLubyte rgb[3] = {0, 0, 0};
    glReadPixels(x, glWindow.h() - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    return {rgb[0], rgb[1], rgb[2]};
  }

  Pixel scenePixelAt(const vy_Vector &world) {
    glWindow.make_current();
    vy_Vector screen;
    EXPECT_TRUE(glWindow.getEngine().worldToScreen(world, &screen));
    return scenePixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  static bool isGrey(const Pixel &p) {
    for (int c : p) {
      if (c < 125 || c > 130) return false;
    }
    return true;
  }

  vy_test::ScopedDirectory directory{vy_test::demoDirectory()};
  Fl_Window topWindow{960, 540, "VY TEST"};
  MyWindow glWindow{0, 0, 960, 540, ""};
  DemoScene demo{glWindow};
};

TEST_F(DemoSceneTest, BeforeTheFirstFrameTheSceneHoldsTheLightAndTheMarker) {
  vy_Scene &scene = demo.getScene();
  EXPECT_EQ(glWindow.getEngine().getScene(), &scene);
  EXPECT_TRUE(scene.getBlendMode());
  const vy_Color background = scene.getBackgroundColor();
  EXPECT_FLOAT_EQ(background.getR(), 0.5f);
  EXPECT_FLOAT_EQ(background.getG(), 0.5f);
  EXPECT_FLOAT_EQ(background.getB(), 0.5f);
  EXPECT_EQ(scene.getCamera(), &demo.getCamera());
  ASSERT_EQ(scene.getLightList().size(), 1u);
  EXPECT_EQ(scene.getLightList()[0], &demo.getLightModel());
  vy_AxisGridGuide &guide = demo.getGuide();
  const std::vector<vy_Model *> expected = {&demo.getFocusMarker(), &guide.getAxisModel(0),
                                            &guide.getAxisModel(1), &guide.getAxisModel(2),
                                            &guide.getGridModel(0)};
  EXPECT_EQ(scene.getModelList(), expected);
  EXPECT_TRUE(scene.getOverlayList().empty());
}

TEST_F(DemoSceneTest, ProjectionIsFortyDegreesFromOneToSixHundred) {
  const auto *projection =
      dynamic_cast<const vy_Perspective *>(demo.getScene().getProjection());
  ASSERT_NE(projection, nullptr);
  EXPECT_DOUBLE_EQ(projection->getFovy(), 0.6981317007977318);
  EXPECT_DOUBLE_EQ(projection->getNear(), 1.0);
  EXPECT_DOUBLE_EQ(projection->getFar(), 600.0);
}

TEST_F(DemoSceneTest, CameraLooksFromPlusZAtTheOrigin) {
  expectNear(demo.getCamera().getGlobalPosition(), vy_Vector(0.0, 0.0, 100.0));
  expectNear(demo.getCamera().getGlobalVec(), vy_Vector(0.0, 0.0, -1.0));
  expectNear(demo.getCamera().getGlobalUpvec(), vy_Vector(0.0, 1.0, 0.0));
}

TEST_F(DemoSceneTest, LightIsWhiteAndShinesAlongMinusOneMinusOneMinusOne) {
  const vy_Model &light = demo.getLightModel();
  const double s = 1.0 / std::sqrt(3.0);
  expectNear(light.getGlobalVec(), vy_Vector(-s, -s, -s), 1e-9);
  const vy_Material &m = *light.getEffectiveMaterial();
  EXPECT_FLOAT_EQ(m.getAmbient().getR(), 1.0f);
  EXPECT_FLOAT_EQ(m.getDiffuse().getG(), 1.0f);
  EXPECT_FLOAT_EQ(m.getSpecular().getB(), 1.0f);
}

TEST_F(DemoSceneTest, FocusMarkerHangsAtTheCameraUntilMoved) {
  vy_Model &marker = demo.getFocusMarker();
  EXPECT_EQ(marker.getParent(), &demo.getCamera());
  EXPECT_EQ(marker.getShape()->getObjectKind(), VY_KIND_BLOCK);
  EXPECT_TRUE(*marker.getEffectiveMaterial() == Red);
  expectNear(marker.getGlobalPosition(), vy_Vector(0.0, 0.0, 100.0));

  demo.followFocus(40.0f);
  expectNear(marker.getPosition(), vy_Vector(0.0, 0.0, -40.0));
  expectNear(marker.getGlobalPosition(), vy_Vector(0.0, 0.0, 60.0));
}

TEST_F(DemoSceneTest, BeforeTheFirstFrameTheRobotShapeIsRead) {
  vy_IFSTexture &robot = demo.getRobotShape();
  EXPECT_TRUE(robot.hasDrawableImage());
  EXPECT_EQ(robot.getFilterMode(), 1);
  const vy_IndexFaceSet &faces = *robot.getFaceSet();
  EXPECT_EQ(faces.getFaceType(), VY_FACE_TRIANGLES);
  EXPECT_GT(faces.getFaceSize(), 0);
  // Seam splitting can only add vertices to the object's 2408.
  EXPECT_GE(faces.getPosSize(), 2408);
}

TEST_F(DemoSceneTest, AfterTheFirstFrameTheShadedModelsJoinInOrder) {
  showFirstFrame();
  demo.setupAfterFirstFrame();
  const auto &models = demo.getScene().getModelList();
  ASSERT_EQ(models.size(), 8u);
  EXPECT_EQ(models[0], &demo.getFocusMarker());
  EXPECT_EQ(models[4], &demo.getGuide().getGridModel(0));
  EXPECT_EQ(models[5], &demo.getPlainSphere());
  EXPECT_EQ(models[6], &demo.getRobot());
  EXPECT_EQ(models[7], &demo.getShockWave());

  GLSLModel &robot = demo.getRobot();
  EXPECT_EQ(robot.getShape(), &demo.getRobotShape());
  EXPECT_TRUE(robot.getSmoothMode());
  EXPECT_TRUE(*robot.getEffectiveMaterial() == White);
  expectNear(robot.getGlobalPosition(), vy_Vector(20.0, 0.0, 0.0));
  EXPECT_NE(robot.getProgram(), 0u);
  EXPECT_TRUE(robot.getUseTexture());
  EXPECT_FALSE(robot.getAdditive());

  GLSLModel &plain = demo.getPlainSphere();
  EXPECT_EQ(plain.getShape(), &demo.getSphere());
  EXPECT_TRUE(plain.getSmoothMode());
  EXPECT_TRUE(*plain.getEffectiveMaterial() == Amber);
  expectNear(plain.getGlobalPosition(), vy_Vector(-20.0, 0.0, 0.0));
  EXPECT_NE(plain.getProgram(), 0u);
  EXPECT_FALSE(plain.getAdditive());

  GLSLModel &shock = demo.getShockWave();
  EXPECT_EQ(shock.getShape(), &demo.getSphere());  // the same face set
  EXPECT_TRUE(shock.getSmoothMode());
  EXPECT_DOUBLE_EQ(shock.getScale(), 0.01);
  expectNear(shock.getGlobalPosition(), vy_Vector(0.0, 0.0, 0.0));
  EXPECT_TRUE(shock.getAdditive());
  EXPECT_NE(shock.getProgram(), 0u);

  EXPECT_EQ(demo.getSphere().getPosSize(), 482);
}

// The blur's focus depth is the window depth of a point the focus distance
// in front of the camera; a picked depth converts back to that distance.
TEST(DemoFocusDepth, FocusDepthAndDistanceConvertBothWays) {
  EXPECT_FLOAT_EQ(DemoScene::focusDepthOf(1.0f), 0.0f);
  EXPECT_NEAR(DemoScene::focusDepthOf(2.0f), 0.5008, 1e-4);
  EXPECT_NEAR(DemoScene::focusDepthOf(100.0f), 0.9917, 1e-4);
  for (float distance : {1.0f, 2.0f, 37.0f, 100.0f, 600.0f}) {
    EXPECT_NEAR(DemoScene::focusDistanceOf(DemoScene::focusDepthOf(distance)), distance, 1e-3 * distance);
  }
  // The depth range's ends are the focus range's.
  EXPECT_FLOAT_EQ(DemoScene::focusDistanceOf(0.0), 1.0f);
  EXPECT_NEAR(DemoScene::focusDistanceOf(1.0), 600.0f, 1e-3);
}

// Only the plain sphere and the robot are picked: the marker in front of
// the camera, the guide and the shock wave's glow are looked through.
TEST_F(DemoSceneTest, FocusDistanceAtAPointIsThatOfTheNearestObject) {
  showFirstFrame();
  demo.setupAfterFirstFrame();
  demo.followFocus(50.0f);
  // Inflated to a radius of 35 about the origin, around the plain sphere.
  demo.getShockWave().setScale(5.0);
  drawFrame();
  glWindow.make_current();
  vy_Vector sphere;
  ASSERT_TRUE(glWindow.getEngine().worldToScreen(vy_Vector(-20.0, 0.0, 0.0), &sphere));
  float distance = 0.0f;
  ASSERT_TRUE(demo.focusDistanceAt(static_cast<int>(sphere.x), static_cast<int>(sphere.y), &distance));
  // Along the view axis, the sphere's surface facing the camera is a
  // little over 93 units away (radius 7, centre 100 units ahead).
  EXPECT_NEAR(distance, 93.1, 1.0);
  EXPECT_FALSE(demo.focusDistanceAt(5, 5, &distance));
  // Inside the shock wave, between the sphere and the robot.
  vy_Vector between;
  ASSERT_TRUE(glWindow.getEngine().worldToScreen(vy_Vector(0.0, 10.0, 0.0), &between));
  EXPECT_FALSE(demo.focusDistanceAt(static_cast<int>(between.x), static_cast<int>(between.y), &distance));
  // On the X axis right of the robot, behind the marker.
  EXPECT_FALSE(demo.focusDistanceAt(750, 269, &distance));
}

TEST_F(DemoSceneTest, AnimationTurnsTheLightAndAimsTheShockWave) {
  showFirstFrame();
  demo.setupAfterFirstFrame();
  const vy_Vector before = demo.getLightModel().getGlobalVec();
  demo.animate();
  const vy_Vector after = demo.getLightModel().getGlobalVec();
  // A turn of 0.01 radian about Y keeps y and the length in the XZ plane.
  EXPECT_NEAR(after.y, before.y, 1e-12);
  const double turned = std::atan2(after.x, after.z) - std::atan2(before.x, before.z);
  EXPECT_NEAR(turned, DemoScene::kLightTurn, 1e-9);
  expectNear(demo.getLightModel().getGlobalPosition(), vy_Vector(0.0, 0.0, 0.0));
  // Aimed at the negated camera position, (0, 0, -100).
  expectNear(demo.getShockWave().getGlobalVec(), vy_Vector(0.0, 0.0, -1.0));
  // The space bar is not held: no growth.
  EXPECT_DOUBLE_EQ(demo.getShockWave().getScale(), 0.01);
}

TEST_F(DemoSceneTest, CameraStepsWithoutButtonsLeaveTheCameraInPlace) {
  showFirstFrame();
  demo.updateCamera();
  expectNear(demo.getOrbitController().getLookAt(), vy_Vector(0.0, 0.0, 0.0));
  EXPECT_FALSE(demo.getOrbitController().isRotating());
  EXPECT_FALSE(demo.getOrbitController().isPanning());
  expectNear(demo.getCamera().getGlobalPosition(), vy_Vector(0.0, 0.0, 100.0));
  expectNear(demo.getCamera().getGlobalVec(), vy_Vector(0.0, 0.0, -1.0));
}

TEST_F(DemoSceneTest, FirstFrameShowsGreyAndLaterTheLitSphere) {
  showFirstFrame();
  EXPECT_TRUE(isGrey(scenePixel(100, 100)));
  // Probed a little above the ground grid and the X axis, which the
  // camera sees edge-on along y = 0.
  EXPECT_TRUE(isGrey(scenePixelAt(vy_Vector(-20.0, 1.5, 0.0))));  // no sphere yet
  EXPECT_TRUE(isGrey(scenePixelAt(vy_Vector(20.0, 1.5, 0.0))));   // no robot yet

  demo.setupAfterFirstFrame();
  drawFrame();
  const Pixel sphere = scenePixelAt(vy_Vector(-20.0, 1.5, 0.0));
  EXPECT_FALSE(isGrey(sphere));
  EXPECT_GT(sphere[0], sphere[2]);  // amber: more red than blue
  EXPECT_FALSE(isGrey(scenePixelAt(vy_Vector(20.0, 1.5, 0.0))));  // the robot's body
  EXPECT_TRUE(isGrey(scenePixel(100, 100)));
}

TEST_F(DemoSceneTest, FocusMarkerInFrontOfTheCameraCoversTheView) {
  showFirstFrame();
  demo.setupAfterFirstFrame();
  demo.followFocus(2.0f);
  drawFrame();
  const Pixel centre = scenePixel(480, 270);
  EXPECT_FALSE(isGrey(centre));
  EXPECT_GT(centre[0], centre[1] + 40);  // the red bar
}

TEST_F(DemoSceneTest, InflatedShockWaveAddsLightAtTheOrigin) {
  showFirstFrame();
  demo.setupAfterFirstFrame();
  drawFrame();
  const Pixel before = scenePixelAt(vy_Vector(0.0, 0.0, 0.0));
  demo.getShockWave().setScale(2.0);
  drawFrame();
  const Pixel after = scenePixelAt(vy_Vector(0.0, 0.0, 0.0));
  int sumBefore = 0;
  int sumAfter = 0;
  for (int c = 0; c < 3; ++c) {
    EXPECT_GE(after[c], before[c]) << c;  // additive: never darker
    sumBefore += before[c];
    sumAfter += after[c];
  }
  EXPECT_GE(sumAfter, sumBefore);
}

}  // namespace
