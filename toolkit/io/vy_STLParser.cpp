#include <toolkit/io/vy_STLParser.h>

#include <toolkit/io/vy_HeapBase.h>
#include <toolkit/io/vy_ParserData.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
  void operator()(FILE *file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kBinaryPrefixBytes = 84;  // header and triangle count
constexpr std::size_t kRecordBytes = 50;        // normal, three corners, attribute
constexpr std::size_t kBlockBytes = 1 << 20;
// How much of the file start recognition looks at.
constexpr std::size_t kPeekBytes = 4096;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// The token separators of the text helpers.
bool isSeparator(char c) { return isBlank(c) || c == ','; }

bool isAllBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), isBlank);
}

char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view text, std::string_view lower) {
  if (text.size() != lower.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (lowerCase(text[i]) != lower[i]) return false;
  return true;
}

// The leading word (a run of letters after blanks); rest is what follows it.
std::string_view firstWord(std::string_view line, std::string_view *rest) {
  std::size_t begin = 0;
  while (begin < line.size() && isBlank(line[begin])) ++begin;
  std::size_t end = begin;
  while (end < line.size() && ((line[end] >= 'a' && line[end] <= 'z') ||
                               (line[end] >= 'A' && line[end] <= 'Z')))
    ++end;
  *rest = line.substr(end);
  return line.substr(begin, end - begin);
}

bool isNumberText(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-' ||
           isSeparator(c);
  });
}

enum class CoordinateError { None, Missing, NotANumber, NotFinite };

// Cuts the next token off text and reads it as a finite double.
CoordinateError takeCoordinate(std::string_view *text, double *value) {
  std::size_t begin = 0;
  while (begin < text->size() && isSeparator((*text)[begin])) ++begin;
  std::size_t end = begin;
  while (end < text->size() && !isSeparator((*text)[end])) ++end;
  std::string_view token = text->substr(begin, end - begin);
  text->remove_prefix(end);
  if (token.empty()) return CoordinateError::Missing;
  if (token.front() == '+') token.remove_prefix(1);
  const char *last = token.data() + token.size();
  const auto result = std::from_chars(token.data(), last, *value);
  if (result.ptr != last || token.empty()) return CoordinateError::NotANumber;
  if (result.ec != std::errc() || !std::isfinite(*value)) return CoordinateError::NotFinite;
  return CoordinateError::None;
}

CoordinateError takePoint(std::string_view *text, vy_Vector *p) {
  for (double *c : {&p->x, &p->y, &p->z}) {
    const CoordinateError error = takeCoordinate(text, c);
    if (error != CoordinateError::None) return error;
  }
  return CoordinateError::None;
}

std::uint32_t littleEndian32(const unsigned char *bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

float littleEndianFloat(const unsigned char *bytes) {
  const std::uint32_t bits = littleEndian32(bytes);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Size of an open file, or -1 when it cannot be told.
long long fileSize(FILE *file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return -1;
  const long size = std::ftell(file);
  if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) return -1;
  return size;
}

std::string lineLabel(std::size_t number) { return "line " + std::to_string(number) + ": "; }

}  // namespace

bool vy_STLParser::read(const std::string &file, bool merge) {
  clearFailure();
  form_ = Form::Unknown;
  notText_.clear();
  facetOpen_ = false;
  solidEnded_ = false;
  corners_.clear();
  vertices_.clear();
  faces_.clear();
  if (getParserData() == nullptr) return fail("no shape to read into");
  FileHandle handle(std::fopen(file.c_str(), "rb"));
  if (!handle) return fail("cannot open " + file);
  vy_HeapBase<vy_Vector> positions;
  positions_ = &positions;
  merge_ = merge;
  const bool ok = readOpenFile(handle.get(), merge);
  positions_ = nullptr;
  if (!ok) {
    vertices_.clear();
    faces_.clear();
    getParserData()->clearData();
  }
  return ok;
}

bool vy_STLParser::readOpenFile(FILE *file, bool merge) {
  const long long size = fileSize(file);
  if (size < 0) return fail("cannot tell the size of the file");
  if (!recognise(file, static_cast<std::uint64_t>(size))) return false;
  const bool ok = form_ == Form::Binary ? readBinary(file, static_cast<std::uint64_t>(size))
                                       : readText(file, static_cast<std::uint64_t>(size));
  return ok && build(merge);
}

// Binary when the size matches the declared count, or when the start is not
// a text STL ("solid" in the first line, then a facet or the solid's end).
// Short files that look like neither are read as text and refused there.
bool vy_STLParser::recognise(FILE *file, std::uint64_t size) {
  std::vector<char> peek(kPeekBytes);
  const std::size_t got = std::fread(peek.data(), 1, peek.size(), file);
  if (std::ferror(file) || std::fseek(file, 0, SEEK_SET) != 0) return fail("cannot read the file");
  const std::string_view start(peek.data(), got);
  if (size >= kBinaryPrefixBytes) {
    const std::uint64_t count =
        littleEndian32(reinterpret_cast<const unsigned char *>(peek.data()) + kHeaderBytes);
    if (kBinaryPrefixBytes + kRecordBytes * count == size) {
      form_ = Form::Binary;
      return true;
    }
  }
  const std::size_t lineEnd = start.find('\n');
  std::string firstLine(start.substr(0, lineEnd));
  toLower(&firstLine);
  bool looksLikeText = firstLine.find("solid") != std::string::npos;
  if (looksLikeText && lineEnd != std::string_view::npos) {
    const std::string_view afterHeader = start.substr(lineEnd + 1);
    std::string_view rest;
    const std::string_view word = firstWord(afterHeader, &rest);
    if (word.empty())
      looksLikeText = isAllBlank(afterHeader);
    else if (!rest.empty())
      looksLikeText = equalsNoCase(word, "facet") || equalsNoCase(word, "endsolid");
    // else the word runs to the end of what was looked at: taken as text.
  }
  form_ = looksLikeText || size < kBinaryPrefixBytes ? Form::Text : Form::Binary;
  if (form_ == Form::Binary)
    notText_ = firstLine.find("solid") == std::string::npos
                   ? "not a text STL (its first line does not name a solid); "
                   : "not a text STL (no facet follows its first line); ";
  return true;
}

bool vy_STLParser::readBinary(FILE *file, std::uint64_t size) {
  unsigned char prefix[kBinaryPrefixBytes];
  if (size < kBinaryPrefixBytes || std::fread(prefix, 1, sizeof prefix, file) != sizeof prefix)
    return fail("binary STL shorter than its 84-byte header");
  const std::uint32_t count = littleEndian32(prefix + kHeaderBytes);
  if (count > kMaxBinaryTriangles)
    return fail("binary STL declares " + std::to_string(count) +
                " triangles, more than can be numbered");
  const std::uint64_t expected = kBinaryPrefixBytes + kRecordBytes * std::uint64_t{count};
  if (size != expected)
    return fail(notText_ + "binary STL of " + std::to_string(size) + " bytes does not hold the " +
                std::to_string(count) + " triangles its header declares (" +
                std::to_string(expected) + " bytes)");
  // The size shows the records are there, so the lists may be sized from
  // the count.
  faces_.reserve(count);
  if (merge_)
    positions_->reserve(count / 2 + 3);
  else
    vertices_.reserve(std::size_t{count} * 3);
  constexpr std::size_t kRecordsPerBlock = 4096;
  std::vector<unsigned char> block(kRecordsPerBlock * kRecordBytes);
  for (std::uint32_t done = 0; done < count;) {
    const std::size_t records = std::min<std::size_t>(kRecordsPerBlock, count - done);
    if (std::fread(block.data(), kRecordBytes, records, file) != records)
      return fail("binary STL ends inside triangle " + std::to_string(done + 1));
    for (std::size_t r = 0; r < records; ++r, ++done) {
      const unsigned char *corner = block.data() + r * kRecordBytes + 12;  // past the normal
      facetOpen_ = true;
      for (int k = 0; k < 3; ++k, corner += 12) {
        const vy_Vector p(littleEndianFloat(corner), littleEndianFloat(corner + 4),
                          littleEndianFloat(corner + 8));
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
          return fail("binary STL triangle " + std::to_string(done + 1) +
                      " has a coordinate that is not finite");
        if (!addCorner(p)) return false;
      }
      if (!closeFacet()) return false;
    }
  }
  return true;
}

// Line by line, block by block; a line that straddles two blocks is carried
// over. The text form has no count to check the data against, so a file is
// only complete with an "endsolid" line after its last facet; a last line
// without a line break is read too, as it may be that line.
bool vy_STLParser::readText(FILE *file, std::uint64_t size) {
  std::vector<char> block(std::min<std::uint64_t>(kBlockBytes, size + 1));
  std::string carried;
  std::size_t lineNumber = 0;
  auto handleLine = [&](std::string_view line) {
    ++lineNumber;
    if (line.size() > kMaxLineLength)
      return fail(lineLabel(lineNumber) + "longer than " + std::to_string(kMaxLineLength) +
                  " characters");
    if (lineNumber == 1) {
      lowered_.assign(line);
      toLower(&lowered_);
      if (lowered_.find("solid") == std::string::npos)
        return fail("first line does not name a solid: not an STL file");
      return true;
    }
    if (parseLine(line)) return true;
    return fail(lineLabel(lineNumber) + getFailureReason());
  };
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    std::string_view rest(block.data(), got);
    for (std::size_t lineEnd = rest.find('\n'); lineEnd != std::string_view::npos;
         lineEnd = rest.find('\n')) {
      if (carried.empty()) {
        if (!handleLine(rest.substr(0, lineEnd))) return false;
      } else {
        carried.append(rest.substr(0, lineEnd));
        if (!handleLine(carried)) return false;
        carried.clear();
      }
      rest.remove_prefix(lineEnd + 1);
    }
    carried.append(rest);
    if (carried.size() > kMaxLineLength)
      return fail(lineLabel(lineNumber + 1) + "longer than " + std::to_string(kMaxLineLength) +
                  " characters");
  }
  if (std::ferror(file)) return fail("cannot read the file");
  if (!carried.empty() && !handleLine(carried)) return false;
  if (lineNumber == 0) return fail("empty file");
  if (facetOpen_) return fail("the file ends inside a facet");
  if (!solidEnded_) return fail("the file ends before its endsolid line: cut off");
  return true;
}

// The first of these tests that matches decides: a line holding "outer"
// opens a facet, one holding "endloop" closes it, one holding "vertex"
// inside a facet adds a corner; every other line is ignored (facet normals
// included: they are worked out again from the corners).
bool vy_STLParser::parseLine(std::string_view line) {
  std::string_view coordinates;
  switch (classify(line, &coordinates)) {
    case LineKind::Outer:
      if (facetOpen_) return fail("a facet opens inside another facet");
      facetOpen_ = true;
      solidEnded_ = false;
      return true;
    case LineKind::EndLoop:
      if (!facetOpen_) return fail("a facet closes that was not opened");
      return closeFacet();
    case LineKind::Vertex: {
      vy_Vector p;
      switch (takePoint(&coordinates, &p)) {
        case CoordinateError::None: return addCorner(p);
        case CoordinateError::Missing: return fail("a vertex with fewer than three coordinates");
        case CoordinateError::NotANumber: return fail("a vertex coordinate that is not a number");
        case CoordinateError::NotFinite: return fail("a vertex coordinate that is not finite");
      }
      return false;
    }
    case LineKind::EndSolid:
      solidEnded_ = true;
      return true;
    case LineKind::Other: return true;
  }
  return true;
}

// The usual lines are told by their leading word alone when the rest of the
// line cannot hold another keyword; anything else is searched in full, in
// lower case.
vy_STLParser::LineKind vy_STLParser::classify(std::string_view line,
                                              std::string_view *coordinates) {
  std::string_view rest;
  const std::string_view word = firstWord(line, &rest);
  if (equalsNoCase(word, "outer")) return LineKind::Outer;
  if (isNumberText(rest)) {
    if (equalsNoCase(word, "vertex")) {
      *coordinates = rest;
      return facetOpen_ ? LineKind::Vertex : LineKind::Other;
    }
    if (equalsNoCase(word, "endloop")) return LineKind::EndLoop;
    if (equalsNoCase(word, "endfacet")) return LineKind::Other;
  }
  if (equalsNoCase(word, "facet")) {
    std::string_view numbers;
    if (equalsNoCase(firstWord(rest, &numbers), "normal") && isNumberText(numbers))
      return LineKind::Other;
  }
  lowered_.assign(line);
  toLower(&lowered_);
  if (lowered_.find("outer") != std::string::npos) return LineKind::Outer;
  if (lowered_.find("endloop") != std::string::npos) return LineKind::EndLoop;
  const std::size_t vertex = lowered_.find("vertex");
  if (!facetOpen_ || vertex == std::string::npos)
    return equalsNoCase(word, "endsolid") ? LineKind::EndSolid : LineKind::Other;
  *coordinates = line.substr(vertex + 6);
  return LineKind::Vertex;
}

bool vy_STLParser::addCorner(const vy_Vector &p) {
  int number = 0;
  if (merge_) {
    number = positions_->search(p);
    if (number == 0) return fail("more distinct positions than can be numbered");
  } else {
    if (vertices_.size() >= static_cast<std::size_t>(INT_MAX))
      return fail("more corners than can be numbered");
    vertices_.push_back(p);
    number = static_cast<int>(vertices_.size());
  }
  corners_.push_back(number);
  if (maxCorners_ > 0 && corners_.size() > static_cast<std::size_t>(maxCorners_))
    return fail("a facet with more than " + std::to_string(maxCorners_) + " corners");
  return true;
}

bool vy_STLParser::closeFacet() {
  if (corners_.size() < 3) return fail("a facet with fewer than three corners");
  faces_.push_back(corners_);
  corners_.clear();
  facetOpen_ = false;
  return true;
}

bool vy_STLParser::build(bool merge) {
  if (merge) vertices_ = positions_->takeEntries();
  vy_ParserData *target = getParserData();
  target->clearData();
  if (!target->makeFromData(&vertices_, &faces_, nullptr, merge))
    return fail("the shape refused the facets");
  return true;
}
