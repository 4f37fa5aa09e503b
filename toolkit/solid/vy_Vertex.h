// A vertex of a half-edge solid: a position and one of the half-edges that
// start at it, plus the cached vertex normal.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/solid/vy_Topology.h>

#include <cstdint>
#include <memory>

class vy_Half;
class vy_DataBase;

class vy_Vertex : public vy_Topology, public vy_TopologyMaterial {
 public:
  vy_Vertex() : vy_Topology(VY_TOPOLOGY_VERTEX) {}
  ~vy_Vertex() override;

  const vy_Vector &getPosition() const { return position_; }
  void setPosition(const vy_Vector &position) { position_ = position; }

  // One of the half-edges that start here; null for an isolated vertex.
  vy_Half *getOneHalf() const { return oneHalf_; }
  void setOneHalf(vy_Half *half) { oneHalf_ = half; }

  // Below 0: the model's point size.
  double getPointSize() const { return pointSize_; }
  void setPointSize(double size) { pointSize_ = size; }

  // --- normal averaged from the loops around the vertex, computed on demand
  // (0, 0, 1) when no loop around gives one.
  vy_Vector getNormal();
  // Stores n normalised; false (and the normal (0, 0, 1), marked failed)
  // when n has no direction.
  bool setNormal(const vy_Vector &n);

  // --- cached normal (filled by the normal computation)
  // The stored normal; null until one has been stored.
  const vy_Vector *getNormalData() const { return normal_.get(); }
  // The stored normal, created as (0, 0, 0) on first use.
  vy_Vector &normalData();
  bool isNormalValid() const { return normalValid_ != 0; }
  void setNormalValid(bool valid) { normalValid_ = valid ? 1 : 0; }
  bool isNormalFailed() const { return normalFailed_ != 0; }
  void setNormalFailed(bool failed) { normalFailed_ = failed ? 1 : 0; }
  // The geometry around the vertex changed: the normal is computed again
  // when next asked for.
  void markOutOfDate() {
    // Written only when set: most marks meet clear flags, and a clean
    // cache line need not be written back.
    if (normalValid_ | normalFailed_) normalValid_ = normalFailed_ = 0;
  }

  // Equal IDs, positions and one-half-edge IDs.
  bool isEqual(const vy_Vertex &other) const;
  // The one half-edge, when set, is in use and starts here. Reports each
  // broken link.
  bool Check() const;
  void Print() const;

 private:
  friend class vy_DataBase;
  // Fresh state for a newly issued ID.
  void reuse(int id);
  void release() { releaseTopology(); }
  // Every field but the links, which the store re-points.
  void copyFields(const vy_Vertex &other);

  vy_Vector position_;
  std::unique_ptr<vy_Vector> normal_;
  std::uint8_t normalValid_ = 0;
  std::uint8_t normalFailed_ = 0;
  vy_Half *oneHalf_ = nullptr;
  double pointSize_ = -1.0;
};
