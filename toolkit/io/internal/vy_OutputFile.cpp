#include <toolkit/io/internal/vy_OutputFile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The buffer holds a block and the longest piece formatted in place.
constexpr std::size_t kBufferBytes = 2 * vy_largeFileBlock;

// The permissions a new file gets: all that the process's mask allows.
mode_t newFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

vy_OutputFile::~vy_OutputFile() { discard(); }

// Closes an unfinished file; its temporary goes, the target stays as it was.
void vy_OutputFile::discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) std::remove(temporary_.c_str());
  temporary_.clear();
  good_ = false;
}

bool vy_OutputFile::open(const std::string &name, const char *mode) {
  discard();
  used_ = 0;
  if (!buffer_) buffer_.reset(new char[kBufferBytes]);
  target_ = name;
  struct stat existing {};
  const bool exists = ::stat(name.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    file_ = std::fopen(name.c_str(), mode);
    good_ = file_ != nullptr;
    return good_;
  }
  // Beside the file a symbolic link names, so that the link survives.
  if (exists) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(name.c_str(), nullptr), &std::free);
    if (real) target_ = real.get();
  }
  std::string pattern = target_ + ".XXXXXX";
  const int descriptor = ::mkstemp(&pattern[0]);
  if (descriptor < 0) return false;
  temporary_ = pattern;
  const mode_t permissions = exists ? (existing.st_mode & 07777) : newFilePermissions();
  file_ = ::fchmod(descriptor, permissions) == 0 ? ::fdopen(descriptor, mode) : nullptr;
  if (file_ == nullptr) {
    ::close(descriptor);
    discard();
    return false;
  }
  good_ = true;
  return true;
}

bool vy_OutputFile::write(const void *bytes, std::size_t count) {
  if (!good_) return false;
  // A block as large as the buffer goes to the file as it is, not copied
  // into the buffer first.
  if (count >= vy_largeFileBlock) {
    if (!flush()) return false;
    if (std::fwrite(bytes, 1, count, file_) != count) good_ = false;
    return good_;
  }
  // Below a block gathered, the rest of the buffer holds another block.
  std::memcpy(buffer_.get() + used_, bytes, count);
  used_ += count;
  return used_ < vy_largeFileBlock || flush();
}

char *vy_OutputFile::room(std::size_t count) {
  if (!good_ || count > vy_largeFileBlock) return nullptr;
  return buffer_.get() + used_;
}

bool vy_OutputFile::commit(const char *end) {
  if (!good_) return false;
  used_ = static_cast<std::size_t>(end - buffer_.get());
  return used_ < vy_largeFileBlock || flush();
}

bool vy_OutputFile::print(const char *format, ...) {
  if (!good_) return false;
  char line[512];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (length < 0) {
    good_ = false;
    return false;
  }
  if (static_cast<std::size_t>(length) < sizeof line) return write(line, length);
  // Longer than the line buffer: format again into a buffer of its size.
  std::string longLine(static_cast<std::size_t>(length) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(&longLine[0], longLine.size(), format, args);
  va_end(args);
  return write(longLine.data(), static_cast<std::size_t>(length));
}

bool vy_OutputFile::flush() {
  if (!good_) return false;
  if (used_ > 0 && std::fwrite(buffer_.get(), 1, used_, file_) != used_) good_ = false;
  used_ = 0;
  return good_;
}

bool vy_OutputFile::close() {
  if (file_ == nullptr) return false;
  flush();
  if (std::fflush(file_) != 0 || std::ferror(file_)) good_ = false;
  if (std::fclose(file_) != 0) good_ = false;
  file_ = nullptr;
  if (good_ && !temporary_.empty() && std::rename(temporary_.c_str(), target_.c_str()) != 0)
    good_ = false;
  if (good_) temporary_.clear();
  const bool ok = good_;
  discard();
  return ok;
}
