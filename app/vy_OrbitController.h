// Mouse camera control around a look-at point: a right drag orbits, a middle
// drag pans camera and point together, the wheel, a left+right drag or a
// Shift+right drag move the camera towards or away from the point. Polls the
// window once per frame; call updatePan, updateZoom, updateRotate in order.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/render/vy_Window.h>

#include <limits>

class vy_Model;

class vy_OrbitController {
 public:
  vy_OrbitController(vy_Window *window, vy_Model *camera);

  void updatePan();
  void updateZoom();
  void updateRotate();

  const vy_Vector &getLookAt() const { return lookAt; }
  void setLookAt(const vy_Vector &point) { lookAt = point; }
  void setInsideOnly(bool on) { insideOnly = on; }
  void setInertia(bool on) { inertia = on; }
  void setMoveDivisor(double pixelsPerUnit) { moveDivisor = pixelsPerUnit; }
  void setRotateDivisor(double pixelsPerRadian) { rotateDivisor = pixelsPerRadian; }
  void setMinDistance(double distance) { minDistance = distance; }
  // Wheel steps and zoom drags that would take the camera farther than this
  // from the look-at point are undone; no limit unless set.
  void setMaxDistance(double distance) { maxDistance = distance; }
  double getMaxDistance() const { return maxDistance; }
  void setButtons(int rotate, int zoomA, int zoomB, int pan);

  bool isRotating() const { return rotating; }
  bool isZooming() const { return zooming; }
  bool isPanning() const { return panning; }

  // Wheel steps closer than this to the look-at point are undone.
  static constexpr double kWheelMinDistance = 5.0;
  // Camera travel per wheel step.
  static constexpr double kWheelStep = 5.0;

 private:
  bool buttonDown(int button) const;
  void readPointer(int *x, int *y) const;
  void orbit(int dx, int dy);
  bool shiftHeld() const;
  double distanceToLookAt() const;

  vy_Window *window;
  vy_Model *camera;
  vy_Vector lookAt{0.0, 0.0, 0.0};
  int currentX = 0, currentY = 0;
  int previousX = 0, previousY = 0;
  int lastDx = 0, lastDy = 0;
  bool rotating = false;
  bool zooming = false;
  bool panning = false;
  int rotateButton = VY_MOUSE_RIGHT;
  int zoomButtonA = VY_MOUSE_LEFT;
  int zoomButtonB = VY_MOUSE_RIGHT;
  int panButton = VY_MOUSE_MIDDLE;
  bool insideOnly = false;
  double moveDivisor = 10.0;
  double rotateDivisor = 200.0;
  double minDistance = 1.0;
  double maxDistance = std::numeric_limits<double>::infinity();
  bool inertia = false;
};
