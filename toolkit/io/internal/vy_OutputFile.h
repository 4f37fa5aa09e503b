// A file being written, for the model and data file writers: text and bytes
// are gathered in a buffer and handed to the C library in large blocks, and
// every hand-over and the final close are checked, so that a writer can
// tell a complete file from one cut off by a full disk.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

// The block in which writers hand a file to the system. Besides taking
// fewer calls, a file written in blocks this large is kept in large cached
// pages, which a later read copies several times as fast as the 4 KiB pages
// small writes leave.
constexpr std::size_t vy_largeFileBlock = std::size_t{1} << 18;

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
  // For a writer that formats in place: room(count) gives space for count
  // bytes (at most vy_largeFileBlock) after what is gathered, or null once
  // anything has failed; commit(end) then takes the bytes up to end.
  char *room(std::size_t count);
  bool commit(const char *end);
  // Flushes and closes; true when every write and the close succeeded.
  bool close();

 private:
  bool flush();

  std::FILE *file_ = nullptr;
  // Gathered bytes: used_ of them, handed over once a block is full.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  bool good_ = false;
};
