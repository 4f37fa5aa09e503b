// The scene the demo shows: a camera, a turning parallel light, a plain
// sphere, a textured robot read from a Metasequoia file, an additive
// shock-wave sphere that the space bar inflates, a thin focus-marker bar
// along the lower edge of the view at the focus distance, and the X, Y and
// Z axes with the ground grid.
// The entry point creates it right after the depth-of-field window and runs
// its set-up phases and per-frame steps.
#pragma once

#include "GLSLModel.h"
#include "vy_AxisGridGuide.h"
#include "vy_OrbitController.h"

#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/scene/vy_Light.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_ProjectBase.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_Block.h>
#include <toolkit/shape/vy_IndexFaceSet.h>
#include <toolkit/shape/vy_Sphere.h>

#include <memory>
#include <string>
#include <vector>

class vy_Window;

class DemoScene {
 public:
  explicit DemoScene(vy_Window &window);
  DemoScene(const DemoScene &) = delete;
  DemoScene &operator=(const DemoScene &) = delete;

  // Fills the built-in material table; before any set-up.
  static void prepareMaterials();
  // The user's model files, shown in place of the robot, all scaled alike
  // so that together they take the robot's place and size. Before
  // setupBeforeFirstFrame, which then does not read the robot. False, with
  // the file and why it could not be read in why, when a file cannot be
  // read; nothing is kept then.
  bool readUserModels(const std::vector<std::string> &files, std::string *why);
  // The same once the scene runs (files dropped onto the window): the new
  // models replace what stands in the robot's place, and the view starts
  // over. False, and the scene unchanged, when a file cannot be read or the
  // shaders do not build.
  bool showUserModels(const std::vector<std::string> &files, std::string *why);
  bool hasUserModels() const { return !userModels.empty(); }

  // Everything that needs no OpenGL: light, marker, scene, projection,
  // camera placement; attaches the scene to the window.
  void setupBeforeFirstFrame();
  // The shaded models (plain sphere, robot, shock wave); needs the window's
  // context and GLEW, so it runs after the window has drawn its first
  // frame. False when a model's shaders do not build (standard error says
  // why).
  bool setupAfterFirstFrame();

  // Per frame, by the time passed since the previous one (seconds): turns
  // the light, inflates the shock wave while the space bar is held, and
  // aims the shock wave at the camera.
  void animate(double seconds);
  // Per frame: the orbit controller's pan, zoom and rotate, in this order.
  void updateCamera();
  // The camera back where it started, looking at the origin.
  void resetView();

  // The focus marker marks the focus distance: a thin bar across the middle
  // half of the view, along its lower edge (or its upper edge, see
  // keepMarkerClearOf), at that distance in front of the camera, so that it
  // never covers the picture's middle.
  void followFocus(float focusDistance);
  // After focusing on window row y (y down): the marker moves to the edge
  // of the view farther from it, so that it never covers the point.
  void keepMarkerClearOf(int y);
  void setFocusMarkerShown(bool shown);
  bool isFocusMarkerShown() const { return markerShown; }
  // Per frame: the marker's size and place for the window's present size.
  void placeFocusMarker();

  // The focus distance that brings the nearest object under window point
  // (x, y) into focus: the distance in front of the camera of the nearest
  // point the pick square there meets on the plain sphere or the robot,
  // kept within the focus range of keys 5 and 6. False where no object is.
  bool focusDistanceAt(int x, int y, float *focusDistance);
  // The distance in front of the start camera of the middle of the robot
  // or the user's models (of the plain sphere when the robot could not be
  // read): the demo starts with it in focus.
  float startFocusDistance() const;

  // Per frame: moves the far plane out so that it lies beyond everything in
  // the scene from where the camera is now, never nearer than kFar. Returns
  // the far plane's distance.
  double updateFarPlane();
  double getFar() const { return projection.getFar(); }

  // The depth-buffer value the blur compares against, for a focus distance,
  // and back, under the demo's projection with the given far plane.
  static float focusDepthOf(float focusDistance, double far = kFar);
  static float focusDistanceOf(double depth, double far = kFar);

  // The projection: vertical field of view (radians), near and far planes.
  static constexpr double kFieldOfView = 0.6981317007977318;
  static constexpr double kNear = 1.0;
  static constexpr double kFar = 600.0;
  // The focus distance's range (its far end follows the far plane).
  static constexpr float kNearestFocus = 1.0f;
  static constexpr float kFarthestFocus = 600.0f;
  // Where the robot stands, and the radius the user's models are scaled to.
  static constexpr double kSubjectX = 20.0;
  static constexpr double kUserModelRadius = 12.0;
  // Side in pixels of the square a double-click picks in.
  static constexpr int kFocusPickSize = 5;
  // The camera keeps within this distance of its look-at point.
  static constexpr double kMaxOrbitDistance = 400.0;
  // Half the diagonal of the guide's ground grid: the scene's extent
  // without its models.
  static constexpr double kGuideRadius = 70.72;
  // The focus marker's height and its margin from the view's edge, pixels.
  static constexpr double kMarkerPixels = 4.0;
  static constexpr double kMarkerMargin = 10.0;

  // How fast the shock wave grows while the space bar is held, and how fast
  // the light turns (radians), per second.
  static constexpr double kShockWaveGrowth = 2.5;
  static constexpr double kLightTurn = 0.25;

  vy_Scene &getScene() { return scene; }
  vy_Model &getCamera() { return camera; }
  vy_Model &getLightModel() { return lightModel; }
  vy_Model &getFocusMarker() { return focusMarker; }
  vy_Block &getMarkerBlock() { return markerBlock; }
  vy_OrbitController &getOrbitController() { return orbit; }
  vy_AxisGridGuide &getGuide() { return guide; }
  GLSLModel &getPlainSphere() { return plainSphere; }
  GLSLModel &getRobot() { return robot; }
  GLSLModel &getShockWave() { return shockWave; }
  vy_IFSTexture &getRobotShape() { return robotShape; }
  vy_Sphere &getSphere() { return sphere; }

 private:
  void setupLight();
  void loadRobotShape();
  void setupFocusMarker();
  void setupSceneContents();
  void setupProjection();
  void placeCamera();
  bool addPlainSphere();
  bool addRobot();
  bool addShockWave();
  bool addUserModels();
  void placeUserModels();
  double sceneRadius() const;

  // A model read from the user's file, and the face set it shows.
  struct UserModel {
    vy_IndexFaceSet faces;
    GLSLModel model;
  };
  using UserModels = std::vector<std::unique_ptr<UserModel>>;
  static bool readModels(const std::vector<std::string> &files, UserModels *models, std::string *why);

  vy_Window &window;

  // In creation order; destroyed in reverse.
  vy_Model camera;
  vy_Model lightModel;
  vy_Light light{VY_LIGHT_PARALLEL};
  vy_Scene scene;
  vy_AxisGridGuide guide;
  vy_OrbitController orbit;
  vy_IFSTexture robotShape;
  vy_Sphere sphere{8, 7.0};
  GLSLModel plainSphere;
  GLSLModel robot;
  GLSLModel shockWave;
  vy_Block markerBlock{100.0, 10.0, 1.0};
  vy_Model focusMarker;
  vy_Perspective projection{kFieldOfView, kNear, 6000.0};
  UserModels userModels;  // in the robot's place when there are any

  float markerDistance = kNearestFocus;
  bool markerAtTop = false;
  bool markerShown = true;
  // The marker's last placement, in view units: width, height, row.
  double markerWidth = 0.0, markerHeight = 0.0, markerRow = 0.0, markerDepth = 0.0;
};
