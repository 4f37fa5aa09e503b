// Decimal text for the numbers of the model file writers: the shortest
// plain decimal (no exponent, at least one digit after the point) that
// reads back as the same value, so that a written file keeps every bit of
// its positions.
#pragma once

#include <string>

// Appends value to out. With singlePrecision the value is a float widened
// to double, and the shortest text that gives back the float is used.
// False (nothing appended) for NaN and infinities, which the formats
// cannot hold.
bool vy_AppendNumber(std::string *out, double value, bool singlePrecision = false);
