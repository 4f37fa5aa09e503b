// Cost of a pick on a sphere of about one million triangles filling much of
// a 960 x 540 window, next to one normal frame of the same scene (smooth
// faces through one vertex-array draw). The pick redraws every face in
// selection mode with a name of its own, so it is the heavier pass; with a
// large pick square the hits outgrow the starting selection buffer and the
// pass is drawn again into larger ones.
//
// Why the figures hold: CPU time of the whole process (the renderer's
// threads included), every task timed once per round as one piece, rounds
// interleaved with the order rotated after an untimed warm-up of each (the
// normals and the GL state settle), the ratio of the medians as the
// headline with the page faults of each; huge pages for every side
// (vy_BenchTiming.h).
//
//   bench_pick [sphere division, default 250] [rounds, default 5, at least 5]   (under a display)
#include "vy_BenchTiming.h"

#include <toolkit/render/vy_GL.h>
#include <toolkit/render/vy_PickData.h>
#include <toolkit/render/vy_Window.h>
#include <toolkit/scene/vy_Model.h>
#include <toolkit/scene/vy_Scene.h>
#include <toolkit/shape/vy_Sphere.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

void drawFrame(vy_Window &window) {
  window.redraw();
  Fl::flush();
  window.make_current();
  glFinish();
}

}  // namespace

int main(int argc, char **argv) {
  vy_bench::useSameMemoryPolicy(argv);
  const int divide = argc > 1 ? std::max(4, std::atoi(argv[1])) : 250;
  const int rounds = vy_bench::roundsFrom(argc > 2 ? argv[2] : nullptr, 5);

  Fl_Window top(kWidth, kHeight, "pick bench");
  vy_Window window(0, 0, kWidth, kHeight, "");
  top.end();

  vy_Sphere sphere(divide, 1.0);
  vy_Model model(&sphere);
  model.setSmoothMode(true);
  model.setPickMode(true);
  vy_Model camera;
  camera.glPosition(0.0, 0.0, 3.5);
  camera.glFocus(0.0, 0.0, 0.0);
  vy_Scene scene;
  scene.setCamera(&camera);
  scene.addModel(&model);
  window.setScene(&scene);

  top.show();
  window.show();
  while (!window.hasDrawnFrame() && Fl::check() != 0) {
  }
  if (!window.hasDrawnFrame()) {
    std::fprintf(stderr, "bench_pick: no frame drawn; is there a display?\n");
    return 1;
  }
  vy_PickData small, large;
  const std::vector<vy_bench::Task> tasks = {
      {"draw", [&] { drawFrame(window); }},
      {"pick 5 px", [&] { window.pickModels(&small, 5, kWidth / 2, kHeight / 2); }},
      {"pick 200 px", [&] { window.pickModels(&large, 200, kWidth / 2, kHeight / 2); }}};
  for (const vy_bench::Task &task : tasks) task.work();  // vertex normals and GL state settle
  std::printf("sphere: division %d, %d triangles, in a %d x %d window; CPU time, %d interleaved rounds; "
              "ratio = frame time / pick time\n",
              divide, sphere.getFaceSize(), kWidth, kHeight, rounds);
  const auto summaries = vy_bench::runInterleaved(tasks, rounds);
  std::printf("hits: %d under the 5 px square, %d under the 200 px square\n", small.getRecordCount(),
              large.getRecordCount());
  vy_bench::printAgainst("pick, 5 px square", summaries[1], "one frame drawn", summaries[0]);
  vy_bench::printAgainst("pick, 200 px square", summaries[2], "one frame drawn", summaries[0]);
  return 0;
}
