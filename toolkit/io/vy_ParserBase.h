// Common ground of every model-file reader: the shape being filled and the
// text and binary helpers the readers share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class vy_ParserData;

class vy_ParserBase {
 public:
  class CharSet;
  class TokenCursor;
  class LineReader;

  // An open file that closes itself.
  struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
  };
  using FileHandle = std::unique_ptr<FILE, FileCloser>;

  vy_ParserBase() = default;
  virtual ~vy_ParserBase() = default;
  vy_ParserBase(const vy_ParserBase &) = delete;
  vy_ParserBase &operator=(const vy_ParserBase &) = delete;

  void setParserData(vy_ParserData *data) { target_ = data; }
  vy_ParserData *getParserData() const { return target_; }

  // An empty marker would cut every line at its start, so it is ignored.
  void addCommentMarker(const std::string &marker);
  const std::vector<std::string> &getCommentMarkers() const { return commentMarkers_; }

  // --- text helpers
  // Cuts the next token off the front of line. The basic separators are
  // " \t\n\r,"; a character of extra is a token of its own and also ends
  // the token before it.
  std::string popWord(std::string *line, const std::string &extra) const;
  void trimString(std::string *s) const;
  bool isIntString(const std::string &s) const;
  bool isNumString(const std::string &s) const;
  // Text that is no number gives 0; out-of-range integers saturate.
  int toInt(const std::string &s) const;
  float toFloat(const std::string &s) const;
  double toDouble(const std::string &s) const;
  void toLower(std::string *s) const;
  void replaceChars(std::string *s, const std::string &set, const std::string &with) const;
  int countChars(const std::string &s, const std::string &set) const;
  // Position of word as a whole word in text from start, or -1.
  int findWord(const std::string &text, const std::string &word, int start) const;
  // The same within a view of any length: the position, or npos. The end
  // of the view counts as a word bound, so a search can be kept to a part.
  static std::size_t findWordIn(std::string_view text, std::string_view word, std::size_t start);

  // --- whole-token numbers, for readers that refuse what is not a number
  // (isIntString and toInt accept "", "--" or "1-2" and read them as 0).
  // An optional minus sign and decimal digits, nothing else, in range.
  static bool parseInteger(std::string_view token, long long *value);
  static bool parseInteger(std::string_view token, int *value);
  // A finite decimal number made of "-0123456789.Ee" only: no plus sign,
  // no "inf" or "nan", no blanks.
  static bool parseNumber(std::string_view token, double *value);
  static bool parseNumber(std::string_view token, float *value);
  // parseNumber that also takes the plus signs other programs write: one
  // in front ("+1.5") and one in the exponent ("1e+5").
  static bool parseSignedNumber(std::string_view token, double *value);

  // --- line and word reading
  // One line of at most kMaxLineLength characters, its line break included.
  // A last line without a line break counts as missing.
  bool getLine(FILE *file, std::string *line);
  // getLine with the comment markers cut off, appended to buffer.
  bool readLine(FILE *file, std::string *buffer);
  // Next word of buffer, reading further lines as needed; the characters of
  // separators in newly read lines count as blanks.
  bool getWord(FILE *file, const std::string &separators, std::string *buffer,
               std::string *word);

  // --- binary helpers
  static void swapBytes(std::int32_t *value);
  static void swapBytes(float *value);
  static void swapBytes(double *value);
  static bool readIntData(std::int32_t *data, int count, FILE *file);
  static bool readFloatData(float *data, int count, FILE *file);
  static bool readDoubleData(double *data, int count, FILE *file);
  static bool writeIntData(const std::int32_t *data, int count, FILE *file);
  static bool writeFloatData(const float *data, int count, FILE *file);
  static bool writeDoubleData(const double *data, int count, FILE *file);

  static constexpr int kMaxLineLength = 65534;

  // --- the characters popWord cuts at
  static bool isBasicSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
  }
  // "()[]{}", the brackets that many formats group values with.
  static const CharSet &brackets();
  static const CharSet &noExtra();

 protected:
  std::vector<std::string> commentMarkers_;
  vy_ParserData *target_ = nullptr;

 private:
  std::vector<char> lineBuffer_;
};

// A set of characters kept as a table, so that a cursor tests each
// character of a line once.
class vy_ParserBase::CharSet {
 public:
  CharSet() = default;
  explicit CharSet(std::string_view chars) {
    for (char c : chars) member_[static_cast<unsigned char>(c)] = true;
  }
  bool contains(char c) const { return member_[static_cast<unsigned char>(c)]; }

 private:
  std::array<bool, 256> member_{};
};

// Cuts tokens off the front of a text the way popWord does, but moves over
// a view instead of erasing the front of a string: a line of any length
// costs one pass. Each character of extra is a token of its own and also
// ends the token before it.
class vy_ParserBase::TokenCursor {
 public:
  explicit TokenCursor(std::string_view text, const CharSet &extra = noExtra())
      : rest_(text), extra_(&extra) {}

  // The next token, or an empty view when only separators are left.
  std::string_view next() {
    std::size_t start = 0;
    while (start < rest_.size() && isBasicSeparator(rest_[start])) ++start;
    if (start == rest_.size()) {
      rest_ = std::string_view();
      return rest_;
    }
    std::size_t stop = start + 1;
    if (!extra_->contains(rest_[start])) {
      while (stop < rest_.size() && !isBasicSeparator(rest_[stop]) &&
             !extra_->contains(rest_[stop]))
        ++stop;
    }
    const std::string_view token = rest_.substr(start, stop - start);
    rest_.remove_prefix(stop);
    return token;
  }
  // True when the next token is exactly text (and then it is consumed).
  bool take(std::string_view text) { return next() == text; }
  // What is not cut yet, starting with the character that ended the last token.
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
  const CharSet *extra_;
};

// Lines of a file or of a text in memory, of any length, as views that stay
// valid until the next call. The file is read in large blocks; a line that
// does not fit the block makes the block grow, it is never cut.
class vy_ParserBase::LineReader {
 public:
  enum class Status { Reading, End, ReadError, ZeroByte };

  explicit LineReader(FILE *file, std::size_t blockSize = std::size_t(1) << 20);
  explicit LineReader(std::string_view text);

  // Next non-empty line; lines end at a line feed or a carriage return, so
  // the empty line between CR and LF is skipped. A last line without a
  // break is not handed out. False at the end of the text, on a read error
  // or on a zero byte in a file (a text file has none); status() tells.
  bool next(std::string_view *line);
  // Next line up to a line feed, empty lines included; the line feed is
  // left off and a carriage return before it stays in the line.
  bool nextUntilLineFeed(std::string_view *line);
  Status status() const { return status_; }
  // Bytes not yet handed out or skipped: what is left of the text, or of a
  // file whose size is known (0 otherwise); an upper bound for reserving.
  std::size_t remainingBytes() const;
  // Once the lines have run out at the end of the text: the last line when
  // it has no break (a format may need to see it), else empty.
  std::string_view unfinished() const {
    return status_ == Status::End ? std::string_view(begin_, end_ - begin_) : std::string_view();
  }

 private:
  bool refill();

  FILE *file_ = nullptr;
  std::vector<char> block_;
  const char *begin_ = nullptr;  // unread part of the current block or text
  const char *end_ = nullptr;
  const char *lineFeed_ = nullptr;  // next line feed at or after begin_, or end_
  long long fileLeft_ = 0;  // bytes of the file after the block
  Status status_ = Status::Reading;
};
