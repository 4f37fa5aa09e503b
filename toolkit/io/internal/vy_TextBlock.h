// Text for a vy_OutputFile, formatted straight into the file's own buffer
// (through its room and commit) and handed on a block at a time: the
// writers of large text files spend their time on the numbers, not on
// growing strings or copying text from buffer to buffer.
#pragma once

#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

class vy_TextBlock {
 public:
  explicit vy_TextBlock(vy_OutputFile &out) : out_(out) { takeRoom(); }
  vy_TextBlock(const vy_TextBlock &) = delete;
  vy_TextBlock &operator=(const vy_TextBlock &) = delete;

  void put(char c) {
    room(1);
    *end_++ = c;
  }
  void put(std::string_view text) {
    if (text.size() > kMostReserved) {
      flush();
      out_.write(text.data(), text.size());
      takeRoom();
      return;
    }
    room(text.size());
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  // False (nothing written) for NaN and infinities.
  bool putFloat(float value) {
    room(vy_kNumberRoom);
    char *end = vy_WriteFloat(end_, value);
    if (end == nullptr) return false;
    end_ = end;
    return true;
  }
  bool putNumber(double value, bool singlePrecision) {
    if (singlePrecision) return putFloat(static_cast<float>(value));
    room(vy_kDoubleRoom);
    char *end = vy_WriteDouble(end_, value);
    if (end == nullptr) return false;
    end_ = end;
    return true;
  }
  void putInteger(long long value) {
    room(vy_kNumberRoom);
    end_ = vy_WriteInteger(end_, value);
  }
  // Room for count bytes (count at most kMostReserved) written straight at
  // the returned place; commit then takes the text up to its end.
  char *reserve(std::size_t count) {
    room(count);
    return end_;
  }
  void commit(char *end) { end_ = end; }
  static constexpr std::size_t kMostReserved = std::size_t{1} << 16;

  // Hands the text so far to the file; false once a write to it failed.
  bool flush() {
    const bool ok = scratch_.empty() && out_.commit(end_);
    takeRoom();
    return ok;
  }
  bool good() const { return out_.good(); }

 private:
  static_assert(kMostReserved + vy_kDoubleRoom <= vy_largeFileBlock,
                "a reservation fits the room the file gives");

  // The file's buffer from where its text ends, for at least a block; a
  // file that has failed gives none, and the text then goes to scratch
  // space and is dropped.
  void takeRoom() {
    end_ = out_.room(vy_largeFileBlock);
    if (end_ == nullptr) {
      scratch_.resize(vy_largeFileBlock);
      end_ = scratch_.data();
    }
    limit_ = end_ + vy_largeFileBlock;
  }
  // Makes room for count more bytes.
  void room(std::size_t count) {
    if (end_ + count > limit_) flush();
  }

  vy_OutputFile &out_;
  char *end_ = nullptr;
  char *limit_ = nullptr;
  std::vector<char> scratch_;  // only once the file has failed
};
