// Component-wise comparisons of the math types within a tolerance, as
// assertion results so that a failure names the values and the caller's line:
// EXPECT_TRUE(Near(actual, expected, 1e-6)).
#pragma once

#include <toolkit/math/vy_Angle.h>
#include <toolkit/math/vy_HVector.h>
#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/math/vy_OrthoMatrix.h>
#include <toolkit/math/vy_Quaternion.h>
#include <toolkit/math/vy_Vector.h>

#include <gtest/gtest.h>

#include <cmath>

namespace vy_test {

constexpr double kPi = vy_Pi;
// The default tolerance of every Near overload below.
constexpr double kTol = 1e-9;
// For results of a single operation, where only rounding may differ.
constexpr double kTight = 1e-12;

// Each component may differ by at most tol, inclusive, so a tol of 0 asks for exact equality; a
// NaN component fails for any tol, since the comparison is then false.
inline testing::AssertionResult Near(const vy_Vector &actual, const vy_Vector &expected, double tol = kTol) {
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                     << ") is not near (" << expected.x << ", " << expected.y << ", "
                                     << expected.z << ")";
}

// The x, y, z part goes first through the vector overload, so a failure there comes back with that
// overload's message; w is checked only when those match.
inline testing::AssertionResult Near(const vy_HVector &actual, const vy_HVector &expected,
                                     double tol = kTol) {
  testing::AssertionResult xyz =
      Near(static_cast<const vy_Vector &>(actual), static_cast<const vy_Vector &>(expected), tol);
  if (!xyz) return xyz;
  if (std::fabs(actual.w - expected.w) <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "w is " << actual.w << ", expected " << expected.w;
}

// The three angles h, p, b go through the vector comparison as x, y, z, so a failure prints them
// as one triple.
inline testing::AssertionResult Near(const vy_Angle &actual, const vy_Angle &expected, double tol = kTol) {
  return Near(vy_Vector(actual.h, actual.p, actual.b), vy_Vector(expected.h, expected.p, expected.b), tol);
}

// All 16 elements are checked row by row, and only the first element out of tolerance is named.
inline testing::AssertionResult Near(const vy_OrthoMatrix &actual, const vy_OrthoMatrix &expected,
                                     double tol = kTol) {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (std::fabs(actual[i][j] - expected[i][j]) > tol) {
        return testing::AssertionFailure()
               << "element (" << i << ", " << j << ") is " << actual[i][j] << ", expected " << expected[i][j];
      }
    }
  }
  return testing::AssertionSuccess();
}

// The scalar s is checked before the vector part v, whose failure message then comes from the
// vector overload.
inline testing::AssertionResult Near(const vy_Quaternion &actual, const vy_Quaternion &expected,
                                     double tol = kTol) {
  if (std::fabs(actual.s - expected.s) > tol) {
    return testing::AssertionFailure() << "s is " << actual.s << ", expected " << expected.s;
  }
  return Near(actual.v, expected.v, tol);
}

// Exact equality of every component, for results that must not round.
inline testing::AssertionResult Same(const vy_Vector &actual, const vy_Vector &expected) {
  // With tol 0 the inclusive test passes only on equal components.
  return Near(actual, expected, 0.0);
}

}  // namespace vy_test
