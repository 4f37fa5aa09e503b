#include <toolkit/io/vy_STLParser.h>

#include <toolkit/io/vy_HeapBase.h>
#include <toolkit/io/vy_ParserData.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kBinaryPrefixBytes = 84;  // header and triangle count
constexpr std::size_t kRecordBytes = 50;        // normal, three corners, attribute
// How much of the file start recognition looks at.
constexpr std::size_t kPeekBytes = 4096;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
           vy_ParserBase::isBasicSeparator(c);
  });
}

enum class CoordinateError { None, Missing, NotANumber, NotFinite };

// The next token of the cursor as a finite double. A leading plus sign is
// accepted: other writers put one there.
CoordinateError takeCoordinate(vy_ParserBase::TokenCursor *cursor, double *value) {
  std::string_view token = cursor->next();
  if (token.empty()) return CoordinateError::Missing;
  if (token.front() == '+') token.remove_prefix(1);
  const char *last = token.data() + token.size();
  const auto result = std::from_chars(token.data(), last, *value);
  if (token.empty() || result.ptr != last) return CoordinateError::NotANumber;
  if (result.ec != std::errc() || !std::isfinite(*value)) return CoordinateError::NotFinite;
  return CoordinateError::None;
}

CoordinateError takePoint(std::string_view text, vy_Vector *p) {
  vy_ParserBase::TokenCursor cursor(text);
  for (double *c : {&p->x, &p->y, &p->z}) {
    const CoordinateError error = takeCoordinate(&cursor, c);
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

// Printable text, blanks and line breaks (bytes from 0x80 on count as text:
// names may be UTF-8); the floats and counts of a binary file give control
// bytes.
bool looksLikeText(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u >= 0x20 || c == '\t' || c == '\r' || c == '\n';
  });
}

}  // namespace

const char *vy_STLParser::failureName(Failure failure) {
  switch (failure) {
    case Failure::None: return "None";
    case Failure::NoTarget: return "NoTarget";
    case Failure::CannotOpen: return "CannotOpen";
    case Failure::ReadError: return "ReadError";
    case Failure::NotText: return "NotText";
    case Failure::BadHeader: return "BadHeader";
    case Failure::FacetInFacet: return "FacetInFacet";
    case Failure::EndLoopOutside: return "EndLoopOutside";
    case Failure::TooFewCorners: return "TooFewCorners";
    case Failure::TooManyCorners: return "TooManyCorners";
    case Failure::BadCoordinate: return "BadCoordinate";
    case Failure::NotFinite: return "NotFinite";
    case Failure::CutOffInFacet: return "CutOffInFacet";
    case Failure::NoEndSolid: return "NoEndSolid";
    case Failure::BinaryCountTooLarge: return "BinaryCountTooLarge";
    case Failure::BinarySizeMismatch: return "BinarySizeMismatch";
    case Failure::TooManyVertices: return "TooManyVertices";
    case Failure::TargetRefused: return "TargetRefused";
  }
  return "?";
}

bool vy_STLParser::fail(Failure failure, std::size_t place) {
  failure_ = failure;
  failurePlace_ = place;
  return false;
}

bool vy_STLParser::read(const std::string &file, bool merge) {
  failure_ = Failure::None;
  failurePlace_ = 0;
  form_ = Form::Unknown;
  facetOpen_ = false;
  solidEnded_ = false;
  corners_.clear();
  vertices_.clear();
  faces_.clear();
  faceCount_ = 0;
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  FileHandle handle(std::fopen(file.c_str(), "rb"));
  if (!handle) return fail(Failure::CannotOpen);
  vy_HeapBase<vy_Vector> positions;
  positions_ = &positions;
  merge_ = merge;
  const bool ok = readOpenFile(handle.get(), merge);
  positions_ = nullptr;
  if (!ok) {
    vertices_.clear();
    faces_.clear();
    faceCount_ = 0;
    getParserData()->clearData();
  }
  return ok;
}

bool vy_STLParser::readOpenFile(FILE *file, bool merge) {
  const long long size = fileSize(file);
  if (size < 0) return fail(Failure::ReadError);
  if (!recognise(file, static_cast<std::uint64_t>(size))) return false;
  const bool ok =
      form_ == Form::Binary ? readBinary(file, static_cast<std::uint64_t>(size))
                            : readText(file, static_cast<std::uint64_t>(size));
  return ok && build(merge);
}

// Binary when the size matches the declared count, or when the start is not
// text and the file is long enough to hold the binary header.
bool vy_STLParser::recognise(FILE *file, std::uint64_t size) {
  std::vector<char> peek(kPeekBytes);
  const std::size_t got = std::fread(peek.data(), 1, peek.size(), file);
  if (std::ferror(file) || std::fseek(file, 0, SEEK_SET) != 0) return fail(Failure::ReadError);
  bool binary = false;
  if (size >= kBinaryPrefixBytes) {
    const std::uint64_t count =
        littleEndian32(reinterpret_cast<const unsigned char *>(peek.data()) + kHeaderBytes);
    binary = kBinaryPrefixBytes + kRecordBytes * count == size ||
             !looksLikeText(std::string_view(peek.data(), got));
  }
  form_ = binary ? Form::Binary : Form::Text;
  return true;
}

bool vy_STLParser::readBinary(FILE *file, std::uint64_t size) {
  unsigned char prefix[kBinaryPrefixBytes];
  if (std::fread(prefix, 1, sizeof prefix, file) != sizeof prefix) return fail(Failure::ReadError);
  const std::uint32_t count = littleEndian32(prefix + kHeaderBytes);
  if (count > kMaxBinaryTriangles) return fail(Failure::BinaryCountTooLarge);
  if (size != kBinaryPrefixBytes + kRecordBytes * std::uint64_t{count})
    return fail(Failure::BinarySizeMismatch);
  // The size shows the records are there, so the lists may be sized from
  // the count.
  faces_.reserve(count, std::size_t{count} * 3);
  if (merge_)
    positions_->reserve(count / 2 + 3);
  else
    vertices_.reserve(std::size_t{count} * 3);
  constexpr std::size_t kRecordsPerBlock = 4096;
  std::vector<unsigned char> block(kRecordsPerBlock * kRecordBytes);
  for (std::uint32_t done = 0; done < count;) {
    const std::size_t records = std::min<std::size_t>(kRecordsPerBlock, count - done);
    if (std::fread(block.data(), kRecordBytes, records, file) != records)
      return fail(Failure::ReadError, done + 1);
    for (std::size_t r = 0; r < records; ++r, ++done) {
      const unsigned char *corner = block.data() + r * kRecordBytes + 12;  // past the normal
      for (int k = 0; k < 3; ++k, corner += 12) {
        const vy_Vector p(littleEndianFloat(corner), littleEndianFloat(corner + 4),
                          littleEndianFloat(corner + 8));
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
          return fail(Failure::NotFinite, done + 1);
        if (!addCorner(p)) return false;
      }
      if (!closeFacet()) return false;
    }
  }
  return true;
}

// Line by line, of any length. The text form has no count to check the
// data against, so a file is only complete with an "endsolid" line after
// its last facet; a last line without a line break is read too, as it may
// be that line.
bool vy_STLParser::readText(FILE *file, std::uint64_t size) {
  // A small file gets a block of its size, not the reader's default.
  constexpr std::uint64_t kLargestBlock = 1 << 20;
  // A facet takes well over 64 bytes a corner; sized from what the file
  // holds, the lists need not grow (and copy) along the way.
  constexpr std::uint64_t kFewestBytesPerCorner = 64;
  if (merge_)
    positions_->reserve(size / (2 * kFewestBytesPerCorner));
  else
    vertices_.reserve(size / kFewestBytesPerCorner);
  faces_.reserve(size / (3 * kFewestBytesPerCorner), size / kFewestBytesPerCorner);
  LineReader lines(file, static_cast<std::size_t>(std::min(size + 1, kLargestBlock)));
  std::size_t lineNumber = 0;
  auto handleLine = [&](std::string_view line) {
    ++lineNumber;
    if (lineNumber == 1) {
      lowered_.assign(line);
      toLower(&lowered_);
      return lowered_.find("solid") != std::string::npos || fail(Failure::BadHeader, 1);
    }
    if (parseLine(line)) return true;
    failurePlace_ = lineNumber;
    return false;
  };
  std::string_view line;
  while (lines.nextUntilLineFeed(&line))
    if (!handleLine(line)) return false;
  switch (lines.status()) {
    case LineReader::Status::ZeroByte: return fail(Failure::NotText);
    case LineReader::Status::ReadError: return fail(Failure::ReadError);
    default: break;
  }
  if (!lines.unfinished().empty() && !handleLine(lines.unfinished())) return false;
  if (lineNumber == 0) return fail(Failure::BadHeader);
  if (facetOpen_) return fail(Failure::CutOffInFacet);
  if (!solidEnded_) return fail(Failure::NoEndSolid);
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
      if (facetOpen_) return fail(Failure::FacetInFacet);
      facetOpen_ = true;
      solidEnded_ = false;
      return true;
    case LineKind::EndLoop:
      if (!facetOpen_) return fail(Failure::EndLoopOutside);
      return closeFacet();
    case LineKind::Vertex: {
      vy_Vector p;
      switch (takePoint(coordinates, &p)) {
        case CoordinateError::None: return addCorner(p);
        case CoordinateError::Missing:
        case CoordinateError::NotANumber: return fail(Failure::BadCoordinate);
        case CoordinateError::NotFinite: return fail(Failure::NotFinite);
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
  if (equalsNoCase(word, "vertex") && isNumberText(rest)) {
    *coordinates = rest;
    return facetOpen_ ? LineKind::Vertex : LineKind::Other;
  }
  if (isNumberText(rest)) {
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
    if (number == 0) return fail(Failure::TooManyVertices);
  } else {
    if (vertices_.size() >= static_cast<std::size_t>(INT_MAX))
      return fail(Failure::TooManyVertices);
    vertices_.push_back(p);
    number = static_cast<int>(vertices_.size());
  }
  corners_.push_back(number);
  if (maxCorners_ > 0 && corners_.size() > static_cast<std::size_t>(maxCorners_))
    return fail(Failure::TooManyCorners);
  return true;
}

bool vy_STLParser::closeFacet() {
  if (corners_.size() < 3) return fail(Failure::TooFewCorners);
  faces_.add(corners_, -1);
  corners_.clear();
  facetOpen_ = false;
  return true;
}

bool vy_STLParser::build(bool merge) {
  if (merge) vertices_ = positions_->takeEntries();
  faceCount_ = faces_.size();
  // Triangles go over in packed form; the list empties itself.
  if (!faces_.build(getParserData(), vertices_, false, merge)) return fail(Failure::TargetRefused);
  return true;
}
