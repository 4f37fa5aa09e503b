// The solid's access to its topology store, and the topology queries the
// operations and the drawers use.
#pragma once

#include <toolkit/solid/vy_DataBase.h>

#include <vector>

// How many sides of an edge belong to a loop.
enum vy_EdgeStatus {
  VY_EDGE_NONE = 0,          // no edge
  VY_EDGE_UNDEFINED = 1,     // a wire edge: neither side has a loop
  VY_EDGE_ONE_SIDED = 2,     // exactly one side has a loop
  VY_EDGE_BOTH_DEFINED = 3   // both sides have a loop
};

class vy_DataAccess {
 public:
  vy_DataAccess() = default;
  vy_DataAccess(const vy_DataAccess &) = delete;
  vy_DataAccess &operator=(const vy_DataAccess &) = delete;
  virtual ~vy_DataAccess() = default;

  // Not owned; null for a solid without store.
  vy_DataBase *getDataBase() const { return dataBase_; }

  // --- lookups in the store (null or 0 without store)
  vy_Vertex *getVertex(int id) const { return dataBase_ ? dataBase_->getVertex(id) : nullptr; }
  vy_Half *getHalf(int id) const { return dataBase_ ? dataBase_->getHalf(id) : nullptr; }
  vy_Edge *getEdge(int id) const { return dataBase_ ? dataBase_->getEdge(id) : nullptr; }
  vy_Loop *getLoop(int id) const { return dataBase_ ? dataBase_->getLoop(id) : nullptr; }
  int getVertexCount() const { return dataBase_ ? dataBase_->getVertexCount() : 0; }
  int getHalfCount() const { return dataBase_ ? dataBase_->getHalfCount() : 0; }
  int getEdgeCount() const { return dataBase_ ? dataBase_->getEdgeCount() : 0; }
  int getLoopCount() const { return dataBase_ ? dataBase_->getLoopCount() : 0; }

  // --- topology queries
  // The other half-edge of h's edge; null for null.
  static vy_Half *getMate(const vy_Half *h) {
    if (!h || !h->getEdge()) return nullptr;
    const vy_Edge *e = h->getEdge();
    return e->getLeft() == h ? e->getRight() : e->getLeft();
  }
  static vy_EdgeStatus getEdgeStatus(const vy_Edge *e);
  // Half-edges leaving v (from its one half-edge h, stepping to
  // mate(h).next until h comes back).
  int countVertexEdges(const vy_Vertex *v) const;
  // Half-edges of the loop's cycle.
  int getLoopSize(const vy_Loop *l) const;
  // The loops of the half-edges leaving v, in stepping order, without
  // nulls (a loop can occur more than once).
  std::vector<vy_Loop *> getLoopsAroundVertex(const vy_Vertex *v) const;
  // The vertices of the loop's cycle from its one half-edge.
  std::vector<vy_Vertex *> getLoopVertices(const vy_Loop *l) const;

  // Calls fn(half) for every half-edge leaving v, in stepping order. The
  // walk stops at a broken link and after as many steps as the store has
  // half-edges, so a damaged structure cannot hang it.
  template <typename Fn>
  void forEachHalfAroundVertex(const vy_Vertex *v, Fn fn) const {
    vy_Half *start = v ? v->getOneHalf() : nullptr;
    if (!start) return;
    vy_Half *h = start;
    for (int steps = stepLimit(); steps > 0; --steps) {
      fn(h);
      vy_Half *mate = getMate(h);
      h = mate ? mate->getNext() : nullptr;
      if (!h || h == start) return;
    }
  }
  // Calls fn(half) for every half-edge of the cycle from start along next,
  // with the same guards.
  template <typename Fn>
  void forEachHalfOfCycle(vy_Half *start, Fn fn) const {
    vy_Half *h = start;
    for (int steps = stepLimit(); h && steps > 0; --steps) {
      fn(h);
      h = h->getNext();
      if (h == start) return;
    }
  }

 protected:
  void setDataBase(vy_DataBase *store) { dataBase_ = store; }

 private:
  int stepLimit() const { return dataBase_ ? dataBase_->getHalfCount() : 0; }

  vy_DataBase *dataBase_ = nullptr;
};
