// The depth-of-field demo: one window showing the scene through a blur
// whose kernel, weight, focus distance and focus range the keys 1 to 8 tune.
#include "BlurTuning.h"
#include "DemoScene.h"
#include "ExecutableDirectory.h"
#include "MyWindow.h"

#include <toolkit/render/vy_Report.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>


#include <chrono>
#include <cstdio>

namespace {

constexpr int kMinWidth = 320;
constexpr int kMinHeight = 180;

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

// A left double-click on an object brings it into focus, and the marker
// moves out of its way; on the background it changes nothing.
void focusOnDoubleClick(vy_Window &window, DemoScene &demo, BlurTuning &tuning) {
  int x = 0, y = 0;
  if (!window.takeDoubleClick(&x, &y)) return;
  float distance = 0.0f;
  if (!demo.focusDistanceAt(x, y, &distance)) return;
  tuning.focusAt(distance);
  demo.keepMarkerClearOf(y);
  demo.followFocus(tuning.getFocusDistance());
}

// Keys that act once per press, anywhere in the window: the marker (M) and
// the view's reset (R).
void readViewKeys(vy_Window &window, DemoScene &demo) {
  if (window.takeKeyPresses('m', true) % 2 == 1) demo.setFocusMarkerShown(!demo.isFocusMarkerShown());
  if (window.takeKeyPresses('r', true) > 0) demo.resetView();
}

double secondsNow() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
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

  // The demo starts with its subject in focus, and prints where it starts
  // once the whole scene has been drawn (the driver compiles the models'
  // programs on their first draw): from then on it answers at once.
  BlurTuning tuning;
  tuning.setFocusDistance(demo.startFocusDistance());
  demo.followFocus(tuning.getFocusDistance());
  bool started = false;
  double lastTurn = secondsNow();
  for (;;) {
    if (topWindow.visible()) {
      if (glWindow.refreshWindow(true) == 0) break;
      if (Fl::check() == 0) break;
      if (!glWindow.hasDrawnFrame()) continue;
      const double now = secondsNow();
      demo.animate(now - lastTurn);
      lastTurn = now;
      if (tuning.readKeys(glWindow, now)) demo.followFocus(tuning.getFocusDistance());
      focusOnDoubleClick(glWindow, demo, tuning);
      readViewKeys(glWindow, demo);
      demo.updateCamera();
      tuning.setFarthestFocus(static_cast<float>(demo.updateFarPlane()));
      tuning.applyTo(glWindow, demo.getFar());
      demo.placeFocusMarker();
      if (!started) tuning.printAll();
      started = true;
    } else if (Fl::wait() == 0) {
      break;
    }
  }
  return 0;
}
