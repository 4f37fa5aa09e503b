// Pieces shared by the image file readers and writers.
#pragma once

#include <toolkit/io/internal/vy_LittleEndian.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Outcome of a read or write; the public operations return true for
// VY_IMAGE_OK only.
enum vy_ImageStatus {
  VY_IMAGE_OK = 0,
  VY_IMAGE_CANNOT_OPEN = 1,
  VY_IMAGE_BAD_DATA = 2,
  VY_IMAGE_NO_MEMORY = 3
};

// Size given for a memory stream whose caller vouches that it is complete.
constexpr std::size_t vy_unknownSize = std::numeric_limits<std::size_t>::max();

// An image file opened for reading. Only regular files are opened: the
// path is checked before the open (a named pipe would block it until a
// writer came) and the open descriptor again (the path may change between
// the two). The readers check a file's signature before they read the rest.
class vy_ImageInputFile {
 public:
  vy_ImageInputFile() = default;
  ~vy_ImageInputFile();
  vy_ImageInputFile(const vy_ImageInputFile &) = delete;
  vy_ImageInputFile &operator=(const vy_ImageInputFile &) = delete;

  // False when the name is not a regular file or cannot be opened.
  bool open(const std::string &name);
  std::FILE *stream() const { return file_; }
  // The file's size when it was opened.
  std::uint64_t size() const { return size_; }
  // Reads exactly count bytes; false at the end of the file or on an error.
  bool read(unsigned char *out, std::size_t count);
  // Reads everything from the current position to the end, after the
  // first `kept` bytes of bytes, in place: no intermediate copy.
  bool readRest(std::vector<unsigned char> &bytes, std::size_t kept);

 private:
  std::FILE *file_ = nullptr;
  std::uint64_t size_ = 0;
};

// Creates the file and hands it to writeTo. The file is closed before this
// returns, and a failing close fails the write even when writeTo succeeded:
// a full disc often shows only when the last buffer is flushed.
vy_ImageStatus vy_WriteFile(const std::string &name,
                            const std::function<vy_ImageStatus(std::FILE *)> &writeTo);

// True when width x height pixels of an image side rule size can be held:
// both sides from 1 to 65536.
bool vy_ImageSidesAcceptable(long long width, long long height);

// True when a stream of streamSize bytes, each of which can become at most
// bufferBytesPerStreamByte bytes of the image's buffer, could fill the
// buffer of a width x height image; readers check it before they size the
// image, so that a damaged header cannot make them take memory the data
// could never fill. Images whose buffer is at most 64 MiB (4096 x 4096
// pixels) are always within reach.
bool vy_ImageBufferWithinReach(std::uint64_t width, std::uint64_t height, std::uint64_t streamSize,
                               std::uint64_t bufferBytesPerStreamByte);
