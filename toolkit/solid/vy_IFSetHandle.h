// Builds the topology of a half-edge solid from positions and faces (the
// face lists of readers and of indexed face sets). Faces either share the
// edge between them, so that a closed mesh becomes one connected surface
// and the free sides of an open one become loopless boundary cycles, or
// each face gets edges of its own with a loopless cycle on their far side.
//
// The elements are linked directly rather than through the Euler
// operations, so that large meshes build in one pass. A build that fails
// reports why and leaves the store empty.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/solid/vy_DataBase.h>

#include <cstdint>
#include <vector>

class vy_IFSetHandle {
 public:
  // The edges made in one build, reachable from both of their vertices.
  // Edge i (in order of making) runs from vertex number ends[2i] (where its
  // right half-edge starts) to ends[2i + 1]; it has the entries 2i (under
  // its first vertex) and 2i + 1 (under its second). firstAtVertex holds,
  // per vertex number - 1, the latest entry made under it, nextEntry the
  // entry made before it under the same vertex (-1: none).
  struct EdgeIndex {
    std::vector<vy_Edge *> edges;
    std::vector<int> ends;
    std::vector<int> firstAtVertex;
    std::vector<int> nextEntry;
  };

  explicit vy_IFSetHandle(vy_DataBase *store = nullptr) : store_(store) {}
  vy_IFSetHandle(const vy_IFSetHandle &) = delete;
  vy_IFSetHandle &operator=(const vy_IFSetHandle &) = delete;
  virtual ~vy_IFSetHandle() = default;

  // Attaches another store and forgets the edge use counts.
  void setDataBase(vy_DataBase *store);

  // The whole build: one vertex per position (face entry k names the k-th),
  // then one loop per face, in order; with shared, the boundary cycles
  // (and a check of the whole store when it held elements before). False
  // (reported, store emptied) on a face that names a missing vertex, a
  // side used by a third face or by two faces in the same direction, a
  // degenerate face, a boundary that is not one cycle at a vertex, or
  // (with shared) a complex vertex: one whose faces form more than one
  // fan, such as the common corner of two closed surfaces that touch there
  // only.
  bool makeSolidFromFaces(const std::vector<vy_Vector> &positions,
                          const std::vector<std::vector<int>> &faces, bool shared);

  // One face: a half-edge per side, linked into a cycle with a new loop.
  bool makeFaceLoop(const std::vector<int> &face, EdgeIndex &index, bool shared);
  // The face's half-edge for the side from vertex a to vertex b (numbers
  // counted from 1), appended to faceHalves; without sharing the far side
  // goes to oppositeHalves.
  bool DefineNewEH(int a, int b, EdgeIndex &index, std::vector<vy_Half *> &faceHalves,
                   std::vector<vy_Half *> &oppositeHalves, bool shared);
  // Links the boundary cycle through h (a half-edge without next): at the
  // end of each half-edge the one boundary half-edge that starts there and
  // has no previous one follows.
  bool SearchUndefLoop(vy_Half *h);

 private:
  // The index of the edge between vertex numbers a and b; -1 for none.
  static int findEdge(int a, int b, const EdgeIndex &index);
  // A new edge whose right half-edge starts at vertex number a.
  int makeEdge(int a, int b, EdgeIndex &index);
  bool reportEdgeUse(int code, const char *what, const vy_Edge *e) const;
  // Collects, per vertex, the half-edges that start there and have no
  // previous half-edge (the boundary candidates).
  void collectBoundaryStarts();
  bool linkBoundaries();
  bool linkBoundaryCycle(vy_Half *h);
  // Fans of faces at the vertices: the ends of the edges made in a build
  // (2i: the end of edge i where its right half-edge starts, 2i + 1: where
  // its left one starts), joined by the faces' corners. fanOf gives the
  // end that stands for the fan of an end.
  int fanOf(int end);
  void joinFans(int a, int b);
  // No vertex has more than one fan (reports the first that has).
  bool eachVertexOneFan(const EdgeIndex &index);
  bool fail();

  vy_DataBase *store_;
  // Faces using each edge made by this builder, by its index, and the
  // number of edges that one face uses.
  std::vector<std::uint8_t> edgeUses_;
  int loneSides_ = 0;
  // The vertices of this build, in position order.
  std::vector<vy_Vertex *> vertices_;
  // Per edge end, a link towards its fan's end (itself for that one), and
  // how many joins made fewer fans.
  std::vector<int> fanLinks_;
  int fanJoins_ = 0;
  // Boundary candidates grouped by vertex ID - 1 (offsets into starts_).
  std::vector<int> startOffsets_;
  std::vector<vy_Half *> starts_;
  std::vector<vy_Half *> faceHalves_;
  std::vector<vy_Half *> oppositeHalves_;
  // The ends of the face's sides where they start, as faceHalves_.
  std::vector<int> faceSides_;
};
