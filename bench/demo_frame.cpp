// Cost of the depth-of-field passes by blur state: the window draws an
// empty scene, so the figures are the blur passes and the composite alone.
// The passes run at half resolution and take taps in proportion to the
// radius, so a fully blurred frame costs a bounded multiple of a sharp one
// that grows slowly with the kernel size.
//
// Why the figures hold: each is the process's CPU time (the software
// renderer's threads included, where a neighbour's load does not count) of
// a run of frames drawn to the end (glFinish), per frame; the settings run
// interleaved for several rounds with the order rotated, each setting
// applied untimed before its run and every shader variant compiled in an
// untimed warm-up; each setting is printed against the sharp frame as the
// ratio of the medians, with the page faults of each.
// Usage: bench_demo_frame [frames per round, default 20] [rounds, default 5, at least 5]
//   (run under a display)
#include "ExecutableDirectory.h"
#include "MyWindow.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "vy_BenchTiming.h"

namespace {

void drawFrames(MyWindow &window, int frames) {
  for (int i = 0; i < frames; ++i) {
    window.redraw();
    Fl::flush();
    window.make_current();
    glFinish();
  }
}

// Per frame: the summary of a run of frames divided by their number.
vy_bench::Summary perFrame(vy_bench::Summary run, int frames) {
  run.min /= frames;
  run.median /= frames;
  run.faults /= frames;
  return run;
}

}  // namespace

int main(int argc, char **argv) {
  vy_bench::useSameMemoryPolicy(argv);
  const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 5);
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
  std::vector<vy_bench::Task> tasks;
  for (const Setting &s : settings) {
    auto apply = [&window, s] {
      window.size = s.size;
      window.weight = s.weight;
      window.pintCenter = s.pintCenter;
      window.pintDist = 0.01f;
    };
    tasks.push_back({s.name, [&window, frames] { drawFrames(window, frames); }, apply});
  }
  for (const vy_bench::Task &task : tasks) {  // shader variants compile on first use
    task.before();
    drawFrames(window, 2);
  }
  std::printf("depth-of-field composite at 960 x 540, %d frames per round, %d interleaved rounds; "
              "CPU time per frame; ratio = sharp frame time / this one\n",
              frames, rounds);
  const std::vector<vy_bench::Summary> times = vy_bench::runInterleaved(tasks, rounds);
  for (std::size_t i = 1; i < tasks.size(); ++i)
    vy_bench::printAgainst(tasks[i].name, perFrame(times[i], frames), tasks[0].name,
                           perFrame(times[0], frames));
  return 0;
}
