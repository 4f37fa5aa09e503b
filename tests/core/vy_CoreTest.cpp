// The toolkit's core alone: this program uses math, the scene, shapes and
// the report facility, and links neither FLTK nor OpenGL (it is linked
// against the core library only, so a core source that needed either would
// not link). Without the renderer no report window is attached: the alert
// and window modes go to an attached listener, else to standard error.
#include <toolkit/math/vy_Vector.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/scene/vy_MatrixAdmin.h>
#include <toolkit/shape/vy_Sphere.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string mappedFiles() {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str();
}

// Collects what the alert and window modes hand over.
class RecordingListener : public vy_ReportListener {
 public:
  void showAlert(const std::string &text) override { alerts.push_back(text); }
  void addText(const std::string &text) override { lines.push_back(text); }

  std::vector<std::string> alerts;
  std::vector<std::string> lines;
};

class vy_CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { vy_SetReportMode(VY_REPORT_NONE); }
  void TearDown() override {
    vy_SetReportListener(nullptr);
    vy_SetReportMode(VY_REPORT_NONE);
  }
};

TEST_F(vy_CoreTest, MathAndShapesRunWithoutWindowLibraries) {
  EXPECT_TRUE((vy_Vector(1, 0, 0) ^ vy_Vector(0, 1, 0)) == vy_Vector(0, 0, 1));
  vy_Sphere sphere(4, 2.0);
  sphere.updateVertexNormals();
  EXPECT_NEAR(sphere.getVertexNormal(0).y, 1.0, 1e-6);  // the top vertex

  vy_SetReportMode(VY_REPORT_STDERR);
  vy_MatrixAdmin placement;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(placement.setScale(0.0));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Zero Scale Error."), std::string::npos);

  const std::string maps = mappedFiles();
  for (const char *library : {"libfltk", "libGL", "libX11"})
    EXPECT_EQ(maps.find(library), std::string::npos) << library << " is loaded";
}

TEST_F(vy_CoreTest, NoListenerWithoutTheRenderer) {
  EXPECT_EQ(vy_GetReportListener(), nullptr);
}

TEST_F(vy_CoreTest, AlertAndWindowModesGoToTheListener) {
  RecordingListener listener;
  vy_SetReportListener(&listener);
  EXPECT_EQ(vy_GetReportListener(), &listener);
  struct Case {
    int mode;
    bool queued;
    const std::vector<std::string> RecordingListener::*receiver;
  };
  const Case cases[] = {
      {VY_REPORT_ALERT, false, &RecordingListener::alerts},
      {VY_REPORT_ALERT_QUEUED, true, &RecordingListener::alerts},
      {VY_REPORT_WINDOW, false, &RecordingListener::lines},
      {VY_REPORT_WINDOW_QUEUED, true, &RecordingListener::lines},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    listener.alerts.clear();
    listener.lines.clear();
    vy_SetReportMode(c.mode);
    testing::internal::CaptureStderr();
    vy_ReportError("vy_Test", "route", 3, "Routed.");
    EXPECT_EQ(vy_FlushReport(), c.queued);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(listener.*c.receiver, std::vector<std::string>{"vy_Test::route -- ErrorCode 3\nRouted."});
    EXPECT_EQ(listener.alerts.size() + listener.lines.size(), 1u);
  }

  // The stream modes stay the facility's own.
  listener.lines.clear();
  listener.alerts.clear();
  vy_SetReportMode(VY_REPORT_STDERR);
  testing::internal::CaptureStderr();
  vy_ReportMessage("plain");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "plain\n");
  EXPECT_TRUE(listener.alerts.empty() && listener.lines.empty());
}

TEST_F(vy_CoreTest, AlertAndWindowModesFallBackToStandardError) {
  vy_SetReportListener(nullptr);
  for (int mode : {VY_REPORT_ALERT, VY_REPORT_WINDOW}) {
    SCOPED_TRACE(mode);
    vy_SetReportMode(mode);
    testing::internal::CaptureStderr();
    vy_ReportError("vy_Test", "fallBack", 1, "Shown.");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "vy_Test::fallBack -- ErrorCode 1\nShown.\n");
  }
}

}  // namespace
