/*
 * Keeps a division count and resamples the positions and derivatives only after a new count or a
 * shape change has marked them out of date.
 */
#include <toolkit/solid/vy_Curve.h>

void vy_Curve::setDivideNumber(int count) {
  if (count <= 0 || count == divideCount_) return;
  divideCount_ = count;
  cacheOutOfDate_ = true;
}

void vy_Curve::updateCache() {
  if (divideCount_ <= 0 || !cacheOutOfDate_) return;
  positions_.clear();
  derivatives_.clear();
  positions_.reserve(divideCount_ + 1);
  derivatives_.reserve(divideCount_ + 1);
  for (int i = 0; i <= divideCount_; ++i) {
    const double t = static_cast<double>(i) / divideCount_;
    positions_.push_back(getPosition(t));
    derivatives_.push_back(getDerivative(t));
  }
  cacheOutOfDate_ = false;
}
