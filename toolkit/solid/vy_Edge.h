// An edge: its two half-edges, an optional curve for drawing and a width.
#pragma once

#include <toolkit/solid/vy_Topology.h>

class vy_Half;
class vy_Curve;
class vy_DataBase;

class vy_Edge : public vy_Topology, public vy_TopologyMaterial {
 public:
  vy_Edge() : vy_Topology(VY_TOPOLOGY_EDGE) {}
  ~vy_Edge() override = default;

  vy_Half *getLeft() const { return left_; }
  void setLeft(vy_Half *half) { left_ = half; }
  vy_Half *getRight() const { return right_; }
  void setRight(vy_Half *half) { right_ = half; }

  // Not owned.
  vy_Curve *getCurve() const { return curve_; }
  void setCurve(vy_Curve *curve) { curve_ = curve; }

  // Below 0: the model's line width.
  double getLineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }

  // Equal IDs and equal IDs of the left and right half-edges.
  bool isEqual(const vy_Edge &other) const;
  // Both half-edges are in use and have this edge as their edge.
  bool Check() const;
  void Print() const;

 private:
  friend class vy_DataBase;
  void reuse(int id);
  void release() { releaseTopology(); }
  void copyFields(const vy_Edge &other);

  vy_Half *left_ = nullptr;
  vy_Half *right_ = nullptr;
  vy_Curve *curve_ = nullptr;
  double lineWidth_ = -1.0;
};
