// Undo and redo of 100,000 recorded operations of a solid: a triangulated
// sphere of 65,536 triangles whose edges are split (separateEdge) and whose
// new vertices are moved (MoveVertex), alternately, in history mode. Timed:
// undoing everything as one step and redoing it, undoing and redoing with
// every command a step of its own, and recording the operations in the
// first place. The anchor is what an undo that keeps copies instead of
// commands would pay for one step: a plain copy of the whole store at the
// end (copyData into a new store).
//
// Why the comparison is fair: the undo and redo tasks and the anchor work
// on the same store (the sphere after the same 100,000 recorded commands,
// prepared untimed before each round, the heap trimmed first), each one
// timed as one piece; the copy allocates its elements as an undo from
// copies would. CPU time, at least five rounds with the order rotated, the
// ratio of the medians as the headline with that of the minima beside it,
// each task's page faults printed; huge pages for every task
// (vy_BenchTiming.h).
#include <toolkit/solid/vy_Solid.h>

#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "vy_BenchSphere.h"
#include "vy_BenchTiming.h"

namespace {

constexpr int kCommands = 100000;
constexpr int kTimedRounds = 5;

std::unique_ptr<vy_Solid> baseSolid(const vy_bench::SphereMesh &mesh) {
  auto solid = std::make_unique<vy_Solid>();
  if (!solid->makeFromData(&mesh.points, &mesh.faces, nullptr, true)) std::fprintf(stderr, "build failed\n");
  solid->setHistoryMode(true);
  return solid;
}

// Splits edges spread over the solid and moves each new vertex a little;
// with markEach every command is an undo step of its own.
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

// The sphere after the recorded commands, undone to the start when asked.
std::unique_ptr<vy_Solid> recorded(const vy_bench::SphereMesh &mesh, bool markEach, bool undone) {
  malloc_trim(0);
  auto solid = baseSolid(mesh);
  recordOperations(*solid, markEach);
  if (undone) {
    while (solid->undoHistory()) {
    }
  }
  return solid;
}

void undoAll(vy_Solid &solid) {
  while (solid.undoHistory()) {
  }
}

void redoAll(vy_Solid &solid) {
  while (solid.redoHistory()) {
  }
}

}  // namespace

int main(int argc, char **argv) {
  vy_bench::useSameMemoryPolicy(argv);
  const vy_bench::SphereMesh mesh = vy_bench::sphereMesh(7);  // 65536 triangles

  // The store before and after the recorded commands.
  vy_DataBase start, end;
  std::size_t historyBytes = 0;
  {
    auto solid = baseSolid(mesh);
    start.copyData(*solid->getDataBase());
    recordOperations(*solid, false);
    end.copyData(*solid->getDataBase());
    historyBytes = solid->getHistory()->memoryBytes();
  }
  std::unique_ptr<vy_Solid> solid;
  std::unique_ptr<vy_DataBase> copy;
  std::vector<vy_bench::Task> tasks;
  tasks.push_back({"copyData of the store", [&] { copy->copyData(end); },
                   [&] {
                     solid.reset();
                     copy.reset();
                     malloc_trim(0);
                     copy = std::make_unique<vy_DataBase>();
                   }});
  tasks.push_back({"undo all, one step", [&] { solid->undoHistory(); },
                   [&] { solid = recorded(mesh, false, false); }});
  tasks.push_back({"redo all, one step", [&] { solid->redoHistory(); },
                   [&] { solid = recorded(mesh, false, true); }});
  tasks.push_back({"undo, a step per command", [&] { undoAll(*solid); },
                   [&] { solid = recorded(mesh, true, false); }});
  tasks.push_back({"redo, a step per command", [&] { redoAll(*solid); },
                   [&] { solid = recorded(mesh, true, true); }});
  tasks.push_back({"recording the operations", [&] { recordOperations(*solid, false); },
                   [&] {
                     malloc_trim(0);
                     solid = baseSolid(mesh);
                   }});

  // Untimed, once: every task lands on the store it must give.
  const std::vector<const vy_DataBase *> expected = {&end, &start, &end, &start, &end, &end};
  bool restored = true;
  for (std::size_t t = 0; t < tasks.size(); ++t) {
    tasks[t].before();
    tasks[t].work();
    const vy_DataBase &result = t == 0 ? *copy : *solid->getDataBase();
    const bool same = result.compareData(*expected[t]);
    if (!same) std::printf("%s: the store differs from the expected one\n", tasks[t].name.c_str());
    restored = restored && same;
  }

  const auto times = vy_bench::runInterleaved(tasks, vy_bench::roundsFrom(argc > 1 ? argv[1] : nullptr, kTimedRounds));
  std::printf("%d commands on a sphere of %zu triangles (%d vertices, %d loops at the end)\n", kCommands,
              mesh.faces.size(), end.getVertexCount(), end.getLoopCount());
  std::printf("CPU time, %zu tasks interleaved with the order rotated; anchor: %s\n", tasks.size(),
              tasks[0].name.c_str());
  for (std::size_t t = 1; t < tasks.size(); ++t) {
    vy_bench::printAgainst(tasks[t].name, times[t], tasks[0].name, times[0]);
    std::printf("     %.3f us per command (median)\n", 1e3 * times[t].median / kCommands);
  }
  std::printf("history memory: %.1f bytes per command (%zu bytes)\n", static_cast<double>(historyBytes) / kCommands,
              historyBytes);
  return restored ? 0 : 1;
}
