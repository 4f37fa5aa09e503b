// The lists the drawers read from a half-edge solid: its live vertices,
// edges and loops, and the vertex positions indexed by vertex ID - 1.
// Elements the solid adds are appended at once; anything else that changes
// the topology marks a list stale, and refreshDrawCache rebuilds the stale
// lists by walking the store in ID order. The lists start stale: a solid
// that is built but never drawn does not keep them.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/solid/vy_MassProperty.h>

#include <vector>

class vy_DrawCache : public vy_MassProperty {
 public:
  vy_DrawCache() = default;
  ~vy_DrawCache() override = default;

  // Rebuilds the stale lists; drawers call it before reading.
  void refreshDrawCache();
  const std::vector<vy_Vertex *> &getDrawVertices() const { return vertices_; }
  const std::vector<vy_Edge *> &getDrawEdges() const { return edges_; }
  const std::vector<vy_Loop *> &getDrawLoops() const { return loops_; }
  // Entry k - 1 is the position of vertex k (stale entries for released IDs).
  const std::vector<vy_Vector> &getDrawPositions() const { return positions_; }

  bool isDrawVertexListStale() const { return verticesStale_; }
  bool isDrawEdgeListStale() const { return edgesStale_; }
  bool isDrawLoopListStale() const { return loopsStale_; }
  void setDrawVertexListStale() { verticesStale_ = true; }
  void setDrawEdgeListStale() { edgesStale_ = true; }
  void setDrawLoopListStale() { loopsStale_ = true; }
  void setDrawCacheStale() { verticesStale_ = edgesStale_ = loopsStale_ = true; }
  // Empties all lists (for an emptied store); the next refresh walks the
  // store again.
  void clearDrawCache();

 protected:
  void cacheVertex(vy_Vertex *v);
  void cacheEdge(vy_Edge *e);
  void cacheLoop(vy_Loop *l);
  // Keeps the position array in step with a moved vertex.
  void cachePosition(const vy_Vertex *v);

 private:
  std::vector<vy_Vertex *> vertices_;
  std::vector<vy_Edge *> edges_;
  std::vector<vy_Loop *> loops_;
  std::vector<vy_Vector> positions_;
  bool verticesStale_ = true;
  bool edgesStale_ = true;
  bool loopsStale_ = true;
};
