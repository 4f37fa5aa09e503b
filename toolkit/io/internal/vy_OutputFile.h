// A file being written, for the model, data and image file writers: text
// and bytes are gathered in a buffer and handed to the C library in large
// blocks, and every hand-over and the final close are checked, so that a
// writer can tell a complete file from one cut off by a full disk.
//
// The bytes go to a temporary file beside the target, which takes the
// target's name only when every write and the close succeeded: a write
// that fails (a full disk, a value the format cannot hold, an interrupted
// program) leaves the old file as it was, and the temporary is removed.
// A target that exists and is no regular file (a device, a pipe) is
// written in place; a symbolic link keeps pointing at the file it names,
// which is replaced; a replaced file keeps its permissions.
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
  // An unfinished file is dropped: its temporary is closed and removed.
  ~vy_OutputFile();
  vy_OutputFile(const vy_OutputFile &) = delete;
  vy_OutputFile &operator=(const vy_OutputFile &) = delete;

  // mode is a C mode ("w", "wb"); false when the file cannot be created.
  bool open(const std::string &name, const char *mode);
  bool isOpen() const { return file_ != nullptr; }
  // False once anything has failed; later calls then do nothing.
  bool good() const { return good_; }
  // The stream, for a writer that writes through a library of its own
  // (the image codecs); null when not open. Bytes written there count as
  // written only if the stream reports no error at the close.
  std::FILE *stream() const { return file_; }

  bool write(const void *bytes, std::size_t count);
  bool print(const char *format, ...) __attribute__((format(printf, 2, 3)));
  // For a writer that formats in place: room(count) gives space for count
  // bytes (at most vy_largeFileBlock) after what is gathered, or null once
  // anything has failed; commit(end) then takes the bytes up to end.
  char *room(std::size_t count);
  bool commit(const char *end);
  // Flushes and closes, and gives the file its name; true when every
  // write, the close and the renaming succeeded.
  bool close();

 private:
  bool flush();
  void discard();

  std::FILE *file_ = nullptr;
  // Gathered bytes: used_ of them, handed over once a block is full.
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::string temporary_;  // empty when the target is written in place
  std::string target_;     // the path the temporary is renamed to
  bool good_ = false;
};
