#include <toolkit/render/vy_Report.h>

#include <gtest/gtest.h>

namespace {

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    while (vy_GetReportMode() != VY_REPORT_NONE && vy_FlushReport()) {}
  }
  void TearDown() override {
    vy_SetReportMode(VY_REPORT_STDOUT_QUEUED + 1);  // any other mode: flush drops
    while (vy_FlushReport()) {}
    vy_SetReportMode(VY_REPORT_NONE);
  }
};

TEST_F(ReportTest, ModeZeroQueuesNothing) {
  vy_SetReportMode(VY_REPORT_NONE);
  vy_ReportError("vy_Test", "op", 1, "Bad.");
  EXPECT_EQ(vy_GetReportQueueSize(), 0);
  EXPECT_FALSE(vy_FlushReport());
}

TEST_F(ReportTest, QueuedStderrPrintsInOrderOnFlush) {
  vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  testing::internal::CaptureStderr();
  vy_ReportError("vy_MatrixAdmin", "setScale", 2, "Zero Scale Error.");
  vy_ReportMessage("second");
  vy_ReportFormatted("third %d", 3);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_TRUE(vy_FlushReport());
  EXPECT_FALSE(vy_FlushReport());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "vy_MatrixAdmin::setScale -- ErrorCode 2\nZero Scale Error.\nsecond\nthird 3\n");
}

}  // namespace
