#include <toolkit/io/vy_ParserBase.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

const char kBasicSeparators[] = " \t\n\r,";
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

bool isWordBound(const std::string &text, size_t pos) {
  return std::strchr(kWordBounds, text[pos]) != nullptr && text[pos] != '\0';
}

}  // namespace

void vy_ParserBase::addCommentMarker(const std::string &marker) {
  if (marker.empty()) return;
  if (std::find(commentMarkers_.begin(), commentMarkers_.end(), marker) != commentMarkers_.end())
    return;
  commentMarkers_.push_back(marker);
}

std::string vy_ParserBase::popWord(std::string *line, const std::string &extra) const {
  if (line == nullptr) return std::string();
  const size_t first = line->find_first_not_of(kBasicSeparators);
  if (first == std::string::npos) return std::string();
  if (!extra.empty() && extra.find((*line)[first]) != std::string::npos) {
    std::string token(1, (*line)[first]);
    line->erase(0, first + 1);
    return token;
  }
  const size_t end = line->find_first_of(std::string(kBasicSeparators) + extra, first);
  std::string token = line->substr(first, end == std::string::npos ? std::string::npos : end - first);
  line->erase(0, end);  // end == npos erases everything
  return token;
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
  if (word.empty()) return -1;
  size_t pos = text.find(word, static_cast<size_t>(std::max(start, 0)));
  while (pos != std::string::npos) {
    const size_t behind = pos + word.size();
    const bool frontOk = pos == 0 || isWordBound(text, pos - 1);
    const bool backOk = behind == text.size() || isWordBound(text, behind);
    if (frontOk && backOk) return pos > INT_MAX ? -1 : static_cast<int>(pos);
    pos = text.find(word, pos + 1);
  }
  return -1;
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
