// Face normals, vertex normals and face triangulation of half-edge solids:
// the geometry the drawers ask the loops and vertices for.
#include <toolkit/render/vy_Report.h>
#include <toolkit/solid/vy_DataAccess.h>
#include <toolkit/solid/vy_Edge.h>
#include <toolkit/solid/vy_Half.h>
#include <toolkit/solid/vy_Loop.h>
#include <toolkit/math/vy_Tessellator.h>
#include <toolkit/solid/vy_Vertex.h>

#include <vector>

namespace {

// Visits the half-edges from start, stepping with step, until start comes
// back: true then. False when a link is missing, when visit asks to stop,
// or when the walk circles without reaching start again (a damaged
// structure; found by a second walker at half speed, so no count is needed).
template <typename Step, typename Visit>
bool walkCycle(vy_Half *start, Step step, Visit visit) {
  vy_Half *h = start;
  vy_Half *slow = start;
  bool moveSlow = false;
  while (true) {
    if (!visit(h)) return false;
    h = step(h);
    if (h == nullptr) return false;
    if (h == start) return true;
    if (moveSlow) slow = step(slow);
    moveSlow = !moveSlow;
    if (h == slow) return false;
  }
}

vy_Half *nextInLoop(vy_Half *h) { return h->getNext(); }
vy_Half *nextAroundVertex(vy_Half *h) {
  vy_Half *mate = vy_DataAccess::getMate(h);
  return mate != nullptr ? mate->getNext() : nullptr;
}

// The vertices of the loop's cycle, from its one half-edge; false for a
// loop without one, a corner without vertex, or a broken cycle.
bool collectCorners(const vy_Loop &loop, std::vector<vy_Vertex *> *vertices) {
  vertices->clear();
  if (loop.getOneHalf() == nullptr) return false;
  return walkCycle(loop.getOneHalf(), nextInLoop, [vertices](vy_Half *h) {
    if (h->getVertex() == nullptr) return false;
    vertices->push_back(h->getVertex());
    return true;
  });
}

std::vector<vy_Vector> positionsOf(const std::vector<vy_Vertex *> &vertices) {
  std::vector<vy_Vector> positions;
  positions.reserve(vertices.size());
  for (const vy_Vertex *v : vertices) positions.push_back(v->getPosition());
  return positions;
}

const vy_Vector kNoNormal(0.0, 0.0, 1.0);

}  // namespace

// ------------------------------------------------------------------ loops

bool vy_Loop::SetNormal() {
  std::vector<vy_Vertex *> corners;
  if (getOneHalf() == nullptr) return false;
  vy_Vector normal;
  // The area vector (Newell): unlike a sum of corner cross products it
  // keeps its direction for concave loops whose reflex corners have the
  // longer edges.
  if (!collectCorners(*this, &corners) ||
      !vy_Tessellator::polygonNormal(positionsOf(corners), &normal)) {
    vy_ReportError("vy_Loop", "SetNormal", 1, "Normal Undefined Error");
    return false;
  }
  normalData() = normal;
  return true;
}

const vy_Vector *vy_Loop::getNormal() {
  if (isNormalFailed()) return nullptr;
  if (isNormalValid() || SetNormal()) {
    setNormalValid(true);
    return &normalData();
  }
  vy_ReportError("vy_Loop", "getNormal", 1, "Normal Vector Error.");
  setNormalFailed(true);
  return nullptr;
}

void vy_Loop::MakeTesselateData() {
  std::vector<vy_Vertex *> &vertices = tessellationVertices();
  std::vector<int> &triangles = triangleIndices();
  if (!getTessellateMode()) return;
  const vy_Vector *normal = getNormal();
  // Without a normal the old triangles would describe another shape.
  if (normal == nullptr || !collectCorners(*this, &vertices) || vertices.size() < 3) {
    vertices.clear();
    triangles.clear();
    setTessellationValid(false);
    return;
  }
  // One tessellator for all loops keeps its buffers between calls; the
  // toolkit draws on one thread.
  static vy_Tessellator tessellator;
  if (tessellator.tessellate(positionsOf(vertices), *normal, &triangles) != VY_TESSELLATE_OK) {
    vy_ReportError("vy_Loop", "MakeTesselateData", 1, "Tesselate Error");
    setTessellateMode(false);
    vertices.clear();
    triangles.clear();
    setTessellationValid(false);
    return;
  }
  setTessellationValid(true);
}

bool vy_Loop::isTessellated() {
  if (!getTessellateMode()) return false;
  if (!isTessellationValid()) MakeTesselateData();
  return isTessellationValid() && !tessellationVertices().empty();
}

const std::vector<int> *vy_Loop::triangulation() {
  const bool wasOn = getTessellateMode();
  setTessellateMode(true);
  const bool triangulated = isTessellated();
  setTessellateMode(wasOn);
  return triangulated ? &triangleIndices() : nullptr;
}

// ------------------------------------------------------------------ vertices

bool vy_Vertex::setNormal(const vy_Vector &n) {
  vy_Vector unit = n;
  const bool valid = unit.normalize();
  normalData() = valid ? unit : kNoNormal;
  setNormalValid(valid);
  setNormalFailed(!valid);
  return valid;
}

vy_Vector vy_Vertex::getNormal() {
  if (!isNormalValid() && !isNormalFailed()) {
    vy_Vector sum;
    int loops = 0;
    const bool walked =
        getOneHalf() != nullptr && walkCycle(getOneHalf(), nextAroundVertex, [&](vy_Half *h) {
          vy_Loop *loop = h->getLoop();
          if (loop == nullptr) return true;
          const vy_Vector *normal = loop->getNormal();
          if (normal == nullptr) return false;
          sum += *normal;
          ++loops;
          return true;
        });
    if (!walked || loops == 0 || !setNormal(sum)) {
      normalData() = kNoNormal;
      setNormalValid(false);
      setNormalFailed(true);
    }
  }
  if (getNormalData() == nullptr) normalData() = kNoNormal;
  return *getNormalData();
}
