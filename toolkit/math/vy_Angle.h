// Euler orientation (head, pitch, bank) in radians: the rotation
// Ry(-h)·Rx(p)·Rz(-b). A positive head turns the neutral view direction -Z
// toward +X, a positive pitch raises it toward +Y, bank rolls about it.
#pragma once

#include <string>

class vy_Angle {
 public:
  double h = 0.0;
  double p = 0.0;
  double b = 0.0;

  vy_Angle(double ah = 0.0, double ap = 0.0, double ab = 0.0) : h(ah), p(ap), b(ab) {}

  vy_Angle &set(double ah, double ap, double ab) {
    h = ah;
    p = ap;
    b = ab;
    return *this;
  }

  // Delivered as reports of class "vy_Angle", operation "Print".
  void Print() const;
  void Print(std::string tag) const;
};

// The angle of the plane vector (across, along) from the along axis toward the
// across axis. When along vanishes (below tolerance) the result is an exact
// quarter turn, or zero for the null vector, instead of what atan2 makes of
// rounding noise.
double vy_AngleFromAxis(double across, double along, double tolerance);
