// Cost of the depth-of-field passes by blur state: the window draws an
// empty scene, so the figures are the blur passes and the composite alone.
// The passes run at half resolution and take taps in proportion to the
// radius, so a fully blurred frame costs a bounded multiple of a sharp one
// that grows slowly with the kernel size.
// Usage: bench_demo_frame [frames]   (default 60; run under a display)
#include "ExecutableDirectory.h"
#include "MyWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsPerFrame(MyWindow &window, int frames) {
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < frames; ++i) {
    window.redraw();
    Fl::flush();
    window.make_current();
    glFinish();
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
}

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  enterExecutableDirectory();
  Fl_Window top(960, 540, "VY TEST");
  MyWindow window(0, 0, 960, 540, "");
  top.end();
  top.show();
  window.show();
  while (!window.hasDrawnFrame() && Fl::check() != 0) {
  }

  struct Setting {
    const char *name;
    int size;
    float weight;
    float pintCenter;
  };
  // The empty scene's depth is 1: a focus depth of 1 keeps it sharp, 0 blurs it fully.
  const Setting settings[] = {
      {"sharp", 5, 1.0f, 1.0f},
      {"blur size 5", 5, 1.0f, 0.0f},
      {"blur size 15", 15, 1.0f, 0.0f},
      {"blur size 64", 64, 1.0f, 0.0f},
      {"weight 0", 20, 0.0f, 0.0f},
  };
  std::printf("depth-of-field composite at 960 x 540, %d frames each\n", frames);
  for (const Setting &s : settings) {
    window.size = s.size;
    window.weight = s.weight;
    window.pintCenter = s.pintCenter;
    window.pintDist = 0.01f;
    millisecondsPerFrame(window, 2);  // shader variants compile on first use
    std::printf("%-14s %8.3f ms per frame\n", s.name, millisecondsPerFrame(window, frames));
  }
  return 0;
}
