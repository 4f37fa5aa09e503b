#include <toolkit/math/vy_Angle.h>

#include <toolkit/render/vy_Report.h>

void vy_Angle::Print() const {
  vy_ReportError("vy_Angle", "Print", 1, vy_FormatString("Angle = (%g, %g, %g)", h, p, b));
}

void vy_Angle::Print(std::string tag) const {
  vy_ReportError("vy_Angle", "Print", 2, vy_FormatString("Angle(%s) = (%f, %f, %f)\n", tag.c_str(), h, p, b));
}
