// The depth-of-field demo: one window showing the scene through a blur
// whose kernel, weight, focus distance and focus range the keys 1 to 8 tune.
#include "DemoScene.h"
#include "MyWindow.h"

#include <toolkit/render/vy_Report.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <unistd.h>

#include <iostream>
#include <string>

namespace {

constexpr float kDepthScale = 600.0f / 599.0f;  // far / (far - near) of the projection

// Data and shaders are read relative to the executable's folder.
void enterExecutableDirectory() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return;
  std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos) return;
  const std::string dir = slash == 0 ? "/" : exe.substr(0, slash);
  if (chdir(dir.c_str()) != 0) return;
}

struct BlurTuning {
  int blurSize = 5;
  float blurWeight = 1.0f;
  float focusDistance = 1.0f;
  float focusRange = 0.01f;
  bool prevKey1 = false;
  bool prevKey2 = false;

  // 1 and 2 step the kernel size once per press; the others repeat while held.
  void readKeys(const vy_Window &window) {
    const bool key1 = window.isKeyDown('1', true);
    const bool key2 = window.isKeyDown('2', true);
    if (key1 && !prevKey1) step(blurSize, -1, blurSize > 1, "Size: ");
    if (key2 && !prevKey2) step(blurSize, 1, true, "Size: ");
    auto held = [&window](char key) { return window.isKeyDown(key, true); };
    if (held('3')) step(blurWeight, -0.1f, blurWeight > 0.0f, "Weight: ");
    if (held('4')) step(blurWeight, 0.1f, true, "Weight: ");
    if (held('5')) step(focusDistance, -1.0f, focusDistance > 1.0f, "PintCenter: ");
    if (held('6')) step(focusDistance, 1.0f, focusDistance < 600.0f, "PintCenter: ");
    if (held('7')) step(focusRange, -0.01f, focusRange > 0.01f, "PintDist: ");
    if (held('8')) step(focusRange, 0.01f, focusRange < 0.5f, "PintDist: ");
  }

  void applyTo(MyWindow &window) const {
    window.size = blurSize;
    window.weight = blurWeight;
    window.pintCenter = (focusDistance * kDepthScale - kDepthScale) / focusDistance;
    window.pintDist = focusRange;
  }

  void rememberEdgeKeys(const vy_Window &window) {
    prevKey1 = window.isKeyDown('1', true);
    prevKey2 = window.isKeyDown('2', true);
  }

  // The value is printed even when it is already at its bound, so that the
  // user sees why the key has no effect.
  template <typename T>
  static void step(T &value, T delta, bool withinBound, const char *label) {
    if (withinBound) value += delta;
    std::cout << label << value << std::endl;
  }
};

}  // namespace

int main() {
  Fl_Window topWindow(960, 540, "VY TEST");
  MyWindow glWindow(0, 0, 960, 540, "");
  DemoScene demo(glWindow);
  enterExecutableDirectory();
  topWindow.end();
  DemoScene::prepareMaterials();
  vy_SetReportMode(VY_REPORT_WINDOW);
  demo.setupBeforeFirstFrame();

  topWindow.show();
  glWindow.show();
  Fl::check();
  demo.setupAfterFirstFrame();

  BlurTuning tuning;
  for (;;) {
    if (topWindow.visible()) {
      if (glWindow.refreshWindow(true) == 0) break;
      if (Fl::check() == 0) break;
      if (!glWindow.hasDrawnFrame()) continue;
      demo.animate();
      tuning.readKeys(glWindow);
      if (glWindow.isKeyDown('5', true) || glWindow.isKeyDown('6', true)) {
        demo.followFocus(tuning.focusDistance);
      }
      tuning.applyTo(glWindow);
      tuning.rememberEdgeKeys(glWindow);
      demo.updateCamera();
    } else if (Fl::wait() == 0) {
      break;
    }
  }
  return 0;
}
