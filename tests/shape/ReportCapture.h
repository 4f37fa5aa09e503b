// Collects the reports made during a test: reports are queued (stderr mode)
// and flushed into a captured stderr on take().
#pragma once

#include <toolkit/render/vy_Report.h>

#include <gtest/gtest.h>

#include <string>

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
    while (vy_FlushReport()) {}
    return testing::internal::GetCapturedStderr();
  }

  static std::string error(const std::string &cls, const std::string &op, int code,
                           const std::string &message) {
    return cls + "::" + op + " -- ErrorCode " + std::to_string(code) + "\n" + message + "\n";
  }

 private:
  static void drop() {
    const int mode = vy_GetReportMode();
    vy_SetReportMode(-1);  // a mode outside 1 to 9: flushing discards
    while (vy_FlushReport()) {}
    vy_SetReportMode(mode);
  }

  int previousMode_;
};
