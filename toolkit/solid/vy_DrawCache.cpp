/*
 * Keeps the draw lists in step with the store: refreshDrawCache rebuilds each stale list by
 * walking the store in ID order, and the cache calls append or update only lists that are not
 * stale, since a stale list is rebuilt anyway.
 */
#include <toolkit/solid/vy_DrawCache.h>

void vy_DrawCache::refreshDrawCache() {
  const vy_DataBase *store = getDataBase();
  if (!store) {
    // With no store the lists are emptied and marked fresh, so drawers read empty lists instead of
    // triggering a walk.
    clearDrawCache();
    verticesStale_ = edgesStale_ = loopsStale_ = false;
    return;
  }
  if (verticesStale_) {
    vertices_.clear();
    // Sized to the slot count so entry ID - 1 always fits; released slots keep a default vector.
    positions_.assign(static_cast<std::size_t>(store->getVertexSlotCount()), vy_Vector());
    for (vy_Vertex *v = store->getNextVertex(nullptr); v; v = store->getNextVertex(v)) {
      vertices_.push_back(v);
      positions_[static_cast<std::size_t>(v->getID()) - 1] = v->getPosition();
    }
    verticesStale_ = false;
  }
  if (edgesStale_) {
    edges_.clear();
    for (vy_Edge *e = store->getNextEdge(nullptr); e; e = store->getNextEdge(e)) edges_.push_back(e);
    edgesStale_ = false;
  }
  if (loopsStale_) {
    loops_.clear();
    for (vy_Loop *l = store->getNextLoop(nullptr); l; l = store->getNextLoop(l)) loops_.push_back(l);
    loopsStale_ = false;
  }
}

void vy_DrawCache::clearDrawCache() {
  vertices_.clear();
  edges_.clear();
  loops_.clear();
  positions_.clear();
  verticesStale_ = edgesStale_ = loopsStale_ = true;
}

void vy_DrawCache::cacheVertex(vy_Vertex *v) {
  if (verticesStale_) return;
  vertices_.push_back(v);
  cachePosition(v);
}

void vy_DrawCache::cacheEdge(vy_Edge *e) {
  if (!edgesStale_) edges_.push_back(e);
}

void vy_DrawCache::cacheLoop(vy_Loop *l) {
  if (!loopsStale_) loops_.push_back(l);
}

void vy_DrawCache::cachePosition(const vy_Vertex *v) {
  if (verticesStale_) return;
  const std::size_t slot = static_cast<std::size_t>(v->getID()) - 1;
  // Grows the array to reach a new ID, e.g. vertex 10 with 8 entries gives 10 entries.
  if (slot >= positions_.size()) positions_.resize(slot + 1);
  positions_[slot] = v->getPosition();
}
