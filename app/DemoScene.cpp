#include "DemoScene.h"

#include "ExecutableDirectory.h"
#include "ModelFiles.h"

#include <toolkit/render/vy_PickData.h>
#include <toolkit/render/vy_Window.h>
#include <toolkit/shape/vy_MaterialTable.h>

#include <FL/fl_ask.H>

#include <algorithm>
#include <cmath>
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
float depthScaleOf(double far) {
  return static_cast<float>(far) / static_cast<float>(far - DemoScene::kNear);
}

// A face set's extent about the middle of its bounding box, in its own
// coordinates.
struct Extent {
  vy_Vector middle;
  double radius = 0.0;
};

Extent extentOf(const vy_IndexFaceSet &faces) {
  Extent extent;
  const vy_FVector *positions = faces.getPositionData();
  const int count = faces.getPosSize();
  if (!positions || count <= 0) return extent;
  vy_Vector low(positions[0]), high(positions[0]);
  for (int i = 1; i < count; ++i) {
    low.set(std::min<double>(low.x, positions[i].x), std::min<double>(low.y, positions[i].y),
            std::min<double>(low.z, positions[i].z));
    high.set(std::max<double>(high.x, positions[i].x), std::max<double>(high.y, positions[i].y),
             std::max<double>(high.z, positions[i].z));
  }
  extent.middle = (low + high) * 0.5;
  for (int i = 0; i < count; ++i)
    extent.radius = std::max(extent.radius, (vy_Vector(positions[i]) - extent.middle).length());
  return extent;
}

// The extent of a model of the scene in world coordinates; the demo's
// models are placed and scaled, never turned about anything but their
// middle.
Extent worldExtentOf(const vy_Model &model, const vy_IndexFaceSet &faces) {
  Extent extent = extentOf(faces);
  const double scale = model.getScaleMode() ? model.getScale() : 1.0;
  extent.middle = model.getGlobalPosition() + extent.middle * scale;
  extent.radius *= scale;
  return extent;
}

void alertAndPrint(const std::string &message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  fl_alert("%s", message.c_str());
}

}  // namespace

DemoScene::DemoScene(vy_Window &glWindow) : window(glWindow), orbit(&glWindow, &camera) {}

void DemoScene::prepareMaterials() { vy_SetupMaterialTable(); }

bool DemoScene::readModels(const std::vector<std::string> &files, UserModels *models, std::string *why) {
  UserModels read;
  for (const std::string &file : files) {
    auto model = std::make_unique<UserModel>();
    std::string reason;
    if (!readModelFile(file, &model->faces, &reason)) {
      *why = "cannot read the model file " + absolutePath(file) + ": " + reason;
      return false;
    }
    read.push_back(std::move(model));
  }
  *models = std::move(read);
  return true;
}

bool DemoScene::readUserModels(const std::vector<std::string> &files, std::string *why) {
  if (!readModels(files, &userModels, why)) return false;
  placeUserModels();
  return true;
}

bool DemoScene::showUserModels(const std::vector<std::string> &files, std::string *why) {
  UserModels read;
  if (files.empty() || !readModels(files, &read, why)) return false;
  if (userModels.empty()) {
    scene.removeModel(&robot);
  } else {
    for (const auto &user : userModels) scene.removeModel(&user->model);
  }
  // The models' programs are made in the window's context.
  window.make_current();
  userModels = std::move(read);
  placeUserModels();
  if (!addUserModels()) {
    *why = "the model shaders do not build";
    return false;
  }
  resetView();
  return true;
}

// Together they take the robot's place: the middle of their common box
// where the robot stands, their common bounding sphere scaled to
// kUserModelRadius. One scale for all keeps their sizes and places
// relative to each other.
void DemoScene::placeUserModels() {
  vy_Vector low, high;
  bool first = true;
  for (const auto &user : userModels) {
    const Extent e = extentOf(user->faces);
    const vy_Vector r(e.radius, e.radius, e.radius);
    const vy_Vector lo = e.middle - r, hi = e.middle + r;
    if (first) {
      low = lo;
      high = hi;
      first = false;
    }
    low.set(std::min(low.x, lo.x), std::min(low.y, lo.y), std::min(low.z, lo.z));
    high.set(std::max(high.x, hi.x), std::max(high.y, hi.y), std::max(high.z, hi.z));
  }
  if (first) return;
  const vy_Vector middle = (low + high) * 0.5;
  double radius = 0.0;
  for (const auto &user : userModels) {
    const Extent e = extentOf(user->faces);
    radius = std::max(radius, (e.middle - middle).length() + e.radius);
  }
  const double scale = radius > 0.0 ? kUserModelRadius / radius : 1.0;
  for (const auto &user : userModels) {
    user->model.setScale(scale);
    user->model.glPosition(vy_Vector(kSubjectX, 0.0, 0.0) - middle * scale);
  }
}

bool DemoScene::addUserModels() {
  bool built = true;
  for (const auto &user : userModels) {
    GLSLModel &model = user->model;
    model.setShape(&user->faces);
    model.setMaterial(White);
    model.setSmoothMode(true);
    built = model.setupShader(GLSLModel::PLAIN) && built;
    model.setPickMode(true);
    scene.addModel(&model);
  }
  return built;
}

void DemoScene::setupBeforeFirstFrame() {
  setupLight();
  if (userModels.empty()) loadRobotShape();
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
  placeFocusMarker();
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
  orbit.setMaxDistance(kMaxOrbitDistance);
}

void DemoScene::resetView() {
  placeCamera();
  orbit.setLookAt(vy_Vector(0.0, 0.0, 0.0));
}

bool DemoScene::setupAfterFirstFrame() {
  bool built = addPlainSphere();
  built = (userModels.empty() ? addRobot() : addUserModels()) && built;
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
  robot.glPosition(kSubjectX, 0.0, 0.0);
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

void DemoScene::animate(double seconds) {
  lightModel.glRotateWithVec(vy_Vector(0.0, 0.0, 0.0), vy_AxisY, kLightTurn * seconds);
  if (window.isKeyDown(' ', false)) {
    shockWave.setScale(shockWave.getScale() + kShockWaveGrowth * seconds);
  }
  shockWave.glFocus(-camera.getGlobalPosition());
}

void DemoScene::followFocus(float focusDistance) {
  markerDistance = focusDistance;
  placeFocusMarker();
}

void DemoScene::keepMarkerClearOf(int y) {
  markerAtTop = y > window.getWindowHeight() / 2;
  placeFocusMarker();
}

void DemoScene::setFocusMarkerShown(bool shown) {
  markerShown = shown;
  focusMarker.setDrawMode(shown ? VY_DRAW_FACE : VY_DRAW_NONE);
}

// In the camera's frame: the bar's size follows its distance, so that it
// keeps its size on the screen, kMarkerPixels high and half the view wide,
// kMarkerMargin from the edge. Just beyond the near plane when the focus
// is on it.
void DemoScene::placeFocusMarker() {
  const double rows = std::max(1, window.getWindowHeight());
  const double columns = std::max(1, window.getWindowWidth());
  const double depth = std::max<double>(markerDistance, kNear * 1.01);
  const double halfHeight = depth * std::tan(kFieldOfView / 2.0);
  const double pixel = 2.0 * halfHeight / rows;
  const double width = halfHeight * columns / rows;
  const double height = kMarkerPixels * pixel;
  const double row = (halfHeight - (kMarkerMargin + kMarkerPixels / 2.0) * pixel) * (markerAtTop ? 1.0 : -1.0);
  if (width == markerWidth && height == markerHeight && row == markerRow && depth == markerDepth) return;
  markerWidth = width;
  markerHeight = height;
  markerRow = row;
  markerDepth = depth;
  markerBlock.setSize(width, height, pixel);
  focusMarker.glPosition(0.0, row, -depth);
}

// With the near plane n = 1 and F = far / (far - near), a point z units in
// front of the camera lands at window depth F (1 - n / z): the value the
// blur shader reads from the depth texture and compares with its focus
// depth. So the focus depth of a distance is F (1 - 1 / z), and the
// distance of a depth d is F / (F - d).
float DemoScene::focusDepthOf(float focusDistance, double far) {
  const float scale = depthScaleOf(far);
  return (focusDistance * scale - scale) / focusDistance;
}

float DemoScene::focusDistanceOf(double depth, double far) {
  const double scale = depthScaleOf(far);
  const double distance = scale / (scale - depth);
  return std::clamp(static_cast<float>(distance), kNearestFocus, static_cast<float>(far));
}

// The pick's depths are window depths too: the near depth of the nearest
// record is the depth of the nearest point under the pointer.
bool DemoScene::focusDistanceAt(int x, int y, float *focusDistance) {
  vy_PickData picks;
  window.pickModels(&picks, kFocusPickSize, x, y);
  if (picks.getRecordCount() == 0) return false;
  picks.sortByNearDepth();
  *focusDistance = focusDistanceOf(picks.getNearDepth(0), getFar());
  return true;
}

float DemoScene::startFocusDistance() const {
  const bool withRobot = robotShape.getFaceSet() && robotShape.getFaceSet()->getFaceSize() > 0;
  vy_Vector middle = withRobot ? worldExtentOf(robot, *robotShape.getFaceSet()).middle
                               : worldExtentOf(plainSphere, sphere).middle;
  if (!userModels.empty()) middle = vy_Vector(kSubjectX, 0.0, 0.0);
  const float distance = static_cast<float>((middle - camera.getGlobalPosition()) * camera.getGlobalVec());
  return std::clamp(distance, kNearestFocus, kFarthestFocus);
}

// Everything lies within this distance of the origin: the guide's grid, the
// spheres and the robot.
double DemoScene::sceneRadius() const {
  double radius = kGuideRadius;
  const auto cover = [&radius](const Extent &e) { radius = std::max(radius, e.middle.length() + e.radius); };
  cover(worldExtentOf(plainSphere, sphere));
  cover(worldExtentOf(shockWave, sphere));
  if (const vy_IndexFaceSet *faces = robotShape.getFaceSet()) cover(worldExtentOf(robot, *faces));
  for (const auto &user : userModels) cover(worldExtentOf(user->model, user->faces));
  return radius;
}

double DemoScene::updateFarPlane() {
  const double needed = camera.getGlobalPosition().length() + sceneRadius();
  const double far = std::max(kFar, std::ceil(needed));
  if (far != projection.getFar()) {
    projection.setFar(far);
    scene.setProjection(&projection);
  }
  return far;
}

void DemoScene::updateCamera() {
  orbit.updatePan();
  orbit.updateZoom();
  orbit.updateRotate();
}
