// Captures what the toolkit reports during a test, so that tests can compare
// the exact text ("Class::op -- ErrorCode n\nMessage.\n" per error).
#pragma once

#include <toolkit/render/vy_Report.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vy_test {

// Queues reports for standard error while alive; take() flushes them into a
// captured stderr. Reports left over from earlier code are dropped, so that
// they cannot leak into the text of this test, and the mode is put back.
class ReportCapture {
 public:
  ReportCapture() : previousMode_(vy_GetReportMode()) {
    drop();
    vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  }
  ~ReportCapture() {
    drop();
    vy_SetReportMode(previousMode_);
  }
  ReportCapture(const ReportCapture &) = delete;
  ReportCapture &operator=(const ReportCapture &) = delete;

  // Everything reported since the last take, as printed.
  std::string take() {
    testing::internal::CaptureStderr();
    while (vy_FlushReport()) {
    }
    return testing::internal::GetCapturedStderr();
  }

 private:
  static void drop() {
    const int mode = vy_GetReportMode();
    vy_SetReportMode(-1);  // outside the known modes a flush discards silently
    while (vy_FlushReport()) {
    }
    vy_SetReportMode(mode);
  }

  int previousMode_;
};

// The text one reported error prints.
inline std::string reportText(const std::string &cls, const std::string &op, int code,
                              const std::string &message) {
  return cls + "::" + op + " -- ErrorCode " + std::to_string(code) + "\n" + message + "\n";
}

// Runs fn and returns what it reported.
template <typename Fn>
std::string reportedBy(Fn fn) {
  ReportCapture capture;
  fn();
  return capture.take();
}

// Runs fn with messages printed to standard output at once; returns the text.
template <typename Fn>
std::string printedBy(Fn fn) {
  const int previousMode = vy_GetReportMode();
  vy_SetReportMode(VY_REPORT_STDOUT);
  testing::internal::CaptureStdout();
  fn();
  std::fflush(stdout);
  std::string text = testing::internal::GetCapturedStdout();
  vy_SetReportMode(previousMode);
  return text;
}

}  // namespace vy_test
