// Long random sequences of valid and invalid Euler operations on small
// solids: after every step the structure is consistent, a refused
// operation has changed nothing and recorded nothing, a successful one has
// recorded one command, every element object stays where it was, and no
// normal computed before the step is left stale by it.
// Recorded into the solid's own history, with undo steps marked at random,
// undoing everything gives the start again, redoing everything the end,
// and every undo or redo step lands on the copy taken at its mark.
#include <toolkit/solid/vy_Solid.h>

#include <solid/vy_SolidTestSupport.h>
#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

using vy_test::ReportCapture;

namespace {

// What the random operations start from: a square sheet (so that faces
// are there from the start), a closed triangulated sphere, or two surfaces
// that touch at one point. The builder refuses the touching ones as given,
// with their common vertex shared; they start with a vertex of their own
// for each surface at that point.
enum class Start { Sheet, Sphere, TouchingTetrahedra, ConesSharingAnApex };

std::string nameOf(Start start) {
  switch (start) {
    case Start::Sheet: return "sheet";
    case Start::Sphere: return "sphere";
    case Start::TouchingTetrahedra: return "touching tetrahedra";
    default: return "cones sharing an apex";
  }
}

class RandomOperations {
 public:
  // With ownHistory the commands go to the solid's history, and undo steps
  // are marked at random with a copy of the store at each mark.
  explicit RandomOperations(unsigned seed, bool ownHistory = false, Start start = Start::Sheet)
      : rng_(seed), ownHistory_(ownHistory) {
    switch (start) {
      case Start::Sheet: vy_test::makeSheet(solid_, vy_test::unitSquare()); break;
      case Start::Sphere: makeSphere(); break;
      // The second surface's faces follow the first's.
      case Start::TouchingTetrahedra: makeApart(vy_test::touchingTetrahedra(), 1, 4); break;
      case Start::ConesSharingAnApex: makeApart(vy_test::conesSharingAnApex(), 5, 4); break;
    }
    if (!ownHistory_) solid_.setRecorder(std::make_unique<vy_test::ListRecorder>(&records_));
    solid_.setHistoryMode(true);
    marks_[-1] = vy_test::snapshot(solid_);
  }

  void run(int steps) {
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      computeNormalsQuietly();
      const auto before = vy_test::snapshot(solid_);
      const size_t recorded = recordedCount();
      ReportCapture capture;
      std::string name;
      const bool done = randomOperation(name);
      ++tally_[name][done];
      const int reported = vy_GetReportQueueSize();
      SCOPED_TRACE(name);
      ASSERT_TRUE(store().checkAll()) << capture.take();
      // The checks report nothing on a consistent store.
      ASSERT_EQ(vy_GetReportQueueSize(), reported) << capture.take();
      if (done && name.rfind("modify", 0) == 0) {
        ++successes_;
        ASSERT_GT(recordedCount(), recorded);  // one command per Euler operation
        if (chance(20)) markStep();
      } else if (done) {
        ++successes_;
        ASSERT_EQ(recordedCount(), recorded + 1);
        if (ownHistory_ && chance(20)) markStep();
      } else {
        ++refusals_;
        ASSERT_TRUE(store().compareData(*before)) << capture.take();
        ASSERT_EQ(recordedCount(), recorded);
      }
      ASSERT_TRUE(linksAreLive());
      ASSERT_TRUE(noStaleNormalsQuietly());
      ASSERT_TRUE(elementsStayed());
      ASSERT_TRUE(drawCacheMatches());
    }
  }

  // Undoes step by step down to the start, then redoes up to the end: every
  // step lands on a mark (or an end) and gives the copy taken there.
  void undoAndRedoEverything() {
    vy_History &history = *solid_.getHistory();
    markStep();  // the end
    ReportCapture capture;
    int steps = 0;
    computeNormalsQuietly();
    while (solid_.undoHistory()) {
      ++steps;
      const int at = history.GetComIndex();
      SCOPED_TRACE("undo step " + std::to_string(steps) + " to command " + std::to_string(at));
      ASSERT_TRUE(marks_.count(at));
      ASSERT_TRUE(store().checkAll()) << capture.take();
      ASSERT_TRUE(store().compareData(*marks_[at])) << capture.take();
      ASSERT_TRUE(drawCacheMatches());
      ASSERT_EQ(capture.take(), "");
      ASSERT_TRUE(noStaleNormalsQuietly());
      computeNormalsQuietly();
    }
    ASSERT_EQ(history.GetComIndex(), -1) << "stopped at code " << history.GetCom().getCode() << "\n"
                                         << capture.take();
    ASSERT_EQ(steps + 1, static_cast<int>(marks_.size()));
    while (solid_.redoHistory()) {
      const int at = history.GetComIndex();
      SCOPED_TRACE("redo to command " + std::to_string(at));
      ASSERT_TRUE(marks_.count(at));
      ASSERT_TRUE(store().checkAll()) << capture.take();
      ASSERT_TRUE(store().compareData(*marks_[at])) << capture.take();
      ASSERT_TRUE(drawCacheMatches());
      ASSERT_EQ(capture.take(), "");
      ASSERT_TRUE(noStaleNormalsQuietly());
      computeNormalsQuietly();
    }
    ASSERT_EQ(history.GetComIndex(), history.getCommandCount() - 1);
    // Nothing was reported on the way.
    ASSERT_EQ(capture.take(), "");
  }

  int successes() const { return successes_; }
  // Per operation: refused and done counts.
  const std::map<std::string, std::map<bool, int>> &tally() const { return tally_; }
  int refusals() const { return refusals_; }

 private:
  vy_DataBase &store() { return *solid_.getDataBase(); }

  // Loops without area report when their normal is asked for; these
  // reports are not the step's, so they go to a capture of their own
  // (which drops whatever was queued before).
  void computeNormalsQuietly() {
    ReportCapture degenerateLoops;
    vy_test::computeEveryNormal(store());
  }
  testing::AssertionResult noStaleNormalsQuietly() {
    ReportCapture degenerateLoops;
    const std::vector<int> stale = vy_test::staleNormals(store());
    if (stale.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure() << "stale normals (loops negative):";
    for (int id : stale) failure << " " << id;
    return failure;
  }

  size_t recordedCount() const {
    return ownHistory_ ? static_cast<size_t>(solid_.getHistory()->GetComIndex() + 1) : records_.size();
  }
  void markStep() {
    solid_.setHistoryMark();
    marks_[solid_.getHistory()->GetComIndex()] = vy_test::snapshot(solid_);
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool chance(int percent) { return pick(100) < percent; }
  vy_Vector randomPoint() {
    std::uniform_real_distribution<double> d(-1, 1);
    return vy_Vector(d(rng_), d(rng_), d(rng_));
  }

  template <typename T, typename Next>
  std::vector<T *> live(Next next) {
    std::vector<T *> all;
    for (T *x = next(nullptr); x; x = next(x)) all.push_back(x);
    return all;
  }
  std::vector<vy_Vertex *> vertices() {
    return live<vy_Vertex>([this](vy_Vertex *v) { return store().getNextVertex(v); });
  }
  std::vector<vy_Half *> halves() {
    return live<vy_Half>([this](vy_Half *h) { return store().getNextHalf(h); });
  }
  std::vector<vy_Edge *> edges() {
    return live<vy_Edge>([this](vy_Edge *e) { return store().getNextEdge(e); });
  }
  std::vector<vy_Loop *> loops() {
    return live<vy_Loop>([this](vy_Loop *l) { return store().getNextLoop(l); });
  }
  template <typename T>
  T *any(const std::vector<T *> &from) {
    if (from.empty() || chance(3)) return nullptr;
    return from[static_cast<size_t>(pick(static_cast<int>(from.size())))];
  }
  template <typename T, typename Keep>
  T *anyWhere(const std::vector<T *> &from, Keep keep) {
    std::vector<T *> kept;
    for (T *x : from) {
      if (keep(x)) kept.push_back(x);
    }
    return kept.empty() ? any(from) : any(kept);
  }
  // Mostly the next free ID, sometimes a released or a used one.
  int randomID(int slots) { return chance(70) ? -1 : 1 + pick(slots + 2); }

  vy_Half *loopless() {
    return anyWhere(halves(), [](vy_Half *h) { return !h->getLoop(); });
  }
  vy_Vertex *isolated() {
    return anyWhere(vertices(), [](vy_Vertex *v) { return !v->getOneHalf(); });
  }

  // An octahedron with every triangle cut into four, twice, on the unit
  // sphere: 128 triangles.
  void makeSphere() {
    std::vector<vy_Vector> points{{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}};
    std::vector<std::vector<int>> faces{{1, 3, 4}, {1, 4, 5}, {1, 5, 6}, {1, 6, 3},
                                        {2, 4, 3}, {2, 5, 4}, {2, 6, 5}, {2, 3, 6}};
    for (int round = 0; round < 2; ++round) {
      std::map<std::pair<int, int>, int> middles;
      auto middle = [&](int a, int b) {
        const auto key = std::make_pair(std::min(a, b), std::max(a, b));
        auto it = middles.find(key);
        if (it != middles.end()) return it->second;
        vy_Vector m = points[static_cast<size_t>(a - 1)] + points[static_cast<size_t>(b - 1)];
        m.normalize();
        points.push_back(m);
        return middles[key] = static_cast<int>(points.size());
      };
      std::vector<std::vector<int>> finer;
      for (const auto &f : faces) {
        const int ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
        finer.insert(finer.end(), {{f[0], ab, ca}, {ab, f[1], bc}, {ca, bc, f[2]}, {ab, bc, ca}});
      }
      faces = finer;
    }
    ASSERT_TRUE(solid_.makeFromData(&points, &faces, nullptr, true));
  }

  // The surfaces of mesh, which share vertex common, are refused as they
  // stand (naming the vertex, leaving the store empty) and then built with
  // a copy of common for the faces from secondFrom on.
  void makeApart(vy_test::Mesh mesh, int common, std::size_t secondFrom) {
    {
      ReportCapture capture;
      ASSERT_FALSE(solid_.makeFromData(&mesh.points, &mesh.faces, nullptr, true));
      ASSERT_NE(capture.take().find("Complex Vertex Error: the faces round vertex " + std::to_string(common) + " "),
                std::string::npos);
      ASSERT_EQ(store().getVertexCount() + store().getHalfCount() + store().getEdgeCount() + store().getLoopCount(), 0);
    }
    mesh.points.push_back(mesh.points[static_cast<std::size_t>(common - 1)]);
    for (std::size_t f = secondFrom; f < mesh.faces.size(); ++f) {
      std::replace(mesh.faces[f].begin(), mesh.faces[f].end(), common, static_cast<int>(mesh.points.size()));
    }
    ASSERT_TRUE(solid_.makeFromData(&mesh.points, &mesh.faces, nullptr, true));
  }

  // The construction operations, each made of several Euler operations.
  bool randomModify(std::string &name) {
    switch (pick(3)) {
      case 0: name = "modify contractEdge"; return solid_.contractEdge(any(edges()), chance(50));
      case 1: name = "modify dissolveVertex"; return solid_.dissolveVertex(any(vertices())) != nullptr;
      default: {
        name = "modify makePolygon";
        std::vector<vy_Vector> points;
        for (int i = pick(5); i >= 0; --i) points.push_back(randomPoint());
        const bool open = chance(30);
        return solid_.makePolygon(&points, open, false) != nullptr || (open && points.size() >= 3);
      }
    }
  }

  bool randomOperation(std::string &name) {
    if (ownHistory_ && chance(25)) return randomModify(name);
    const bool crowded = store().getVertexCount() > 24;
    switch (pick(crowded ? 12 : 16)) {
      case 0: name = "DeleteVertex"; return solid_.DeleteVertex(any(vertices()));
      case 1: name = "MoveVertex"; return solid_.MoveVertex(any(vertices()), randomPoint());
      case 2: name = "deleteEdge"; return solid_.deleteEdge(any(edges()));
      case 3: {
        switch (pick(3)) {
          case 0: {
            name = "DeleteEdge1";
            return solid_.DeleteEdge1(anyWhere(edges(), [](vy_Edge *e) {
              return e->getLeft()->getNext() == e->getRight() && e->getLeft()->getPrev() == e->getRight();
            }));
          }
          case 1: name = "DeleteEdge2"; return solid_.DeleteEdge2(any(halves()));
          default: name = "DeleteEdge3"; return solid_.DeleteEdge3(any(edges()));
        }
      }
      case 4: name = "deleteLoop"; return solid_.deleteLoop(any(loops()));
      case 5: {
        name = "makeLoop";
        return solid_.makeLoop(loopless(), randomID(store().getLoopSlotCount())) != nullptr;
      }
      case 6: {
        name = "uniteLoop";
        vy_Edge *e = anyWhere(edges(), [](vy_Edge *x) {
          return x->getLeft()->getLoop() && x->getRight()->getLoop() &&
                 x->getLeft()->getLoop() != x->getRight()->getLoop();
        });
        vy_Half *one = chance(30) ? any(halves()) : nullptr;
        return solid_.uniteLoop(e, one);
      }
      case 7: name = "uniteEdge"; return solid_.uniteEdge(any(vertices()));
      case 8: {
        name = "separateLoop";
        vy_Half *h1 = anyWhere(halves(), [](vy_Half *h) { return h->getLoop() != nullptr; });
        vy_Half *h2 = h1 && chance(85) ? anyWhere(halves(), [h1](vy_Half *h) { return h->getLoop() == h1->getLoop(); })
                                       : any(halves());
        if (chance(50)) return solid_.separateLoop(h1, h2) != nullptr;
        return solid_.separateLoop(h1, h2, chance(20) ? any(halves()) : nullptr,
                                   chance(20) ? any(halves()) : nullptr, chance(50), chance(50),
                                   randomID(store().getEdgeSlotCount()),
                                   randomID(store().getHalfSlotCount()),
                                   randomID(store().getHalfSlotCount()),
                                   randomID(store().getLoopSlotCount())) != nullptr;
      }
      case 9: {
        // SetLoop records nothing, so the history could not replay past it.
        if (ownHistory_) return randomOperation(name);
        name = "SetLoop";
        vy_Half *h = any(halves());
        return solid_.SetLoop(h, chance(50), chance(50) ? any(loops()) : nullptr) != nullptr &&
               fixLoopRecord();
      }
      case 10: {
        name = "makeEdge";
        return solid_.makeEdge(any(vertices()), any(vertices()), chance(50) ? any(halves()) : nullptr,
                               chance(50) ? any(halves()) : nullptr) != nullptr;
      }
      case 11: {
        name = "separateEdge";
        vy_Edge *e = any(edges());
        if (chance(50)) return solid_.separateEdge(e) != nullptr;
        vy_Vector at = randomPoint();
        return solid_.separateEdge(e, chance(50), chance(50), chance(50), chance(50), chance(50) ? &at : nullptr,
                                   randomID(store().getVertexSlotCount()),
                                   randomID(store().getEdgeSlotCount()),
                                   randomID(store().getHalfSlotCount()),
                                   randomID(store().getHalfSlotCount())) != nullptr;
      }
      case 12: {
        name = "MakeVertex";
        return solid_.MakeVertex(randomPoint(), randomID(store().getVertexSlotCount())) != nullptr;
      }
      case 13: {
        name = "MakeEdge1";
        return solid_.MakeEdge1(isolated(), isolated(), randomID(store().getEdgeSlotCount()),
                                randomID(store().getHalfSlotCount()),
                                randomID(store().getHalfSlotCount())) != nullptr;
      }
      case 14: {
        name = "MakeEdge2";
        vy_Half *h2 = loopless();
        vy_Half *h1 = h2 && chance(90) ? h2->getPrev() : any(halves());
        vy_Vertex *vs = h2 && chance(90) ? h2->getVertex() : any(vertices());
        return solid_.MakeEdge2(vs, isolated(), h1, h2, chance(50), chance(50)) != nullptr;
      }
      default: {
        name = "MakeEdge3";
        vy_Half *h2 = loopless();
        vy_Half *h4 = loopless();
        vy_Half *h1 = h2 && chance(90) ? h2->getPrev() : any(halves());
        vy_Half *h3 = h4 && chance(90) ? h4->getPrev() : any(halves());
        vy_Vertex *vs = h2 && chance(90) ? h2->getVertex() : any(vertices());
        vy_Vertex *ve = h4 && chance(90) ? h4->getVertex() : any(vertices());
        return solid_.MakeEdge3(vs, ve, h1, h2, h3, h4, chance(50), chance(50)) != nullptr;
      }
    }
  }

  // SetLoop has no command of its own: a successful one stands for one
  // recorded change here.
  bool fixLoopRecord() {
    records_.push_back(vy_OperationRecord());
    return true;
  }

  // No element in use links to a released one, and every link that must
  // be set is (the store's checks pass a missing vertex, next or edge).
  bool linksAreLive() {
    auto live = [](const vy_Topology *x) { return !x || x->getID() > 0; };
    for (vy_Vertex *v : vertices()) {
      if (!live(v->getOneHalf())) return false;
    }
    for (vy_Half *h : halves()) {
      if (!live(h->getVertex()) || !live(h->getNext()) || !live(h->getPrev()) || !live(h->getEdge()) ||
          !live(h->getLoop()) || !h->getVertex() || !h->getNext() || !h->getEdge()) {
        return false;
      }
    }
    for (vy_Edge *e : edges()) {
      if (!live(e->getLeft()) || !live(e->getRight()) || !e->getLeft() || !e->getRight()) return false;
    }
    // Every half-edge with a loop lies on that loop's cycle.
    int onCycles = 0;
    for (vy_Loop *l : loops()) {
      if (!live(l->getOneHalf()) || !l->getOneHalf()) return false;
      onCycles += solid_.getLoopSize(l);
    }
    int withLoop = 0;
    for (vy_Half *h : halves()) withLoop += h->getLoop() ? 1 : 0;
    return onCycles == withLoop;
  }

  // Each slot keeps the object it was first given.
  bool elementsStayed() {
    bool ok = true;
    for (vy_Vertex *v : vertices()) ok = ok && remember(vertexSlots_, v->getID(), v);
    for (vy_Half *h : halves()) ok = ok && remember(halfSlots_, h->getID(), h);
    for (vy_Edge *e : edges()) ok = ok && remember(edgeSlots_, e->getID(), e);
    for (vy_Loop *l : loops()) ok = ok && remember(loopSlots_, l->getID(), l);
    return ok;
  }
  static bool remember(std::map<int, const void *> &slots, int id, const void *element) {
    auto [it, added] = slots.emplace(id, element);
    return added || it->second == element;
  }

  bool drawCacheMatches() {
    solid_.refreshDrawCache();
    if (solid_.getDrawVertices().size() != static_cast<size_t>(store().getVertexCount()) ||
        solid_.getDrawEdges().size() != static_cast<size_t>(store().getEdgeCount()) ||
        solid_.getDrawLoops().size() != static_cast<size_t>(store().getLoopCount())) {
      return false;
    }
    for (const vy_Vertex *v : solid_.getDrawVertices()) {
      if (v->getID() < 1 ||
          !(solid_.getDrawPositions()[static_cast<size_t>(v->getID()) - 1] == v->getPosition())) {
        return false;
      }
    }
    return true;
  }

  std::mt19937 rng_;
  bool ownHistory_;
  std::map<int, std::unique_ptr<vy_DataBase>> marks_;  // by command index
  vy_Solid solid_;
  std::vector<vy_OperationRecord> records_;
  std::map<int, const void *> vertexSlots_, halfSlots_, edgeSlots_, loopSlots_;
  std::map<std::string, std::map<bool, int>> tally_;
  int successes_ = 0;
  int refusals_ = 0;
};

TEST(OperationRandomTest, RandomSequencesKeepTheStructureConsistent) {
  std::map<std::string, int> done;
  std::map<std::string, int> refused;
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    RandomOperations random(seed);
    random.run(600);
    if (HasFatalFailure()) return;
    for (const auto &[name, counts] : random.tally()) {
      for (const auto &[success, count] : counts) (success ? done : refused)[name] += count;
    }
  }
  // Every operation must have both succeeded and been refused often enough
  // for the test to mean anything.
  for (const auto &[name, count] : done) {
    std::printf("%-16s %4d done, %4d refused\n", name.c_str(), count, refused[name]);
    EXPECT_GE(count, 10) << name;
    EXPECT_GE(refused[name], 10) << name;
  }
  EXPECT_EQ(done.size(), 18u);
}

}  // namespace

namespace {

TEST(OperationRandomTest, UndoAndRedoStepBetweenTheMarkedStates) {
  std::map<std::string, std::map<bool, int>> tally;
  for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
    for (Start start : {Start::Sheet, Start::Sphere, Start::TouchingTetrahedra, Start::ConesSharingAnApex}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", " + nameOf(start));
      RandomOperations random(seed, true, start);
      if (HasFatalFailure()) return;
      random.run(400);
      if (HasFatalFailure()) return;
      random.undoAndRedoEverything();
      if (HasFatalFailure()) return;
      for (const auto &[name, counts] : random.tally()) {
        for (const auto &[success, count] : counts) tally[name][success] += count;
      }
    }
  }
  // The construction operations happened often enough to mean something.
  for (const char *name : {"modify contractEdge", "modify dissolveVertex", "modify makePolygon"}) {
    std::printf("%-22s %4d done, %4d refused\n", name, tally[name][true], tally[name][false]);
    EXPECT_GE(tally[name][true], 10) << name;
  }
}

}  // namespace
