// The depth-of-field demo: one window showing the scene through a blur
// whose kernel, weight, focus distance and focus range the keys 1 to 8 tune.
#include "DemoScene.h"
#include "ExecutableDirectory.h"
#include "MyWindow.h"

#include <toolkit/render/vy_Report.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 180;

struct BlurTuning {
  int blurSize = 5;
  float blurWeight = 1.0f;
  float focusDistance = 1.0f;
  float focusRange = 0.01f;
  std::set<char> seenDown;  // level keys found down at the previous turn

  // 1 and 2 step the kernel size once per press; the others step once per
  // frame while held. Presses come from the window's record, so a press that
  // began and ended between two frames still acts once, and a held key's
  // auto-repeat does not act again. Returns whether a focus key (5 or 6)
  // acted.
  bool readKeys(vy_Window &window) {
    repeat(window.takeKeyPresses('1', true), [this] { step(blurSize, -1, blurSize > 1, "Size: "); });
    repeat(window.takeKeyPresses('2', true), [this] { step(blurSize, 1, true, "Size: "); });
    repeat(levelSteps(window, '3'), [this] { step(blurWeight, -0.1f, blurWeight > 0.0f, "Weight: "); });
    repeat(levelSteps(window, '4'), [this] { step(blurWeight, 0.1f, true, "Weight: "); });
    const int nearer = levelSteps(window, '5');
    repeat(nearer, [this] {
      step(focusDistance, -1.0f, focusDistance > DemoScene::kNearestFocus, "PintCenter: ");
    });
    const int farther = levelSteps(window, '6');
    repeat(farther, [this] {
      step(focusDistance, 1.0f, focusDistance < DemoScene::kFarthestFocus, "PintCenter: ");
    });
    repeat(levelSteps(window, '7'), [this] { step(focusRange, -0.01f, focusRange > 0.01f, "PintDist: "); });
    repeat(levelSteps(window, '8'), [this] { step(focusRange, 0.01f, focusRange < 0.5f, "PintDist: "); });
    return nearer + farther > 0;
  }

  // One step per frame while held; a tap between two frames steps once.
  int levelSteps(vy_Window &window, char key) {
    int presses = window.takeKeyPresses(key, true);
    const bool down = window.isKeyDown(key, true);
    // The keyboard can show a key down before its press event arrives; that
    // press has stepped already.
    if (presses > 0 && seenDown.count(key)) --presses;
    if (down) {
      seenDown.insert(key);
    } else {
      seenDown.erase(key);
    }
    return std::max(presses, down ? 1 : 0);
  }

  template <typename Action>
  static void repeat(int times, Action action) {
    for (int i = 0; i < times; ++i) action();
  }

  void applyTo(MyWindow &window) const {
    window.size = blurSize;
    window.weight = blurWeight;
    window.pintCenter = DemoScene::focusDepthOf(focusDistance);
    window.pintDist = focusRange;
  }

  // A double-click sets the focus distance outright; printed as the keys
  // print it.
  void focusAt(float distance) {
    focusDistance = distance;
    std::cout << "PintCenter: " << focusDistance << std::endl;
  }

  // The value is printed even when it is already at its bound, so that the
  // user sees why the key has no effect.
  template <typename T>
  static void step(T &value, T delta, bool withinBound, const char *label) {
    if (withinBound) value += delta;
    std::cout << label << value << std::endl;
  }
};

constexpr const char *kNoOpenGl =
    "VY TEST: this display offers no OpenGL. The demo needs OpenGL 3.0.\n";
constexpr const char *kNoFirstFrame =
    "VY TEST: the window drew no frame within 30 seconds; is OpenGL working on this display?\n";

// A window manager may map the window long after show() returns, and the
// first frame (which sets up GLEW, the frame buffer and the blur program)
// is drawn only once it is mapped.
enum class FirstFrame { DRAWN, CLOSED, TIMED_OUT };

FirstFrame waitForFirstFrame(Fl_Window &topWindow, const vy_Window &glWindow) {
  constexpr auto kLimit = std::chrono::seconds(30);
  const auto deadline = std::chrono::steady_clock::now() + kLimit;
  while (!glWindow.hasDrawnFrame()) {
    if (std::chrono::steady_clock::now() > deadline) return FirstFrame::TIMED_OUT;
    Fl::wait(0.05);
    if (!topWindow.shown()) return FirstFrame::CLOSED;
  }
  return FirstFrame::DRAWN;
}

// A left double-click on an object brings it into focus; on the
// background it changes nothing.
void focusOnDoubleClick(vy_Window &window, DemoScene &demo, BlurTuning &tuning) {
  int x = 0, y = 0;
  if (!window.takeDoubleClick(&x, &y)) return;
  float distance = 0.0f;
  if (!demo.focusDistanceAt(x, y, &distance)) return;
  tuning.focusAt(distance);
  demo.followFocus(distance);
}

}  // namespace

int main() {
  Fl_Window topWindow(960, 540, "VY TEST");
  MyWindow glWindow(0, 0, 960, 540, "");
  DemoScene demo(glWindow);
  enterExecutableDirectory();
  topWindow.end();
  // The GL window fills the top-level window at any size; its frame buffer
  // and viewport follow.
  topWindow.resizable(&glWindow);
  topWindow.size_range(kMinWidth, kMinHeight);
  DemoScene::prepareMaterials();
  vy_SetReportMode(VY_REPORT_WINDOW);
  demo.setupBeforeFirstFrame();

  // Without an OpenGL visual FLTK cannot show the window at all.
  if (!glWindow.can_do()) {
    std::fprintf(stderr, "%s", kNoOpenGl);
    return 1;
  }
  topWindow.show();
  glWindow.show();
  switch (waitForFirstFrame(topWindow, glWindow)) {
    case FirstFrame::DRAWN: break;
    case FirstFrame::CLOSED: return 0;
    case FirstFrame::TIMED_OUT:
      std::fprintf(stderr, "%s", kNoFirstFrame);
      return 1;
  }
  // Every failure of the OpenGL set-up has been named on standard error as
  // it was met (a file, the version); the demo cannot run without them.
  if (!glWindow.getStartupFailure().empty()) {
    std::fprintf(stderr, "VY TEST: %s\n", glWindow.getStartupFailure().c_str());
    return 1;
  }
  if (!demo.setupAfterFirstFrame()) {
    std::fprintf(stderr, "VY TEST: The model shaders do not build.\n");
    return 1;
  }

  BlurTuning tuning;
  for (;;) {
    if (topWindow.visible()) {
      if (glWindow.refreshWindow(true) == 0) break;
      if (Fl::check() == 0) break;
      if (!glWindow.hasDrawnFrame()) continue;
      demo.animate();
      if (tuning.readKeys(glWindow)) demo.followFocus(tuning.focusDistance);
      focusOnDoubleClick(glWindow, demo, tuning);
      tuning.applyTo(glWindow);
      demo.updateCamera();
    } else if (Fl::wait() == 0) {
      break;
    }
  }
  return 0;
}
