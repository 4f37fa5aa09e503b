// A half-edge: one side of an edge, running from its vertex to the vertex
// of its next half-edge, linked into the cycle of a loop or a free chain.
#pragma once

#include <toolkit/solid/vy_Topology.h>

class vy_Vertex;
class vy_Edge;
class vy_Loop;
class vy_DataBase;

class vy_Half : public vy_Topology {
 public:
  vy_Half() : vy_Topology(VY_TOPOLOGY_HALF) {}
  ~vy_Half() override = default;

  vy_Vertex *getVertex() const { return vertex_; }
  void setVertex(vy_Vertex *vertex) { vertex_ = vertex; }
  vy_Half *getNext() const { return next_; }
  void setNext(vy_Half *next) { next_ = next; }
  vy_Half *getPrev() const { return prev_; }
  void setPrev(vy_Half *prev) { prev_ = prev; }
  vy_Edge *getEdge() const { return edge_; }
  void setEdge(vy_Edge *edge) { edge_ = edge; }
  // Null for a half-edge of a free chain.
  vy_Loop *getLoop() const { return loop_; }
  void setLoop(vy_Loop *loop) { loop_ = loop; }

  // Equal IDs and equal IDs of vertex, next, previous, edge and loop (a
  // missing link equals only a missing link).
  bool isEqual(const vy_Half &other) const;
  // next's previous and previous's next are this half-edge, and no link
  // (next, previous, vertex, edge, loop) leads to a released element. A
  // store without released elements says so with anyReleased false, which
  // spares reading every linked element.
  bool Check(bool anyReleased = true) const;
  void Print() const;

 private:
  friend class vy_DataBase;
  void reuse(int id);
  void release() { releaseTopology(); }
  void clearLinks() { vertex_ = nullptr, next_ = prev_ = nullptr, edge_ = nullptr, loop_ = nullptr; }

  vy_Vertex *vertex_ = nullptr;
  vy_Half *next_ = nullptr;
  vy_Half *prev_ = nullptr;
  vy_Edge *edge_ = nullptr;
  vy_Loop *loop_ = nullptr;
};
