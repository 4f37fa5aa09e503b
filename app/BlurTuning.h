// The four values that tune the depth-of-field blur, as the number keys set
// them: 1 and 2 the kernel size (once per press), 3 and 4 its weight, 5 and
// 6 the focus distance, 7 and 8 the focus range (while held, by the clock).
// Every step prints the value's line on standard output, also at a bound,
// so that the user sees why the key has no effect.
#pragma once

#include "HeldKeySteps.h"

#include <array>

class MyWindow;
class vy_Window;

class BlurTuning {
 public:
  // Reads the number keys (inside the window only) and steps the values;
  // now is seconds of a steady clock. Returns whether a focus key acted.
  bool readKeys(vy_Window &window, double now);

  BlurTuning();
  // Sets the focus distance outright (a double-click), kept within the
  // focus keys' range, and prints it as the keys do.
  void focusAt(float distance);
  // The same without the line, for the start.
  void setFocusDistance(float distance);
  // Prints all four lines, as at start.
  void printAll() const;
  // The focus keys stay within DemoScene's focus range, whose far end
  // follows the far plane: never nearer than its kFarthestFocus.
  void setFarthestFocus(float distance);

  // Copies the values into the window's tuning members; the focus depth is
  // the window depth of the focus distance under a projection with near
  // plane 1 and the given far plane.
  void applyTo(MyWindow &window, double far) const;

  int getBlurSize() const { return blurSize; }
  float getBlurWeight() const { return blurWeight; }
  float getFocusDistance() const { return focusDistance; }
  float getFocusRange() const { return focusRange; }
  float getFarthestFocus() const { return farthestFocus; }

 private:
  enum LevelKey { WEIGHT_DOWN, WEIGHT_UP, NEARER, FARTHER, NARROWER, WIDER, LEVEL_KEYS };
  int levelSteps(vy_Window &window, LevelKey key, double now);
  void printSize() const;
  void printWeight() const;
  void printFocus() const;
  void printRange() const;

  int blurSize = 5;
  float blurWeight = 1.0f;
  float focusDistance = 1.0f;
  float focusRange = 0.01f;
  float farthestFocus;
  std::array<HeldKeySteps, LEVEL_KEYS> held{};
};
