// What the model file fuzz targets share. Their input is one option byte and
// a document. The readers take it from memory where they can; a target
// whose reader reads only files, or files beside the document (material
// files), writes them to files of this process first. Reports would flood the run: they are switched off.
#pragma once

#include <toolkit/render/vy_Report.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

inline void vy_FuzzQuietReports() {
  static const bool quiet = [] {
    vy_SetReportMode(VY_REPORT_NONE);
    return true;
  }();
  (void)quiet;
}

// The document's file, one per process; extension with its dot.
inline const std::string &vy_FuzzDocumentPath(const char *extension) {
  static const std::string path = "/tmp/vy_fuzz_" + std::to_string(getpid()) + extension;
  return path;
}

// Writes the bytes to the document's file; false when that fails.
inline bool vy_FuzzWriteDocument(const std::string &path, const void *bytes, std::size_t size) {
  FILE *file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}
