/*
 * Turns mouse state polled from the window into moves of the camera model about the look-at point.
 * Each update method keeps its own gesture flag: the first frame a gesture is seen only records
 * the pointer, later frames apply the pointer's change since the previous frame, and the frame it
 * ends clears the flag. All three share the pointer fields, so each gesture reads the pointer
 * afresh on its starting frame before using them. Panning carries lookAt along with the camera,
 * and zoom limits measure from lookAt, so orbit, zoom and pan all refer to the same point.
 */
#include "vy_OrbitController.h"

#include <toolkit/scene/vy_Model.h>

// Either pointer may be null; every update method then returns at once.
vy_OrbitController::vy_OrbitController(vy_Window *w, vy_Model *c) : window(w), camera(c) {}

void vy_OrbitController::setButtons(int rotate, int zoomA, int zoomB, int pan) {
  rotateButton = rotate;
  zoomButtonA = zoomA;
  zoomButtonB = zoomB;
  panButton = pan;
}

bool vy_OrbitController::buttonDown(int button) const {
  return window->isMouseButtonDown(button, insideOnly);
}

void vy_OrbitController::readPointer(int *x, int *y) const { window->getMousePosition(x, y, insideOnly); }

bool vy_OrbitController::shiftHeld() const {
  return window->isSpecialKeyDown(VY_KEY_LEFT_SHIFT, false) ||
         window->isSpecialKeyDown(VY_KEY_RIGHT_SHIFT, false);
}

void vy_OrbitController::updatePan() {
  if (!window || !camera) return;
  const bool down = buttonDown(panButton);
  if (!panning && down) {
    readPointer(&previousX, &previousY);
    panning = true;
    return;
  }
  // Reached when the button was released during a pan (which ends it) or when it is still up.
  if (!(down && panning)) {
    panning = false;
    return;
  }
  const vy_Vector before = camera->getPosition();
  readPointer(&currentX, &currentY);
  // The horizontal change is negated and the vertical is not; with moveDivisor 10, moving 30
  // pixels to greater x and 20 to greater y shifts by -3 and 2 along the camera's first two local
  // axes.
  camera->loShift(-(currentX - previousX) / moveDivisor, (currentY - previousY) / moveDivisor, 0.0);
  // The point travels with the camera, so a later orbit turns about it.
  lookAt += camera->getPosition() - before;
  previousX = currentX;
  previousY = currentY;
}

void vy_OrbitController::updateZoom() {
  if (!window || !camera) return;
  const vy_Vector before = camera->getPosition();
  const bool shift = shiftHeld();

  // Notches recorded since the last frame act one by one, so each that
  // would come too close is undone alone.
  const int wheel = window->takeWheelDelta();
  // For a wheel value of 0 the loop does not run; for -3, direction is -1 and notch takes 0, -1,
  // -2: three steps backwards.
  const int direction = wheel < 0 ? -1 : 1;
  for (int notch = 0; notch != wheel; notch += direction) {
    const vy_Vector beforeNotch = camera->getPosition();
    camera->loShift(0.0, 0.0, direction * kWheelStep);
    const double distance = distanceToLookAt();
    // Only this notch goes back to where it started, so earlier notches in the same frame that
    // stayed in range are kept.
    if (distance < kWheelMinDistance || distance > maxDistance) camera->glPosition(beforeNotch);
  }

  const bool gesture = (buttonDown(zoomButtonA) && buttonDown(zoomButtonB)) ||
                       (buttonDown(rotateButton) && shift);
  if (!zooming && gesture) {
    readPointer(&previousX, &previousY);
    zooming = true;
    return;
  }
  if (zooming && gesture) {
    readPointer(&currentX, &currentY);
    // With moveDivisor 10, currentY growing by 20 and currentX falling by 10 gives 2 + 1 = 3 along
    // the third local axis.
    const double step = (currentY - previousY) / moveDivisor + (previousX - currentX) / moveDivisor;
    camera->loShift(0.0, 0.0, step);
    const double distance = distanceToLookAt();
    // The drag's limit is minDistance, not kWheelMinDistance; restoring before, taken ahead of the
    // wheel loop, also drops this frame's wheel movement.
    if (distance < minDistance || distance > maxDistance) camera->glPosition(before);
    previousX = currentX;
    previousY = currentY;
    return;
  }
  zooming = false;
}

double vy_OrbitController::distanceToLookAt() const { return (camera->getPosition() - lookAt).length(); }

void vy_OrbitController::orbit(int dx, int dy) {
  camera->glRotateWithVec(lookAt, vy_AxisY, dx / rotateDivisor);
  // right is the cross product of the view and up vectors, so the second turn is about an axis
  // through lookAt along the camera's sideways direction.
  const vy_Vector right = camera->getVec() ^ camera->getUpvec();
  camera->glRotateWithVec(lookAt, lookAt + right, dy / rotateDivisor);
}

void vy_OrbitController::updateRotate() {
  if (!window || !camera) return;
  const bool down = buttonDown(rotateButton);
  if (!rotating && down) {
    readPointer(&previousX, &previousY);
    rotating = true;
    // Zeroed so a click without movement leaves nothing for inertia to repeat.
    lastDx = lastDy = 0;
    return;
  }
  if (down && rotating) {
    readPointer(&currentX, &currentY);
    const int dx = previousX - currentX;
    const int dy = previousY - currentY;
    orbit(dx, dy);
    lastDx = dx;
    lastDy = dy;
    previousX = currentX;
    previousY = currentY;
    return;
  }
  rotating = false;
  // lastDx and lastDy are kept after release, so with inertia on every frame without the button
  // repeats the last drag step's turn until a new drag zeroes them.
  if (inertia) orbit(lastDx, lastDy);
}
