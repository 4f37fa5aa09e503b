/*
 * File helpers: one reads a whole regular file into a byte vector, one opens a file for writing
 * and hands it to a caller's callback with the close checked, and one checks image sides against
 * vy_Image::maxSide. Both file helpers hold the FILE in a unique_ptr with FileCloser, so each
 * early return closes it.
 */
#include <toolkit/io/vy_ImageCodec.h>

#include <toolkit/io/vy_Image.h>

#include <cstdio>
#include <memory>
#include <new>

#include <sys/stat.h>

namespace {

struct FileCloser {
  void operator()(std::FILE *file) const { std::fclose(file); }
};

}  // namespace

bool vy_ReadWholeFile(const std::string &name, std::vector<unsigned char> &bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "rb"));
  if (!file) return false;
  // Only regular files: a device such as /dev/zero would never end.
  struct stat status {};
  if (fstat(fileno(file.get()), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  bytes.clear();
  try {
    // The fstat size is only a hint; the loop still reads until a short chunk.
    bytes.reserve(static_cast<std::size_t>(status.st_size));
    unsigned char chunk[65536];
    for (;;) {
      const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
      bytes.insert(bytes.end(), chunk, chunk + got);
      // A short read means end of file or an error; ferror below tells which.
      if (got < sizeof chunk) break;
    }
  } catch (const std::bad_alloc &) {
    return false;
  }
  return std::ferror(file.get()) == 0;
}

vy_ImageStatus vy_WriteFile(const std::string &name,
                            const std::function<vy_ImageStatus(std::FILE *)> &writeTo) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(name.c_str(), "wb"));
  if (!file) return VY_IMAGE_CANNOT_OPEN;
  vy_ImageStatus status = writeTo(file.get());
  // release stops FileCloser from closing again; a failed close turns success into
  // VY_IMAGE_BAD_DATA but keeps an earlier error.
  if (std::fclose(file.release()) != 0 && status == VY_IMAGE_OK) status = VY_IMAGE_BAD_DATA;
  return status;
}

bool vy_ImageSidesAcceptable(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= vy_Image::maxSide && height <= vy_Image::maxSide;
}
