// Undo and redo of 100,000 recorded operations of a solid: a triangulated
// sphere whose edges are split (separateEdge) and whose new vertices are
// moved (MoveVertex), alternately, in history mode. The anchor is doing
// the operations in the first place (with their recording), in the same
// rounds: undo all, redo all (one step each), and undo and redo with every
// command a step of its own, each per command and as a ratio to it. The
// history's memory is given per command.
#include <toolkit/solid/vy_Solid.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "vy_BenchSphere.h"
#include "vy_BenchTiming.h"

namespace {

constexpr int kCommands = 100000;
constexpr int kRounds = 5;

std::unique_ptr<vy_Solid> baseSolid(const vy_bench::SphereMesh &mesh) {
  auto solid = std::make_unique<vy_Solid>();
  if (!solid->makeFromData(&mesh.points, &mesh.faces, nullptr, true)) std::fprintf(stderr, "build failed\n");
  solid->setHistoryMode(true);
  return solid;
}

// Splits edges spread over the solid and moves each new vertex a little.
void recordOperations(vy_Solid &solid, bool markEach) {
  vy_DataBase &store = *solid.getDataBase();
  const int edges = store.getEdgeSlotCount();
  for (int done = 0, i = 0; done < kCommands; ++i) {
    vy_Edge *e = store.getEdge(1 + static_cast<int>((static_cast<long long>(i) * 7919) % edges));
    vy_Vertex *v = e ? solid.separateEdge(e) : nullptr;
    if (!v) continue;
    if (markEach) solid.setHistoryMark();
    solid.MoveVertex(v, v->getPosition() * 1.01);
    if (markEach) solid.setHistoryMark();
    done += 2;
  }
}

void report(const char *name, const vy_bench::Summary &s, const vy_bench::Summary &anchor) {
  std::printf("%-30s min %8.3f us  median %8.3f us per command | recording min %8.3f us | ratio %.2fx\n", name,
              1e3 * s.min / kCommands, 1e3 * s.median / kCommands, 1e3 * anchor.min / kCommands,
              s.min > 0 ? s.min / anchor.min : 0.0);
}

}  // namespace

int main() {
  const vy_bench::SphereMesh mesh = vy_bench::sphereMesh(7);  // 65536 triangles
  std::vector<double> record, undoAll, redoAll, undoSteps, redoSteps;
  bool consistent = true;
  std::size_t historyBytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    auto solid = baseSolid(mesh);
    vy_DataBase start;
    start.copyData(*solid->getDataBase());
    record.push_back(vy_bench::cpuMillisecondsOf([&] { recordOperations(*solid, false); }));
    historyBytes = solid->getHistory()->memoryBytes();
    vy_DataBase end;
    end.copyData(*solid->getDataBase());
    undoAll.push_back(vy_bench::cpuMillisecondsOf([&] { solid->undoHistory(); }));
    consistent = consistent && solid->getDataBase()->compareData(start);
    redoAll.push_back(vy_bench::cpuMillisecondsOf([&] { solid->redoHistory(); }));
    consistent = consistent && solid->getDataBase()->compareData(end);

    auto stepped = baseSolid(mesh);
    recordOperations(*stepped, true);
    undoSteps.push_back(vy_bench::cpuMillisecondsOf([&] {
      while (stepped->undoHistory()) {
      }
    }));
    consistent = consistent && stepped->getDataBase()->compareData(start);
    redoSteps.push_back(vy_bench::cpuMillisecondsOf([&] {
      while (stepped->redoHistory()) {
      }
    }));
    consistent = consistent && stepped->getDataBase()->compareData(end);
  }
  const auto anchor = vy_bench::summarize(record);
  std::printf("%d commands on a sphere of %zu triangles; undo and redo restore the stores: %s\n", kCommands,
              mesh.faces.size(), consistent ? "yes" : "NO");
  std::printf("%-30s min %8.3f us  median %8.3f us per command\n", "recording (the operations)",
              1e3 * anchor.min / kCommands, 1e3 * anchor.median / kCommands);
  report("undo all, one step", vy_bench::summarize(undoAll), anchor);
  report("redo all, one step", vy_bench::summarize(redoAll), anchor);
  report("undo, a step per command", vy_bench::summarize(undoSteps), anchor);
  report("redo, a step per command", vy_bench::summarize(redoSteps), anchor);
  std::printf("history memory: %.1f bytes per command (%zu bytes)\n",
              static_cast<double>(historyBytes) / kCommands, historyBytes);
  return consistent ? 0 : 1;
}
