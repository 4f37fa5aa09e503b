#include "DemoScene.h"

#include "ExecutableDirectory.h"

#include <toolkit/render/vy_PickData.h>
#include <toolkit/render/vy_Window.h>
#include <toolkit/shape/vy_MaterialTable.h>

#include <FL/fl_ask.H>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Read relative to the working folder, which is the program's own.
constexpr const char *kRobotTexture = "mqo/00tex_master.BMP";
constexpr const char *kRobotModelFile = "mqo/meka.mqo";
constexpr const char *kRobotObject = "body01";
constexpr int kEveryMaterial = -1;
constexpr int kLinearFilter = 1;

// far / (far - near) in single precision, as the blur's focus depth has
// always been computed.
constexpr float kDepthScale =
    static_cast<float>(DemoScene::kFar) / static_cast<float>(DemoScene::kFar - DemoScene::kNear);

void alertAndPrint(const std::string &message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  fl_alert("%s", message.c_str());
}

}  // namespace

DemoScene::DemoScene(vy_Window &glWindow) : window(glWindow), orbit(&glWindow, &camera) {}

void DemoScene::prepareMaterials() { vy_SetupMaterialTable(); }

void DemoScene::setupBeforeFirstFrame() {
  setupLight();
  loadRobotShape();
  setupFocusMarker();
  setupSceneContents();
  setupProjection();
  window.setScene(&scene);
  placeCamera();
}

void DemoScene::setupLight() {
  lightModel.setShape(&light);
  lightModel.setMaterial(White);
  lightModel.getMaterial()->setAmbDiff(1.0, 1.0, 1.0);
  lightModel.getMaterial()->setSpecular(1.0, 1.0, 1.0);
  lightModel.glPosition(0.0, 0.0, 0.0);
  lightModel.glFocus(-1.0, -1.0, -1.0);
}

// A missing file is not fatal: the alert, also on standard error, names it
// and waits for the user, then the demo runs on with an untextured robot or
// without one.
void DemoScene::loadRobotShape() {
  if (!robotShape.readBMP(kRobotTexture)) {
    alertAndPrint("tex load err: cannot read the image " + absolutePath(kRobotTexture));
  }
  if (!robotShape.readMQOFile(kRobotModelFile, kRobotObject, kEveryMaterial, true)) {
    alertAndPrint(std::string("ifs load err: cannot read the object \"") + kRobotObject + "\" of " +
                  absolutePath(kRobotModelFile));
  }
  robotShape.setFilterMode(kLinearFilter);
}

void DemoScene::setupFocusMarker() {
  focusMarker.setShape(&markerBlock);
  focusMarker.setMaterial(Red);
  // Placed relative to the camera from now on.
  focusMarker.setParent(&camera, false);
}

void DemoScene::setupSceneContents() {
  scene.setBlendMode(true);
  scene.setBackgroundColor(0.5f, 0.5f, 0.5f);
  scene.setCamera(&camera);
  scene.addModel(&lightModel);  // a light model: goes to the light list
  scene.addModel(&focusMarker);
  guide.addToScene(&scene, VY_GUIDE_AXES | VY_GUIDE_GRID_XZ);
}

void DemoScene::setupProjection() {
  projection.setFar(kFar);
  scene.setProjection(&projection);
}

void DemoScene::placeCamera() {
  camera.glPosition(0.0, 0.0, 100.0);
  camera.glFocus(0.0, 0.0, 0.0);
  camera.glUpvec(0.0, 1.0, 0.0);
}

bool DemoScene::setupAfterFirstFrame() {
  bool built = addPlainSphere();
  built = addRobot() && built;
  return addShockWave() && built;
}

bool DemoScene::addPlainSphere() {
  plainSphere.setShape(&sphere);
  plainSphere.setMaterial(Amber);
  plainSphere.setSmoothMode(true);
  plainSphere.glPosition(-20.0, 0.0, 0.0);
  const bool built = plainSphere.setupShader(GLSLModel::PLAIN);
  plainSphere.setPickMode(true);
  scene.addModel(&plainSphere);
  return built;
}

// The texture drawer skips a textured shape without pixels, so a robot
// whose texture failed to load is shown as its bare face set instead.
bool DemoScene::addRobot() {
  const bool textured = robotShape.hasDrawableImage();
  if (textured) {
    robot.setShape(&robotShape);
  } else {
    robot.setShape(robotShape.getFaceSet());
  }
  robot.setMaterial(White);
  robot.setSmoothMode(true);
  robot.glPosition(20.0, 0.0, 0.0);
  const bool built = robot.setupShader(textured ? GLSLModel::TEXTURED : GLSLModel::PLAIN);
  robot.setPickMode(true);
  scene.addModel(&robot);
  return built;
}

bool DemoScene::addShockWave() {
  // Shares the plain sphere's face set; starts tiny at the origin.
  shockWave.setShape(&sphere);
  shockWave.setSmoothMode(true);
  shockWave.setScale(0.01);
  const bool built = shockWave.setupShader(GLSLModel::SHOCK_WAVE);
  // A glow, not a surface: a double-click looks through it.
  shockWave.setPickMode(false);
  scene.addModel(&shockWave);
  return built;
}

void DemoScene::animate() {
  lightModel.glRotateWithVec(vy_Vector(0.0, 0.0, 0.0), vy_AxisY, kLightTurn);
  if (window.isKeyDown(' ', false)) {
    shockWave.setScale(shockWave.getScale() + kShockWaveGrowth);
  }
  shockWave.glFocus(-camera.getGlobalPosition());
}

void DemoScene::followFocus(float focusDistance) {
  focusMarker.glPosition(0.0, 0.0, -static_cast<double>(focusDistance));
}

// With the near plane n = 1 and F = far / (far - near), a point z units in
// front of the camera lands at window depth F (1 - n / z): the value the
// blur shader reads from the depth texture and compares with its focus
// depth. So the focus depth of a distance is F (1 - 1 / z), and the
// distance of a depth d is F / (F - d).
float DemoScene::focusDepthOf(float focusDistance) {
  return (focusDistance * kDepthScale - kDepthScale) / focusDistance;
}

float DemoScene::focusDistanceOf(double depth) {
  const double distance = kDepthScale / (kDepthScale - depth);
  return std::clamp(static_cast<float>(distance), kNearestFocus, kFarthestFocus);
}

// The pick's depths are window depths too: the near depth of the nearest
// record is the depth of the nearest point under the pointer.
bool DemoScene::focusDistanceAt(int x, int y, float *focusDistance) {
  vy_PickData picks;
  window.pickModels(&picks, kFocusPickSize, x, y);
  if (picks.getRecordCount() == 0) return false;
  picks.sortByNearDepth();
  *focusDistance = focusDistanceOf(picks.getNearDepth(0));
  return true;
}

void DemoScene::updateCamera() {
  orbit.updatePan();
  orbit.updateZoom();
  orbit.updateRotate();
}
