// Helpers shared by the geometry math tests: capturing what the message
// output prints, and component-wise comparisons with a chosen tolerance.
#pragma once

#include <toolkit/math/vy_HVector.h>
#include <toolkit/math/vy_OrthoMatrix.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/render/vy_Report.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vy_test {

constexpr double kPi = 3.14159265358979323846;
constexpr double kNear = 1e-12;

// Runs fn with messages printed to standard output at once; returns the text.
template <typename Fn>
std::string printedBy(Fn fn) {
  const int oldMode = vy_GetReportMode();
  vy_SetReportMode(VY_REPORT_STDOUT);
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  std::string text = testing::internal::GetCapturedStdout();
  vy_SetReportMode(oldMode);
  return text;
}

// Runs fn with reports queued for standard error, then flushes them all;
// returns the flushed text ("Class::op -- ErrorCode n\nMessage.\n" each).
template <typename Fn>
std::string reportedBy(Fn fn) {
  const int oldMode = vy_GetReportMode();
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  fn();
  testing::internal::CaptureStderr();
  while (vy_FlushReport()) {
  }
  std::string text = testing::internal::GetCapturedStderr();
  vy_SetReportMode(oldMode);
  return text;
}

inline std::string reportText(const std::string &cls, const std::string &op, int code, const std::string &msg) {
  return cls + "::" + op + " -- ErrorCode " + std::to_string(code) + "\n" + msg + "\n";
}

inline void expectNear(const vy_Vector &actual, const vy_Vector &expected, double tolerance = kNear) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void expectNear(const vy_HVector &actual, const vy_HVector &expected, double tolerance = kNear) {
  expectNear(static_cast<const vy_Vector &>(actual), static_cast<const vy_Vector &>(expected), tolerance);
  EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void expectNear(const vy_OrthoMatrix &actual, const vy_OrthoMatrix &expected, double tolerance = kNear) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], tolerance) << "element " << i << ", " << j;
}

inline void expectExactly(const vy_Vector &actual, const vy_Vector &expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

}  // namespace vy_test
