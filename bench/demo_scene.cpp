// Cost of the depth-of-field blur in the demo's whole frame: the demo scene
// in the 960 x 540 window, drawn with the blur off (weight 0), fully blurred
// at the default size (5, the starting focus one unit in front of the
// camera) and fully blurred at the largest size ten presses of key 2 reach
// (15). The settings are interleaved over several rounds; each prints the
// minimum and median time per frame, as CPU time (the process's, which
// includes the software renderer's threads) and as wall-clock time (the
// frame rate a user sees: the renderer's threads draw in parallel), and the
// frame rate of each as a ratio of the blur-off frame rate of the same run.
// Usage: bench_demo_scene [frames per round] [rounds]   (default 20, 5; run under a display)
#include "DemoScene.h"
#include "ExecutableDirectory.h"
#include "MyWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double secondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// One whole frame as the demo's loop draws it, finished on the renderer's
// side.
void drawWholeFrame(MyWindow &window) {
  window.redraw();
  Fl::flush();
  window.make_current();
  glFinish();
}

struct Setting {
  const char *name;
  int size;
  float weight;
  std::vector<double> cpuMs;   // per frame, one figure per round
  std::vector<double> wallMs;
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

  Fl_Window topWindow(960, 540, "VY TEST");
  MyWindow glWindow(0, 0, 960, 540, "");
  DemoScene demo(glWindow);
  enterExecutableDirectory();
  topWindow.end();
  DemoScene::prepareMaterials();
  demo.setupBeforeFirstFrame();
  topWindow.show();
  glWindow.show();
  for (int i = 0; i < 2000 && !glWindow.hasDrawnFrame(); ++i) Fl::wait(0.01);
  if (!glWindow.hasDrawnFrame()) {
    std::fprintf(stderr, "no frame was drawn\n");
    return 1;
  }
  demo.setupAfterFirstFrame();
  // A shock wave of some size, as after a few seconds of the demo. The
  // focus stays at its start, one unit in front of the camera: everything
  // is out of focus.
  demo.getShockWave().setScale(3.0);
  glWindow.pintCenter = 0.0f;
  glWindow.pintDist = 0.01f;

  std::vector<Setting> settings = {
      {"blur off", 5, 0.0f, {}, {}},
      {"blur size 5", 5, 1.0f, {}, {}},
      {"blur size 15", 15, 1.0f, {}, {}},
  };
  for (Setting &s : settings) {  // warm-up: shaders compile on first use
    glWindow.size = s.size;
    glWindow.weight = s.weight;
    for (int i = 0; i < 3; ++i) drawWholeFrame(glWindow);
  }
  for (int round = 0; round < rounds; ++round) {
    for (Setting &s : settings) {
      glWindow.size = s.size;
      glWindow.weight = s.weight;
      const double cpuStart = secondsOf(CLOCK_PROCESS_CPUTIME_ID);
      const double wallStart = secondsOf(CLOCK_MONOTONIC);
      for (int i = 0; i < frames; ++i) {
        demo.animate(0.04);
        drawWholeFrame(glWindow);
        Fl::check();
      }
      s.cpuMs.push_back(1000.0 * (secondsOf(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / frames);
      s.wallMs.push_back(1000.0 * (secondsOf(CLOCK_MONOTONIC) - wallStart) / frames);
    }
  }

  std::printf("demo scene at 960 x 540, %d rounds of %d frames, ms per frame\n", rounds, frames);
  std::printf("%-13s %17s %17s %10s %10s\n", "", "CPU min/median", "wall min/median", "CPU ratio", "fps ratio");
  const double cpuOff = median(settings[0].cpuMs);
  const double wallOff = median(settings[0].wallMs);
  for (const Setting &s : settings) {
    const double cpu = median(s.cpuMs);
    const double wall = median(s.wallMs);
    std::printf("%-13s %8.2f %8.2f %8.2f %8.2f %10.2f %10.2f\n", s.name,
                *std::min_element(s.cpuMs.begin(), s.cpuMs.end()), cpu,
                *std::min_element(s.wallMs.begin(), s.wallMs.end()), wall, cpuOff / cpu, wallOff / wall);
  }
  std::fflush(stdout);
  return 0;
}
