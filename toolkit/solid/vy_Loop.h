// A loop (face): one half-edge of its cycle, plus the cached face normal and
// triangulation the drawers use.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/solid/vy_Topology.h>

#include <cstdint>
#include <memory>
#include <vector>

class vy_Half;
class vy_Vertex;
class vy_DataBase;

class vy_Loop : public vy_Topology, public vy_TopologyMaterial {
 public:
  vy_Loop() : vy_Topology(VY_TOPOLOGY_LOOP) {}
  ~vy_Loop() override = default;

  vy_Half *getOneHalf() const { return oneHalf_; }
  void setOneHalf(vy_Half *half) { oneHalf_ = half; }

  // --- normal and triangulation, computed on demand and cached
  // The unit normal; null when the loop has none (reported once, then null
  // without a report).
  const vy_Vector *getNormal();
  // Computes the normal from the corner positions; false (reported) for a
  // loop without area.
  bool SetNormal();
  // Triangulates the loop when tessellation is on and it has a normal; a
  // loop that cannot be triangulated reports and switches tessellation off.
  void MakeTesselateData();
  // Whether the loop is drawn from its triangles (triangulating it first
  // when they are out of date).
  bool isTessellated();
  // The loop's triangles for a writer that needs triangles whatever the
  // loop's tessellation switch says: three indices per triangle into
  // tessellationVertices (the corners in cycle order from the one
  // half-edge), triangulated now when out of date. The switch keeps its
  // value. Null (reported) when the loop cannot be triangulated.
  const std::vector<int> *triangulation();

  // --- cached normal and triangulation (filled by their computation)
  const vy_Vector &normalData() const { return normal_; }
  vy_Vector &normalData() { return normal_; }
  bool isNormalValid() const { return normalValid_ != 0; }
  void setNormalValid(bool valid) { normalValid_ = valid ? 1 : 0; }
  bool isNormalFailed() const { return normalFailed_ != 0; }
  void setNormalFailed(bool failed) { normalFailed_ = failed ? 1 : 0; }
  bool isTessellationValid() const { return tessellationValid_ != 0; }
  void setTessellationValid(bool valid) { tessellationValid_ = valid ? 1 : 0; }
  bool getTessellateMode() const { return tessellationOn_ != 0; }
  void setTessellateMode(bool on) { tessellationOn_ = on ? 1 : 0; }
  // The loop's vertices in cycle order and three indices into them per
  // triangle. They are kept apart and created on first write access, so
  // that the loops of a large solid that are never triangulated stay small.
  std::vector<vy_Vertex *> &tessellationVertices() { return tessellation().vertices; }
  const std::vector<vy_Vertex *> &tessellationVertices() const;
  std::vector<int> &triangleIndices() { return tessellation().triangles; }
  const std::vector<int> &triangleIndices() const;
  // The shape around the loop changed: normal and triangles are computed
  // again when next asked for. The failed flag stays.
  void markOutOfDate() {
    normalValid_ = 0;
    tessellationValid_ = 0;
  }

  // A byte the face drawer reads and an int for the solid's own use.
  std::uint8_t getDrawFlag() const { return drawFlag_; }
  void setDrawFlag(std::uint8_t flag) { drawFlag_ = flag; }
  int getLoopValue() const { return value_; }
  void setLoopValue(int value) { value_ = value; }

  // Equal IDs and equal one-half-edge IDs.
  bool isEqual(const vy_Loop &other) const;
  // The cycle from the one half-edge belongs to this loop, is linked both
  // ways and holds no released half-edge. halfLimit bounds the walk (the store's half-edge count), so
  // that a cycle that never comes back cannot hang the check.
  bool Check(int halfLimit) const;
  void Print() const;

 private:
  friend class vy_DataBase;
  void reuse(int id);
  void release() { releaseTopology(); }
  void copyFields(const vy_Loop &other, const vy_DataBase &store);

  struct Tessellation {
    std::vector<vy_Vertex *> vertices;
    std::vector<int> triangles;
  };
  Tessellation &tessellation();

  vy_Half *oneHalf_ = nullptr;
  vy_Vector normal_;
  std::uint8_t normalValid_ = 0;
  std::uint8_t normalFailed_ = 0;
  std::uint8_t tessellationValid_ = 0;
  std::uint8_t tessellationOn_ = 1;
  std::uint8_t drawFlag_ = 0;
  std::unique_ptr<Tessellation> tessellation_;
  int value_ = -1;
};
