// The construction layer of the half-edge solid: larger structures built
// out of the Euler operations (point sets, polygons, vertex removal, edge
// contraction; the line-building operations are the line shape's). Every
// change goes through the Euler operations, so history, out-of-date marks
// and the drawing cache follow. An operation either completes or, when a
// step is refused, takes back what it did and leaves the solid as it was.
#pragma once

#include <toolkit/solid/vy_Operation.h>

#include <vector>

class vy_Modify : public vy_Operation {
 public:
  explicit vy_Modify(vy_DataBase *store = nullptr) : vy_Operation(store) {}
  ~vy_Modify() override = default;

  // Empties the topology and makes one isolated vertex per position.
  void makeVertexSet(int count, const vy_Vector positions[]);
  void makeVertexSet(const std::vector<vy_Vector> &positions);
  vy_Vertex *addVertex(const vy_Vector &pos) { return MakeVertex(pos); }

  // A polygon through the points in order (at least three): a closed wire
  // with a loop on the side that runs through the points in the given
  // order, which is the result; with open, only the chain of edges (the
  // result is null). init empties the topology first.
  vy_Loop *makePolygon(const std::vector<vy_Vector> *points, bool open, bool init);
  vy_Loop *makePolygon(int count, const vy_Vector positions[], bool open, bool init = false);
  vy_Loop *makePolygon(const std::vector<vy_Vector> &points, bool open);
  // Grows a polygon by a point: the first point, a segment, then with open
  // an edge from the newest vertex when it is a free end, or without open
  // the closed polygon rebuilt with the point as its last corner.
  void pushPolygonVertex(const vy_Vector &pos, bool open);

  // Removes v with its edges and the loops around it, and gives the cycle
  // that surrounded it one loop, the result. Null (nothing changed) when a
  // neighbour of v has fewer than three edges, v has no edges, or the new
  // loop would have fewer than three sides or cannot be made (reported).
  vy_Loop *dissolveVertex(vy_Vertex *v);

  // Merges the two vertices of e into one at pos: the vertex of e's right
  // half-edge stays with keepRight, else that of its left one. Refused
  // before any change: without a report unless both sides of e have loops,
  // both ends more than two edges and the faces beside e their other
  // corners apart; with "Non Manifold Error." when the result would have
  // two edges between the same vertices, and with "Illegal Loop Error."
  // when the faces round the removed vertex do not form one disk whose
  // border the faces round the kept vertex can take over.
  bool ContractEdge(vy_Edge *e, const vy_Vector &pos, bool keepRight);
  bool contractEdge(vy_Edge *e, bool keepRight);

 private:
  enum class Contraction { Possible, NotContractible, NonManifold, IllegalLoop };
  // The link condition of a contraction, checked on the solid as it is:
  // whether every step of the contraction holds and leaves a sound
  // surface. Fills fan_ with the half-edges leaving the removed vertex.
  Contraction contractionOf(const vy_Edge *e, bool keepRight);
  // The contraction's steps, once contractionOf has allowed it.
  void contract(vy_Edge *e, const vy_Vector &pos, bool keepRight);
  vy_Loop *failPolygon(int change, int code, const char *message);

  // Scratch of the contraction, kept between calls: the half-edges leaving
  // the removed vertex in the order round it (from the one of the edge)
  // and the neighbours they lead to, the edges and loops it removes, and
  // where the new edges go.
  std::vector<vy_Half *> fan_;
  std::vector<vy_Vertex *> ring_;
  std::vector<vy_Edge *> doomedEdges_;
  std::vector<vy_Loop *> doomedLoops_;
  std::vector<vy_Half *> cuts_;
};
