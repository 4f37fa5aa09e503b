// Skin animation of a face set: turns a vertex's rest position into its
// position at the current time. It carries only a rigid offset track so
// far; the DirectX reader fills richer motion data into the same slots.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <vector>

// One key of a motion: at time, every vertex is displaced by offset.
struct vy_D3DXMotionKey {
  double time = 0.0;
  vy_Vector offset;
};

// Motion data handed to an animation; keys sorted by ascending time.
struct vy_D3DXMotion {
  std::vector<vy_D3DXMotionKey> keys;
};

class vy_D3DXAnimation {
 public:
  vy_D3DXAnimation() = default;
  virtual ~vy_D3DXAnimation() = default;

  // The motion is not owned; null leaves every vertex at rest.
  void setMotion(const vy_D3DXMotion *motion) { motion_ = motion; }
  const vy_D3DXMotion *getMotion() const { return motion_; }

  // A negative time stands for the rest pose.
  void setTime(double time) { time_ = time; }
  double getTime() const { return time_; }

  // Position of vertex at the current time, given its rest position.
  vy_Vector getPosition(int vertex, const vy_Vector &rest) const;

 private:
  vy_Vector currentOffset() const;

  const vy_D3DXMotion *motion_ = nullptr;
  double time_ = -1.0;
};
