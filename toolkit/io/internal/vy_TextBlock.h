// Text for a vy_OutputFile, put together in a block of its own with the
// numbers written straight into it, and handed to the file a block at a
// time: the writers of large text files spend their time on the numbers,
// not on growing strings.
#pragma once

#include <toolkit/io/internal/vy_NumberText.h>
#include <toolkit/io/internal/vy_OutputFile.h>

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

class vy_TextBlock {
 public:
  explicit vy_TextBlock(vy_OutputFile &out) : out_(out), block_(kBlockBytes + kMostReserved) {
    end_ = block_.data();
  }
  vy_TextBlock(const vy_TextBlock &) = delete;
  vy_TextBlock &operator=(const vy_TextBlock &) = delete;

  void put(char c) {
    room(1);
    *end_++ = c;
  }
  void put(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(vy_kNumberRoom)) {
      flush();
      out_.write(text.data(), text.size());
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
    std::string text;
    if (!vy_AppendNumber(&text, value)) return false;
    put(text);
    return true;
  }
  void putInteger(long long value) {
    room(vy_kNumberRoom);
    end_ = vy_WriteInteger(end_, value);
  }
  // Room for count bytes (count at most a block) written straight at the
  // returned place; commit then takes the text up to its end.
  char *reserve(std::size_t count) {
    if (end_ + count > block_.data() + block_.size()) flush();
    return end_;
  }
  void commit(char *end) { end_ = end; }
  static constexpr std::size_t kMostReserved = std::size_t{1} << 16;

  // Hands the block to the file; false once a write to it failed.
  bool flush() {
    const bool ok = out_.write(block_.data(), static_cast<std::size_t>(end_ - block_.data()));
    end_ = block_.data();
    return ok;
  }
  bool good() const { return out_.good(); }

 private:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

  // Makes room for count more bytes (at most vy_kNumberRoom).
  void room(std::size_t count) {
    if (end_ + count > block_.data() + block_.size()) flush();
  }

  vy_OutputFile &out_;
  std::vector<char> block_;
  char *end_;
};
