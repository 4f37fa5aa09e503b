/*
 * Prints angles as reports and finds a plane vector's angle from its two components, exact for
 * vectors lying near an axis.
 */
#include <toolkit/math/vy_Angle.h>

#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/render/vy_Report.h>

#include <cmath>

void vy_Angle::Print() const {
  vy_ReportError("vy_Angle", "Print", 1, vy_FormatString("Angle = (%g, %g, %g)", h, p, b));
}

void vy_Angle::Print(std::string tag) const {
  vy_ReportError("vy_Angle", "Print", 2, vy_FormatString("Angle(%s) = (%f, %f, %f)\n", tag.c_str(), h, p, b));
}

double vy_AngleFromAxis(double across, double along, double tolerance) {
  constexpr double kHalfPi = vy_Pi / 2;
  // With tolerance 1e-6, (3, 1e-9) gives exactly pi/2, and (1e-9, 1e-9) gives 0.
  if (std::fabs(along) < tolerance) {
    if (std::fabs(across) < tolerance) return 0.0;
    return across > 0.0 ? kHalfPi : -kHalfPi;
  }
  return std::atan2(across, along);
}
