// Shared by the texture and Metasequoia tests: small Metasequoia documents
// and temporary files.
#pragma once

#include <support/vy_ReportCapture.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
