// Internal to the text readers: decimal text to a double or float,
// correctly rounded. fast_float where the build found it (VY_HAVE_FAST_FLOAT,
// set by CMake), else std::from_chars; both give the same values and stop
// at the same character.
#pragma once

#include <charconv>
#include <system_error>

#ifdef VY_HAVE_FAST_FLOAT
#include <fast_float/fast_float.h>
#endif

template <typename Real>
std::from_chars_result vy_FromChars(const char *first, const char *last, Real &value) {
#ifdef VY_HAVE_FAST_FLOAT
  const auto result = fast_float::from_chars(first, last, value);
  return {result.ptr, result.ec};
#else
  return std::from_chars(first, last, value);
#endif
}
