// Cost of a pick on a sphere of about one million triangles filling much of
// a 960 x 540 window, next to one normal frame of the same scene (smooth
// faces through one vertex-array draw). The pick redraws every face in
// selection mode with a name of its own, so it is the heavier pass; with a
// large pick square the hits outgrow the starting selection buffer and the
// pass is drawn again into larger ones.
// CPU time of the whole process (the renderer's threads included), min and
// median of interleaved rounds.
//
//   bench_pick [sphere division, default 250] [rounds, default 5]   (under a display)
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
  const int divide = argc > 1 ? std::max(4, std::atoi(argv[1])) : 250;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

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
  drawFrame(window);  // vertex normals and GL state settle

  vy_PickData small, large;
  std::printf("sphere: division %d, %d triangles, in a %d x %d window; CPU time, %d interleaved rounds\n",
              divide, sphere.getFaceSize(), kWidth, kHeight, rounds);
  const auto summaries = vy_bench::runInterleaved(
      {{"draw", [&] { drawFrame(window); }},
       {"pick 5 px", [&] { window.pickModels(&small, 5, kWidth / 2, kHeight / 2); }},
       {"pick 200 px", [&] { window.pickModels(&large, 200, kWidth / 2, kHeight / 2); }}},
      rounds);
  std::printf("hits: %d under the 5 px square, %d under the 200 px square\n", small.getRecordCount(),
              large.getRecordCount());
  vy_bench::printAgainst("pick, 5 px square", summaries[1], "one frame drawn", summaries[0]);
  vy_bench::printAgainst("pick, 200 px square", summaries[2], "one frame drawn", summaries[0]);
  return 0;
}
