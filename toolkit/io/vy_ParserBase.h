// Common ground of every model-file reader: the shape being filled and the
// text and binary helpers the readers share.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class vy_ParserData;

class vy_ParserBase {
 public:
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

  // Why the last read failed; empty while it has not. File readers print
  // nothing when they refuse a file, so this is where a caller (or a test)
  // learns what was wrong with it.
  const std::string &getFailureReason() const { return failureReason_; }

 protected:
  // Records the reason and returns false, for `return fail("...");`.
  bool fail(std::string reason) {
    failureReason_ = std::move(reason);
    return false;
  }
  void clearFailure() { failureReason_.clear(); }

  std::vector<std::string> commentMarkers_;
  vy_ParserData *target_ = nullptr;

 private:
  std::vector<char> lineBuffer_;
  std::string failureReason_;
};
