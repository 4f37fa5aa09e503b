#include <toolkit/io/vy_ParserBase.h>

#include <toolkit/io/internal/vy_FromChars.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char kWordBounds[] = " \t\n\r,[]{}";

template <typename T>
void reverseBytes(T *value) {
  if (value == nullptr) return;
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, value, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(value, bytes, sizeof(T));
}

template <typename T>
bool readValues(T *data, int count, FILE *file) {
  if (count < 0 || file == nullptr) return false;
  if (count == 0) return true;
  if (data == nullptr) return false;
  return std::fread(data, sizeof(T), static_cast<size_t>(count), file) ==
         static_cast<size_t>(count);
}

template <typename T>
bool writeValues(const T *data, int count, FILE *file) {
  if (count < 0 || file == nullptr) return false;
  if (count == 0) return true;
  if (data == nullptr) return false;
  return std::fwrite(data, sizeof(T), static_cast<size_t>(count), file) ==
         static_cast<size_t>(count);
}

bool consistsOf(const std::string &s, const char *allowed) {
  return s.find_first_not_of(allowed) == std::string::npos;
}

bool isWordBound(std::string_view text, size_t pos) {
  return std::strchr(kWordBounds, text[pos]) != nullptr && text[pos] != '\0';
}

bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E';
}

bool isSignedNumberChar(char c) { return isNumberChar(c) || c == '+'; }

template <typename Real>
bool parseReal(std::string_view token, Real *value, bool (*allowed)(char) = isNumberChar) {
  if (token.empty() || value == nullptr) return false;
  for (char c : token)
    if (!allowed(c)) return false;
  const char *end = token.data() + token.size();
  const auto result = vy_FromChars(token.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

}  // namespace

void vy_ParserBase::addCommentMarker(const std::string &marker) {
  if (marker.empty()) return;
  if (std::find(commentMarkers_.begin(), commentMarkers_.end(), marker) != commentMarkers_.end())
    return;
  commentMarkers_.push_back(marker);
}

const vy_ParserBase::CharSet &vy_ParserBase::brackets() {
  static const CharSet set("()[]{}");
  return set;
}

const vy_ParserBase::CharSet &vy_ParserBase::noExtra() {
  static const CharSet set;
  return set;
}

std::string vy_ParserBase::popWord(std::string *line, const std::string &extra) const {
  if (line == nullptr) return std::string();
  const CharSet extraSet(extra);
  TokenCursor cursor(*line, extra.empty() ? noExtra() : extraSet);
  const std::string_view token = cursor.next();
  if (token.empty()) return std::string();  // only separators: line stays as it is
  std::string result(token);
  line->erase(0, line->size() - cursor.rest().size());
  return result;
}

void vy_ParserBase::trimString(std::string *s) const {
  if (s == nullptr || s->empty()) return;
  const char *blanks = " \t\n\r";
  const size_t first = s->find_first_not_of(blanks);
  if (first == std::string::npos) {
    s->clear();
    return;
  }
  const size_t last = s->find_last_not_of(blanks);
  *s = s->substr(first, last - first + 1);
}

bool vy_ParserBase::isIntString(const std::string &s) const {
  return consistsOf(s, "-0123456789 \t");
}

bool vy_ParserBase::isNumString(const std::string &s) const {
  return consistsOf(s, "-0123456789. Ee\t");
}

int vy_ParserBase::toInt(const std::string &s) const {
  const long value = std::strtol(s.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

float vy_ParserBase::toFloat(const std::string &s) const {
  return std::strtof(s.c_str(), nullptr);
}

double vy_ParserBase::toDouble(const std::string &s) const {
  return std::strtod(s.c_str(), nullptr);
}

bool vy_ParserBase::parseInteger(std::string_view token, long long *value) {
  if (token.empty() || value == nullptr) return false;
  const char *end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}

bool vy_ParserBase::parseInteger(std::string_view token, int *value) {
  long long wide = 0;
  if (value == nullptr || !parseInteger(token, &wide) || wide < INT_MIN || wide > INT_MAX)
    return false;
  *value = static_cast<int>(wide);
  return true;
}

bool vy_ParserBase::parseNumber(std::string_view token, double *value) {
  return parseReal(token, value);
}

bool vy_ParserBase::parseNumber(std::string_view token, float *value) {
  return parseReal(token, value);
}

bool vy_ParserBase::parseSignedNumber(std::string_view token, double *value) {
  // The conversion itself refuses a sign that follows.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  return parseReal(token, value, isSignedNumberChar);
}

void vy_ParserBase::toLower(std::string *s) const {
  if (s == nullptr) return;
  for (char &c : *s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

void vy_ParserBase::replaceChars(std::string *s, const std::string &set,
                                 const std::string &with) const {
  if (s == nullptr || set.empty()) return;
  std::string result;
  result.reserve(s->size());
  for (char c : *s) {
    if (set.find(c) != std::string::npos)
      result += with;
    else
      result += c;
  }
  s->swap(result);
}

int vy_ParserBase::countChars(const std::string &s, const std::string &set) const {
  return static_cast<int>(std::count_if(s.begin(), s.end(), [&set](char c) {
    return set.find(c) != std::string::npos;
  }));
}

int vy_ParserBase::findWord(const std::string &text, const std::string &word, int start) const {
  const size_t pos = findWordIn(text, word, static_cast<size_t>(std::max(start, 0)));
  return pos == std::string_view::npos || pos > INT_MAX ? -1 : static_cast<int>(pos);
}

size_t vy_ParserBase::findWordIn(std::string_view text, std::string_view word, size_t start) {
  if (word.empty()) return std::string_view::npos;
  size_t pos = text.find(word, start);
  while (pos != std::string_view::npos) {
    const size_t behind = pos + word.size();
    const bool frontOk = pos == 0 || isWordBound(text, pos - 1);
    const bool backOk = behind == text.size() || isWordBound(text, behind);
    if (frontOk && backOk) return pos;
    pos = text.find(word, pos + 1);
  }
  return std::string_view::npos;
}

bool vy_ParserBase::getLine(FILE *file, std::string *line) {
  if (file == nullptr || line == nullptr) return false;
  lineBuffer_.resize(kMaxLineLength + 1);
  if (std::fgets(lineBuffer_.data(), kMaxLineLength + 1, file) == nullptr) return false;
  const size_t length = std::strlen(lineBuffer_.data());
  const bool hasBreak = length > 0 && lineBuffer_[length - 1] == '\n';
  if (!hasBreak && std::feof(file)) return false;
  line->assign(lineBuffer_.data(), length);
  return true;
}

bool vy_ParserBase::readLine(FILE *file, std::string *buffer) {
  if (buffer == nullptr) return false;
  std::string line;
  if (!getLine(file, &line)) return false;
  for (const std::string &marker : commentMarkers_) {
    const size_t pos = line.find(marker);
    if (pos != std::string::npos) line.erase(pos);
  }
  buffer->append(line);
  return true;
}

bool vy_ParserBase::getWord(FILE *file, const std::string &separators, std::string *buffer,
                            std::string *word) {
  if (buffer == nullptr || word == nullptr) return false;
  *word = popWord(buffer, std::string());
  trimString(word);
  while (word->empty()) {
    // What is left holds separators only; dropping it keeps each round
    // from rescanning the blanks of all earlier lines.
    buffer->clear();
    if (!readLine(file, buffer)) return false;
    if (!separators.empty()) replaceChars(buffer, separators, " ");
    *word = popWord(buffer, std::string());
  }
  return true;
}

void vy_ParserBase::swapBytes(std::int32_t *value) { reverseBytes(value); }
void vy_ParserBase::swapBytes(float *value) { reverseBytes(value); }
void vy_ParserBase::swapBytes(double *value) { reverseBytes(value); }

bool vy_ParserBase::readIntData(std::int32_t *data, int count, FILE *file) {
  return readValues(data, count, file);
}
bool vy_ParserBase::readFloatData(float *data, int count, FILE *file) {
  return readValues(data, count, file);
}
bool vy_ParserBase::readDoubleData(double *data, int count, FILE *file) {
  return readValues(data, count, file);
}
bool vy_ParserBase::writeIntData(const std::int32_t *data, int count, FILE *file) {
  return writeValues(data, count, file);
}
bool vy_ParserBase::writeFloatData(const float *data, int count, FILE *file) {
  return writeValues(data, count, file);
}
bool vy_ParserBase::writeDoubleData(const double *data, int count, FILE *file) {
  return writeValues(data, count, file);
}

// ------------------------------------------------------------ line reader

vy_ParserBase::LineReader::LineReader(FILE *file, std::size_t blockSize)
    : file_(file) {
  constexpr std::size_t kSmallestBlock = 16;
  bool sizeKnown = false;
  if (file_ == nullptr) {
    status_ = Status::ReadError;
  } else {
    // The size left after the current position, when the file can tell it.
    const long here = std::ftell(file_);
    if (here >= 0 && std::fseek(file_, 0, SEEK_END) == 0) {
      const long size = std::ftell(file_);
      if (size >= here) {
        fileLeft_ = size - here;
        sizeKnown = true;
      }
      if (std::fseek(file_, here, SEEK_SET) != 0) status_ = Status::ReadError;
    }
  }
  // A small file needs no block larger than itself (and one byte to tell
  // its end).
  if (sizeKnown) blockSize = std::min<std::size_t>(blockSize, static_cast<std::size_t>(fileLeft_) + 1);
  block_.resize(std::max(blockSize, kSmallestBlock));
  begin_ = end_ = block_.data();
}

vy_ParserBase::LineReader::LineReader(std::string_view text)
    : begin_(text.data()), end_(text.data() + text.size()) {}

std::size_t vy_ParserBase::LineReader::remainingBytes() const {
  return static_cast<std::size_t>(end_ - begin_) + static_cast<std::size_t>(fileLeft_);
}

// Keeps the unread part, moved to the front of the block (which grows when
// that part fills it), and reads more behind it.
bool vy_ParserBase::LineReader::refill() {
  if (file_ == nullptr || status_ != Status::Reading) return false;
  const std::size_t kept = static_cast<std::size_t>(end_ - begin_);
  if (kept > 0 && begin_ != block_.data()) std::memmove(block_.data(), begin_, kept);
  if (kept == block_.size()) block_.resize(block_.size() * 2);
  const std::size_t got = std::fread(block_.data() + kept, 1, block_.size() - kept, file_);
  begin_ = block_.data();
  end_ = begin_ + kept + got;
  fileLeft_ = std::max<long long>(0, fileLeft_ - static_cast<long long>(got));
  if (got == 0) {
    status_ = std::ferror(file_) ? Status::ReadError : Status::End;
    return false;
  }
  if (std::memchr(begin_ + kept, '\0', got) != nullptr) {
    status_ = Status::ZeroByte;
    return false;
  }
  return true;
}

// The hot path of every text reader: both scans are memchr's, and the line
// feed found is remembered, so that a file of carriage returns alone is not
// scanned to its end once per line.
bool vy_ParserBase::LineReader::next(std::string_view *line) {
  if (line == nullptr || status_ != Status::Reading) return false;
  for (;;) {
    while (begin_ < end_ && (*begin_ == '\n' || *begin_ == '\r')) ++begin_;  // empty lines
    if (begin_ < end_) {
      const std::size_t left = static_cast<std::size_t>(end_ - begin_);
      if (lineFeed_ == nullptr || lineFeed_ < begin_) {
        const void *found = std::memchr(begin_, '\n', left);
        lineFeed_ = found ? static_cast<const char *>(found) : end_;
      }
      const void *carriage =
          std::memchr(begin_, '\r', static_cast<std::size_t>(lineFeed_ - begin_));
      const char *stop = carriage ? static_cast<const char *>(carriage) : lineFeed_;
      if (stop < end_) {
        *line = std::string_view(begin_, static_cast<std::size_t>(stop - begin_));
        begin_ = stop + 1;
        return true;
      }
    }
    lineFeed_ = nullptr;  // the block moves or ends
    if (!refill()) {
      if (status_ == Status::Reading) status_ = Status::End;
      return false;
    }
  }
}

// A memchr scan that resumes where the last one in this block stopped, so
// that a long line growing the block is not searched again from its start.
bool vy_ParserBase::LineReader::nextUntilLineFeed(std::string_view *line) {
  if (line == nullptr || status_ != Status::Reading) return false;
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line feed
  for (;;) {
    const std::size_t left = static_cast<std::size_t>(end_ - begin_) - scanned;
    const void *found = left > 0 ? std::memchr(begin_ + scanned, '\n', left) : nullptr;
    if (found != nullptr) {
      const char *stop = static_cast<const char *>(found);
      *line = std::string_view(begin_, static_cast<std::size_t>(stop - begin_));
      begin_ = stop + 1;
      return true;
    }
    scanned = static_cast<std::size_t>(end_ - begin_);
    if (!refill()) {
      if (status_ == Status::Reading) status_ = Status::End;
      return false;
    }
  }
}
