#include <toolkit/math/vy_HVector.h>

#include <toolkit/render/vy_Report.h>

// The tag goes in parentheses here, where vy_Vector uses brackets.
void vy_HVector::Print(std::string tag) const {
  vy_ReportFormatted("HVector(%s) = (%g, %g, %g, %g)", tag.c_str(), x, y, z, w);
}

void vy_HVector::Print() const { vy_ReportFormatted("HVector = (%g, %g, %g, %g)", x, y, z, w); }
