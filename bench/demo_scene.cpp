// Renders the demo scene in the 960 x 540 depth-of-field window for a fixed
// number of frames and prints the frame rate of the whole frame (scene pass
// into the frame buffer plus the blur composite) and of the scene pass alone.
// Usage: bench_demo_scene [frames]   (default 200; run under a display)
#include "DemoScene.h"
#include "MyWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// The shaders are read relative to the folder of the demo, which is this
// program's folder too.
void enterExecutableDirectory() {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return;
  std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.find_last_of('/');
  if (slash == std::string::npos || slash == 0) return;
  if (chdir(exe.substr(0, slash).c_str()) != 0) std::perror("chdir");
}

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void printRate(const char *what, int frames, double seconds) {
  std::printf("%-12s %6d frames in %8.3f s: %9.2f fps, %8.3f ms per frame\n", what, frames,
              seconds, frames / seconds, 1000.0 * seconds / frames);
}

// One whole frame as the demo's loop draws it, finished on the GPU side.
void drawWholeFrame(MyWindow &window) {
  window.redraw();
  Fl::flush();
  window.make_current();
  glFinish();
}

// The engine's scene pass alone, into the window's frame buffer as preDraw
// sets it up, without the composite.
void drawScenePass(MyWindow &window) {
  window.make_current();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, window.getFrameBuffer());
  const GLenum attachment = GL_COLOR_ATTACHMENT0_EXT;
  glDrawBuffers(1, &attachment);
  window.getEngine().drawScene(false);
  glFinish();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glDrawBuffer(GL_BACK);
}

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

  Fl_Window topWindow(960, 540, "VY TEST");
  MyWindow glWindow(0, 0, 960, 540, "");
  DemoScene demo(glWindow);
  enterExecutableDirectory();
  topWindow.end();
  DemoScene::prepareMaterials();
  demo.setupBeforeFirstFrame();
  topWindow.show();
  glWindow.show();
  while (!glWindow.hasDrawnFrame() && Fl::check() != 0) {
  }
  if (!glWindow.hasDrawnFrame()) {
    std::fprintf(stderr, "no frame was drawn\n");
    return 1;
  }
  demo.setupAfterFirstFrame();
  // A shock wave of some size and a visible focus marker, as after a few
  // seconds of the demo.
  demo.getShockWave().setScale(3.0);
  demo.followFocus(150.0f);
  glWindow.pintCenter = (150.0f - 1.0f) * (600.0f / 599.0f) / 150.0f;  // as the loop sets it

  for (int i = 0; i < 5; ++i) drawWholeFrame(glWindow);  // warm-up

  Clock::time_point start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    demo.animate();
    drawWholeFrame(glWindow);
    Fl::check();
  }
  const double whole = secondsSince(start);

  start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    demo.animate();
    drawScenePass(glWindow);
  }
  const double scene = secondsSince(start);

  std::printf("demo scene at 960 x 540\n");
  printRate("whole frame", frames, whole);
  printRate("scene pass", frames, scene);
  return 0;
}
