/*
 * Turns number-key input into steps of the blur's four tuning values, then hands them to the
 * render window. readKeys takes each key's recorded presses; keys 1 and 2 step once per press,
 * while keys 3 to 8 pass through levelSteps, whose HeldKeySteps adds clock-timed repeats. Each
 * step prints its line even where a bound blocks it.
 */
#include "BlurTuning.h"

#include "DemoScene.h"
#include "MyWindow.h"

#include <algorithm>
#include <iostream>

namespace {

// Indexed by LevelKey, so its order must match the enum's: WEIGHT_DOWN, the first, reads '3', and
// WIDER, the last, reads '8'.
constexpr char kLevelKeyChars[] = {'3', '4', '5', '6', '7', '8'};

template <typename Action>
void repeat(int times, Action action) {
  for (int i = 0; i < times; ++i) action();
}

// A step applied only within its bound; the line is printed either way.
template <typename T>
void step(T &value, T delta, bool withinBound) {
  if (withinBound) value += delta;
}

}  // namespace

// The far focus limit starts at the scene's default; setFarthestFocus can only raise it.
BlurTuning::BlurTuning() : farthestFocus(DemoScene::kFarthestFocus) {}

// Presses come from the window's record, so a press that began and ended
// between two frames still acts once, and a held key's auto-repeat does not
// act again.
bool BlurTuning::readKeys(vy_Window &window, double now) {
  repeat(window.takeKeyPresses('1', true), [this] {
    // The size never drops below 1: at 1 the step is skipped but the line still prints.
    step(blurSize, -1, blurSize > 1);
    printSize();
  });
  repeat(window.takeKeyPresses('2', true), [this] {
    step(blurSize, 1, true);
    printSize();
  });
  repeat(levelSteps(window, WEIGHT_DOWN, now), [this] {
    step(blurWeight, -0.1f, blurWeight > 0.0f);
    printWeight();
  });
  repeat(levelSteps(window, WEIGHT_UP, now), [this] {
    step(blurWeight, 0.1f, true);
    printWeight();
  });
  const int nearer = levelSteps(window, NEARER, now);
  repeat(nearer, [this] {
    step(focusDistance, -1.0f, focusDistance > DemoScene::kNearestFocus);
    printFocus();
  });
  const int farther = levelSteps(window, FARTHER, now);
  repeat(farther, [this] {
    step(focusDistance, 1.0f, focusDistance < farthestFocus);
    printFocus();
  });
  repeat(levelSteps(window, NARROWER, now), [this] {
    step(focusRange, -0.01f, focusRange > 0.01f);
    printRange();
  });
  repeat(levelSteps(window, WIDER, now), [this] {
    step(focusRange, 0.01f, focusRange < 0.5f);
    printRange();
  });
  // Counts steps, not changes, so a focus key pressed at a bound still returns true.
  return nearer + farther > 0;
}

int BlurTuning::levelSteps(vy_Window &window, LevelKey key, double now) {
  const char c = kLevelKeyChars[key];
  const int presses = window.takeKeyPresses(c, true);
  // The presses are taken from the window's record here, so each poll sees only the presses since
  // the previous frame.
  return held[key].poll(presses, window.isKeyDown(c, true), now);
}

void BlurTuning::focusAt(float distance) {
  setFocusDistance(distance);
  printFocus();
}

void BlurTuning::setFocusDistance(float distance) {
  focusDistance = std::clamp(distance, DemoScene::kNearestFocus, farthestFocus);
}

// A far plane nearer than kFarthestFocus leaves the limit at kFarthestFocus.
void BlurTuning::setFarthestFocus(float distance) { farthestFocus = std::max(distance, DemoScene::kFarthestFocus); }

void BlurTuning::applyTo(MyWindow &window, double far) const {
  window.size = blurSize;
  window.weight = blurWeight;
  window.pintCenter = DemoScene::focusDepthOf(focusDistance, far);
  window.pintDist = focusRange;
}

void BlurTuning::printAll() const {
  printSize();
  printWeight();
  printFocus();
  printRange();
}

void BlurTuning::printSize() const { std::cout << "Size: " << blurSize << std::endl; }
void BlurTuning::printWeight() const { std::cout << "Weight: " << blurWeight << std::endl; }
void BlurTuning::printFocus() const { std::cout << "PintCenter: " << focusDistance << std::endl; }
void BlurTuning::printRange() const { std::cout << "PintDist: " << focusRange << std::endl; }
