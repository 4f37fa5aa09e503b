// The depth-of-field demo: one window showing the scene through a blur
// whose kernel, weight, focus distance and focus range the keys 1 to 8 tune.
// Model files named on the command line (or dropped onto the window) take
// the robot's place; ViewerOptions.h lists the options.
#include "BlurTuning.h"
#include "DemoScene.h"
#include "ExecutableDirectory.h"
#include "MyWindow.h"
#include "ViewerOptions.h"

#include <toolkit/render/vy_Report.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>


#include <chrono>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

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

// Frames per second over the last half second or more.
class FrameRate {
 public:
  void frameAt(double now) {
    ++frames;
    if (now - since < 0.5) return;
    if (since > 0.0) rate = frames / (now - since);
    since = now;
    frames = 0;
  }
  double get() const { return rate; }

 private:
  double since = 0.0;
  int frames = 0;
  double rate = 0.0;
};

// The overlay that H shows: what the keys and the mouse do, and the values
// they set.
std::vector<std::string> overlayLines(const BlurTuning &tuning, double framesPerSecond) {
  std::ostringstream values;
  values << std::setprecision(3) << "size " << tuning.getBlurSize() << "   weight " << tuning.getBlurWeight()
         << "   focus " << std::setprecision(4) << tuning.getFocusDistance() << " (range " << std::setprecision(3)
         << tuning.getFocusRange() << ")   " << std::fixed << std::setprecision(1) << framesPerSecond << " fps";
  return {"1 / 2  blur size        3 / 4  weight (held)",
          "5 / 6  focus distance   7 / 8  focus range (held)",
          "left double-click  focus on the object under the pointer",
          "right drag  orbit   middle drag  pan   wheel  zoom",
          "M marker   R reset view   P or F12 screenshot   space shock wave",
          "H hides this",
          values.str()};
}

std::string workingFolder() {
  char folder[4096];
  return getcwd(folder, sizeof folder) ? std::string(folder) : std::string(".");
}

// The first "vydemo-NNN.png" of the folder that does not exist yet.
std::string nextScreenshotName(const std::string &folder) {
  for (int n = 1; n < 100000; ++n) {
    std::ostringstream name;
    name << folder << "/vydemo-" << std::setw(3) << std::setfill('0') << n << ".png";
    if (access(name.str().c_str(), F_OK) != 0) return name.str();
  }
  return folder + "/vydemo.png";
}

// A screenshot the window has written since the previous turn: its path
// is printed, or why not. False when one failed.
bool reportCapture(MyWindow &window, bool *written) {
  std::string file;
  switch (window.takeCapture(&file)) {
    case MyWindow::Capture::NONE: return true;
    case MyWindow::Capture::WRITTEN:
      std::printf("Screenshot: %s\n", file.c_str());
      std::fflush(stdout);
      *written = true;
      return true;
    case MyWindow::Capture::FAILED: break;
  }
  std::fprintf(stderr, "VY TEST: cannot write the screenshot %s\n", file.c_str());
  return false;
}

// Files dropped onto the window replace the models shown; one that cannot
// be read is reported and changes nothing.
bool showDroppedFiles(MyWindow &window, DemoScene &demo) {
  const std::vector<std::string> files = window.takeDroppedFiles();
  if (files.empty()) return false;
  std::string why;
  if (!demo.showUserModels(files, &why)) {
    vy_ReportMessage("VY TEST: " + why);
    std::fprintf(stderr, "VY TEST: %s\n", why.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  ViewerOptions options;
  std::string usageError;
  if (!ViewerOptions::parse(std::vector<std::string>(argv + 1, argv + argc), &options, &usageError)) {
    std::fprintf(stderr, "vydemo: %s\n%s", usageError.c_str(), ViewerOptions::usage().c_str());
    return 2;
  }
  if (options.help || options.version) {
    std::printf("%s", options.help ? ViewerOptions::usage().c_str() : ViewerOptions::versionLine().c_str());
    return 0;
  }
  // The demo works in its own folder; the user's files are named from the
  // folder it was started in, where screenshots go too.
  const std::string startFolder = workingFolder();
  for (std::string &file : options.files) file = absolutePath(file);
  if (!options.screenshot.empty()) options.screenshot = absolutePath(options.screenshot);

  Fl_Window topWindow(options.width, options.height, "VY TEST");
  MyWindow glWindow(0, 0, options.width, options.height, "");
  DemoScene demo(glWindow);
  enterExecutableDirectory();
  topWindow.end();
  // The GL window fills the top-level window at any size; its frame buffer
  // and viewport follow.
  topWindow.resizable(&glWindow);
  topWindow.size_range(ViewerOptions::kMinWidth, ViewerOptions::kMinHeight);
  DemoScene::prepareMaterials();
  std::string unreadable;
  if (!demo.readUserModels(options.files, &unreadable)) {
    std::fprintf(stderr, "VY TEST: %s\n", unreadable.c_str());
    return 1;
  }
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
  FrameRate frameRate;
  bool overlayShown = false;
  int framesBeforeScreenshot = 3;  // the whole scene drawn, the values applied
  for (;;) {
    if (topWindow.visible()) {
      if (glWindow.refreshWindow(true) == 0) break;
      if (Fl::check() == 0) break;
      if (!glWindow.hasDrawnFrame()) continue;
      const double now = secondsNow();
      frameRate.frameAt(now);
      demo.animate(now - lastTurn);
      lastTurn = now;
      if (tuning.readKeys(glWindow, now)) demo.followFocus(tuning.getFocusDistance());
      focusOnDoubleClick(glWindow, demo, tuning);
      readViewKeys(glWindow, demo);
      if (showDroppedFiles(glWindow, demo)) {
        tuning.focusAt(demo.startFocusDistance());
        demo.followFocus(tuning.getFocusDistance());
      }
      if (glWindow.takeKeyPresses('h', true) % 2 == 1) overlayShown = !overlayShown;
      glWindow.setOverlayText(overlayShown ? overlayLines(tuning, frameRate.get()) : std::vector<std::string>());
      if (glWindow.takeKeyPresses('p', true) + glWindow.takeSpecialKeyPresses(VY_KEY_F12, true) > 0) {
        glWindow.captureNextFrame(nextScreenshotName(startFolder));
      }
      bool written = false;
      const bool captureOk = reportCapture(glWindow, &written);
      if (!options.screenshot.empty()) {
        // --screenshot: once the whole scene has been drawn with the values applied.
        if (!captureOk) return 1;
        if (written) return 0;
        if (started && --framesBeforeScreenshot == 0) glWindow.captureNextFrame(options.screenshot);
      }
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
