#include <toolkit/shape/vy_D3DXAnimation.h>

vy_Vector vy_D3DXAnimation::getPosition(int /*vertex*/, const vy_Vector &rest) const {
  return rest + currentOffset();
}

// Linear interpolation between the keys around the current time, held
// constant before the first and after the last key.
vy_Vector vy_D3DXAnimation::currentOffset() const {
  if (motion_ == nullptr || motion_->keys.empty() || time_ < 0.0) return vy_Vector();
  const std::vector<vy_D3DXMotionKey> &keys = motion_->keys;
  if (time_ <= keys.front().time) return keys.front().offset;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (time_ <= keys[i].time) {
      const double span = keys[i].time - keys[i - 1].time;
      const double t = span > 0.0 ? (time_ - keys[i - 1].time) / span : 1.0;
      return keys[i - 1].offset + (keys[i].offset - keys[i - 1].offset) * t;
    }
  }
  return keys.back().offset;
}
