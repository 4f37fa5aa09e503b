// The scene the demo shows: a camera, a turning parallel light, a plain
// sphere, a textured robot read from a Metasequoia file, an additive
// shock-wave sphere that the space bar inflates, a
// focus-marker bar that hangs in front of the camera at the focus distance,
// and the X, Y and Z axes with the ground grid.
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
#include <toolkit/shape/vy_Sphere.h>

class vy_Window;

class DemoScene {
 public:
  explicit DemoScene(vy_Window &window);
  DemoScene(const DemoScene &) = delete;
  DemoScene &operator=(const DemoScene &) = delete;

  // Fills the built-in material table; before any set-up.
  static void prepareMaterials();
  // Everything that needs no OpenGL: light, marker, scene, projection,
  // camera placement; attaches the scene to the window.
  void setupBeforeFirstFrame();
  // The shaded models (plain sphere, robot, shock wave); needs the window's
  // context and GLEW, so it runs after the window has drawn its first
  // frame. False when a model's shaders do not build (standard error says
  // why).
  bool setupAfterFirstFrame();

  // Per frame: turns the light, inflates the shock wave while the space bar
  // is held and aims the shock wave.
  void animate();
  // Places the focus marker focusDistance in front of the camera.
  void followFocus(float focusDistance);
  // The focus distance that brings the nearest object under window point
  // (x, y) into focus: the distance in front of the camera of the nearest
  // point the pick square there meets on the spheres or the robot, kept
  // within the focus range of keys 5 and 6. False where no object is.
  bool focusDistanceAt(int x, int y, float *focusDistance);

  // The depth-buffer value the blur compares against, for a focus
  // distance, and back.
  static float focusDepthOf(float focusDistance);
  static float focusDistanceOf(double depth);

  // The projection's near and far planes, and the focus distance's range.
  static constexpr double kNear = 1.0;
  static constexpr double kFar = 600.0;
  static constexpr float kNearestFocus = 1.0f;
  static constexpr float kFarthestFocus = 600.0f;
  // Side in pixels of the square a double-click picks in.
  static constexpr int kFocusPickSize = 5;
  // Per frame: the orbit controller's pan, zoom and rotate, in this order.
  void updateCamera();

  vy_Scene &getScene() { return scene; }
  vy_Model &getCamera() { return camera; }
  vy_Model &getLightModel() { return lightModel; }
  vy_Model &getFocusMarker() { return focusMarker; }
  vy_OrbitController &getOrbitController() { return orbit; }
  vy_AxisGridGuide &getGuide() { return guide; }
  GLSLModel &getPlainSphere() { return plainSphere; }
  GLSLModel &getRobot() { return robot; }
  GLSLModel &getShockWave() { return shockWave; }
  vy_IFSTexture &getRobotShape() { return robotShape; }
  vy_Sphere &getSphere() { return sphere; }

  // How much the shock wave grows per frame of a held space bar, and how far
  // the light turns per frame (radians).
  static constexpr double kShockWaveGrowth = 0.1;
  static constexpr double kLightTurn = 0.01;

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
  vy_Perspective projection{0.6981317007977318, kNear, 6000.0};
};
