// The shape of a solid edge that is not straight: a curve over the
// parameter range 0 to 1, sampled at a chosen number of divisions for
// drawing. Concrete curves give the position and the derivative.
#pragma once

#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_BaseObject.h>

#include <vector>

class vy_Curve : public vy_BaseObject {
 public:
  vy_Curve() : vy_BaseObject(VY_KIND_NONE) {}
  virtual ~vy_Curve() = default;

  virtual vy_Vector getPosition(double t) const = 0;
  virtual vy_Vector getDerivative(double t) const = 0;

  // Stores a division count above 0 (other values are ignored); a new
  // count makes the samples out of date.
  void setDivideNumber(int count);
  // -1 until a count is set.
  int getDivideNumber() const { return divideCount_; }

  // Samples the curve at t = i / count for i = 0 ... count when the
  // samples are out of date; nothing without a count.
  void updateCache();
  // count + 1 positions and derivatives once updated; empty before.
  const std::vector<vy_Vector> &getPositionCache() const { return positions_; }
  const std::vector<vy_Vector> &getDerivativeCache() const { return derivatives_; }
  bool isCacheOutOfDate() const { return cacheOutOfDate_; }
  // For concrete curves whose shape changed.
  void setCacheOutOfDate() { cacheOutOfDate_ = true; }

 private:
  int divideCount_ = -1;
  std::vector<vy_Vector> positions_;
  std::vector<vy_Vector> derivatives_;
  bool cacheOutOfDate_ = true;
};
