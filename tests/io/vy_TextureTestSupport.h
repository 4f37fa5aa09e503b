// Shared by the texture and Metasequoia tests: report capture and small
// Metasequoia documents.
#pragma once

#include <gtest/gtest.h>
#include <toolkit/render/vy_Report.h>

#include <cstdio>
#include <string>

// Queues reports while alive and hands them out as printed.
class vy_TexReportCapture {
 public:
  vy_TexReportCapture() : previousMode_(vy_GetReportMode()) {
    discard();
    vy_SetReportMode(VY_REPORT_STDERR_QUEUED);
  }
  ~vy_TexReportCapture() {
    discard();
    vy_SetReportMode(previousMode_);
  }
  vy_TexReportCapture(const vy_TexReportCapture &) = delete;
  vy_TexReportCapture &operator=(const vy_TexReportCapture &) = delete;

  std::string take() {
    testing::internal::CaptureStderr();
    while (vy_FlushReport()) {
    }
    return testing::internal::GetCapturedStderr();
  }

  static std::string error(const std::string &cls, const std::string &op, int code,
                           const std::string &message) {
    return cls + "::" + op + " -- ErrorCode " + std::to_string(code) + "\n" + message + "\n";
  }

 private:
  static void discard() {
    const int mode = vy_GetReportMode();
    vy_SetReportMode(-1);
    while (vy_FlushReport()) {
    }
    vy_SetReportMode(mode);
  }

  int previousMode_;
};

// A Metasequoia document with one material chunk and the object "obj".
inline std::string vy_MQODocument(
    const std::string &vertexLines, int vertexCount, const std::string &faceLines,
    const std::string &materialLines =
        "\t\"a\" col(1 1 1 1) dif(0.8)\n\t\"b\" col(1 0 0 1) dif(1)\n") {
  return "Metasequoia Document\nFormat Text Ver 1.0\n\n"
         "Material 2 {\n" +
         materialLines +
         "}\n"
         "Object \"obj\" {\n"
         "\tvisible 15\n"
         "\tvertex " +
         std::to_string(vertexCount) + " {\n" + vertexLines +
         "\t}\n"
         "\tface 1 {\n" +
         faceLines +
         "\t}\n"
         "}\n"
         "Eof\n";
}

// Four corners of the unit square in the XY plane.
inline const char *vy_MQOSquareVertices() { return "\t\t0 0 0\n\t\t1 0 0\n\t\t1 1 0\n\t\t0 1 0\n"; }

// Writes text to a file under the test temporary folder; returns its path.
inline std::string vy_WriteTempFile(const std::string &name, const std::string &text) {
  const std::string path = testing::TempDir() + name;
  FILE *file = std::fopen(path.c_str(), "wb");
  if (file) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
  }
  return path;
}
