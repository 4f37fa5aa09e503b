// Helpers shared by the scene tests: capturing reports and comparing
// vectors and matrices within a tolerance.
#pragma once

#include <toolkit/math/vy_Angle.h>
#include <toolkit/math/vy_OrthoMatrix.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/render/vy_Report.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace scene_test {

constexpr double kPi = 3.141592653589793;
// kTol is the default absolute per-component tolerance for every Near overload below.
constexpr double kTol = 1e-9;

// Queues reports while alive; take() returns the text of all queued reports.
class ReportCapture {
 public:
  // The mode is switched before drop(), so reports queued before this capture existed are
  // discarded and take() sees only the ones made while it lives.
  ReportCapture() {
    vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
    drop();
  }
  ~ReportCapture() {
    // Unread reports are discarded before reporting is turned off, so nothing queued during the
    // test is flushed by later code.
    drop();
    vy_SetReportMode(VY_REPORT_NONE);
  }
  ReportCapture(const ReportCapture &) = delete;
  ReportCapture &operator=(const ReportCapture &) = delete;

  std::string take() {
    // Flushing repeats until vy_FlushReport returns false, with stderr captured by googletest, so
    // the result is every queued report in printed form.
    testing::internal::CaptureStderr();
    while (vy_FlushReport()) {
    }
    return testing::internal::GetCapturedStderr();
  }

 private:
  static void drop() {
    // The caller's mode is saved and restored, so drop() leaves the active mode unchanged.
    const int mode = vy_GetReportMode();
    vy_SetReportMode(99);  // a mode that discards on flush
    while (vy_FlushReport()) {
    }
    vy_SetReportMode(mode);
  }
};

inline std::string reportText(const std::string &cls, const std::string &op, int code,
                              const std::string &message) {
  // For example, reportText("vy_Attribute", "setAttrII", 1, "Key Value Error.") gives
  // "vy_Attribute::setAttrII -- ErrorCode 1\nKey Value Error.\n".
  return cls + "::" + op + " -- ErrorCode " + std::to_string(code) + "\n" + message + "\n";
}

inline testing::AssertionResult Near(const vy_Vector &actual, const vy_Vector &expected,
                                     double tol = kTol) {
  // Each component is compared with an absolute tolerance, and a difference of exactly tol still
  // passes.
  if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
      std::fabs(actual.z - expected.z) <= tol) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                     << ") is not near (" << expected.x << ", " << expected.y
                                     << ", " << expected.z << ")";
}

inline testing::AssertionResult Near(const vy_Angle &actual, const vy_Angle &expected,
                                     double tol = kTol) {
  // h, p and b are packed into x, y and z and compared as plain numbers, so two angles a full turn
  // apart are not near.
  return Near(vy_Vector(actual.h, actual.p, actual.b), vy_Vector(expected.h, expected.p, expected.b),
              tol);
}

inline testing::AssertionResult Near(const vy_OrthoMatrix &actual, const vy_OrthoMatrix &expected,
                                     double tol = kTol) {
  // All 16 elements are scanned row by row, and only the first element that differs by more than
  // tol is reported.
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      if (std::fabs(actual[i][j] - expected[i][j]) > tol) {
        return testing::AssertionFailure() << "element (" << i << ", " << j << ") is "
                                           << actual[i][j] << ", expected " << expected[i][j];
      }
    }
  }
  return testing::AssertionSuccess();
}

}  // namespace scene_test
