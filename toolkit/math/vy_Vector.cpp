/*
 * Writes the vector's three components through the toolkit report, with or without a tag.
 */
#include <toolkit/math/vy_Vector.h>

#include <toolkit/render/vy_Report.h>

void vy_Vector::Print(std::string tag) const {
  vy_ReportFormatted("Vector[%s] = (%g, %g, %g)", tag.c_str(), x, y, z);
}

void vy_Vector::Print() const { vy_ReportFormatted("Vector = (%g, %g, %g)", x, y, z); }
