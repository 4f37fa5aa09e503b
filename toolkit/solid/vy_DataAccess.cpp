/*
 * The edge classification plus counting and listing queries, each built on the guarded vertex and
 * cycle walks, so a broken link just ends them early.
 */
#include <toolkit/solid/vy_DataAccess.h>

vy_EdgeStatus vy_DataAccess::getEdgeStatus(const vy_Edge *e) {
  if (!e) return VY_EDGE_NONE;
  // Counts the sides whose half-edge exists and has a loop: a left side with a loop and a right
  // side without one gives 1, one-sided.
  const int sides = (e->getLeft() && e->getLeft()->getLoop() ? 1 : 0) +
                    (e->getRight() && e->getRight()->getLoop() ? 1 : 0);
  return sides == 0 ? VY_EDGE_UNDEFINED : sides == 1 ? VY_EDGE_ONE_SIDED : VY_EDGE_BOTH_DEFINED;
}

int vy_DataAccess::countVertexEdges(const vy_Vertex *v) const {
  int count = 0;
  forEachHalfAroundVertex(v, [&count](vy_Half *) { ++count; });
  return count;
}

int vy_DataAccess::getLoopSize(const vy_Loop *l) const {
  int count = 0;
  // A null loop gives 0.
  if (l) forEachHalfOfCycle(l->getOneHalf(), [&count](vy_Half *) { ++count; });
  return count;
}

std::vector<vy_Loop *> vy_DataAccess::getLoopsAroundVertex(const vy_Vertex *v) const {
  std::vector<vy_Loop *> loops;
  forEachHalfAroundVertex(v, [&loops](vy_Half *h) {
    if (h->getLoop()) loops.push_back(h->getLoop());
  });
  return loops;
}

std::vector<vy_Vertex *> vy_DataAccess::getLoopVertices(const vy_Loop *l) const {
  std::vector<vy_Vertex *> vertices;
  if (l) forEachHalfOfCycle(l->getOneHalf(), [&vertices](vy_Half *h) { vertices.push_back(h->getVertex()); });
  return vertices;
}
