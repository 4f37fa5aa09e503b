#include <toolkit/io/internal/vy_ImageCodec.h>

#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/io/vy_Image.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isRegularFile(const struct stat &status) { return S_ISREG(status.st_mode); }

}  // namespace

vy_ImageInputFile::~vy_ImageInputFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool vy_ImageInputFile::open(const std::string &name) {
  struct stat status {};
  if (name.empty() || ::stat(name.c_str(), &status) != 0 || !isRegularFile(status)) return false;
  // Non-blocking, so that a pipe put in the file's place after the check
  // cannot block the open either; the descriptor check below refuses it.
  const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return false;
  if (::fstat(descriptor, &status) != 0 || !isRegularFile(status) || status.st_size < 0) {
    ::close(descriptor);
    return false;
  }
  file_ = ::fdopen(descriptor, "rb");
  if (file_ == nullptr) {
    ::close(descriptor);
    return false;
  }
  size_ = static_cast<std::uint64_t>(status.st_size);
  return true;
}

bool vy_ImageInputFile::read(unsigned char *out, std::size_t count) {
  return std::fread(out, 1, count, file_) == count;
}

bool vy_ImageInputFile::readRest(std::vector<unsigned char> &bytes, std::size_t kept) {
  if (size_ > std::numeric_limits<std::size_t>::max()) return false;
  const std::size_t expected = static_cast<std::size_t>(size_);
  if (expected < kept) return false;
  try {
    bytes.resize(expected);
  } catch (const std::bad_alloc &) {
    return false;
  }
  // The file may have changed size since it was opened: take what is there
  // up to the size seen at the open.
  const std::size_t got = std::fread(bytes.data() + kept, 1, expected - kept, file_);
  bytes.resize(kept + got);
  return std::ferror(file_) == 0;
}

// Through a temporary beside the file: a failed write leaves the old file.
vy_ImageStatus vy_WriteFile(const std::string &name,
                            const std::function<vy_ImageStatus(std::FILE *)> &writeTo) {
  // The writers hand over a row or a library block at a time; the stream
  // gathers them into large blocks (vy_largeFileBlock). The buffer outlives
  // the stream, which the file closes first.
  std::vector<char> buffer(vy_largeFileBlock);
  vy_OutputFile file;
  if (!file.open(name, "wb")) return VY_IMAGE_CANNOT_OPEN;
  std::setvbuf(file.stream(), buffer.data(), _IOFBF, buffer.size());
  vy_ImageStatus status = writeTo(file.stream());
  if (status == VY_IMAGE_OK && !file.close()) status = VY_IMAGE_BAD_DATA;
  return status;
}

bool vy_ImageSidesAcceptable(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= vy_Image::maxSide && height <= vy_Image::maxSide;
}

bool vy_ImageBufferWithinReach(std::uint64_t width, std::uint64_t height, std::uint64_t streamSize,
                               std::uint64_t bufferBytesPerStreamByte) {
  constexpr std::uint64_t allowance = std::uint64_t{64} << 20;
  if (!vy_ImageSidesAcceptable(static_cast<long long>(std::min<std::uint64_t>(width, 1u << 31)),
                               static_cast<long long>(std::min<std::uint64_t>(height, 1u << 31))))
    return false;
  const std::uint64_t bufferBytes = static_cast<std::uint64_t>(vy_Image::bufferSide(static_cast<int>(width))) *
                                    static_cast<std::uint64_t>(vy_Image::bufferSide(static_cast<int>(height))) *
                                    vy_Image::bytesPerPixel;
  if (bufferBytes <= allowance) return true;
  return bufferBytes / bufferBytesPerStreamByte <= streamSize;
}
