// A file being written, for the model and data file writers: text and bytes
// are gathered in a buffer and handed to the C library in large blocks, and
// every hand-over and the final close are checked, so that a writer can
// tell a complete file from one cut off by a full disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class vy_OutputFile {
 public:
  vy_OutputFile() = default;
  // An unfinished file is closed without its result counting.
  ~vy_OutputFile();
  vy_OutputFile(const vy_OutputFile &) = delete;
  vy_OutputFile &operator=(const vy_OutputFile &) = delete;

  // mode is a C mode ("w", "wb"); false when the file cannot be created.
  bool open(const std::string &name, const char *mode);
  bool isOpen() const { return file_ != nullptr; }
  // False once anything has failed; later calls then do nothing.
  bool good() const { return good_; }

  bool write(const void *bytes, std::size_t count);
  bool print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // Flushes and closes; true when every write and the close succeeded.
  bool close();

 private:
  bool flush();

  std::FILE *file_ = nullptr;
  std::string buffer_;
  bool good_ = false;
};
