// A solid as a mesh source for the model file writers: its vertices in ID
// order, numbered 0, 1, 2, ... densely (released IDs take no number), and
// its loops in ID order with their vertices in cycle order.
#pragma once

#include <toolkit/io/internal/vy_MeshSource.h>

#include <vector>

class vy_DataAccess;
class vy_Loop;
class vy_Vertex;

class vy_SolidMeshSource : public vy_MeshSource {
 public:
  enum LoopSplit {
    VY_LOOPS_WHOLE,              // every loop is one face
    VY_LOOPS_QUADS_AS_TRIANGLES, // a four-vertex loop a, b, c, d gives (a, b, d), (d, b, c),
                                 // or its triangulation when b-d runs outside it
    VY_LOOPS_TESSELLATE_LARGE,   // a loop of more than four vertices gives its triangulation
    VY_LOOPS_TRIANGLES,          // triangles only: four-vertex loops split as by
                                 // VY_LOOPS_QUADS_AS_TRIANGLES, larger ones triangulated
  };

  // Reads the solid's store once; the solid must not change while the
  // source is used. A solid without store gives an empty source.
  explicit vy_SolidMeshSource(const vy_DataAccess &solid, LoopSplit split = VY_LOOPS_WHOLE);

  int getVertexCount() const override { return static_cast<int>(positions_.size()); }
  vy_Vector getVertex(int index) const override { return positions_[static_cast<std::size_t>(index)]; }
  int getFaceCount() const override { return static_cast<int>(faceStarts_.size()) - 1; }
  void getFace(int face, std::vector<int> *corners) const override;

  bool hasStore() const { return hasStore_; }

 private:
  void addFace(const std::vector<int> &corners);
  void addLoop(vy_Loop *loop, const std::vector<int> &corners, LoopSplit split);
  void addTriangulation(vy_Loop *loop);
  // Whether the diagonal from the second to the fourth corner of a
  // four-vertex loop lies inside it.
  bool quadSplitsAcrossBD(vy_Loop *loop, const std::vector<int> &corners) const;
  // The vertex's number; -1 for null or a vertex of no store's numbering.
  int numberOf(const vy_Vertex *v) const;

  bool hasStore_ = false;
  std::vector<int> numbers_;  // vertex ID -> number
  std::vector<vy_Vector> positions_;
  std::vector<int> corners_;
  std::vector<int> faceStarts_{0};
};
