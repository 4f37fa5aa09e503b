#include <toolkit/io/vy_STLParser.h>

#include <toolkit/io/vy_FaceList.h>
#include <toolkit/io/vy_HeapBase.h>
#include <toolkit/io/internal/vy_LittleEndian.h>
#include <toolkit/io/vy_ParserData.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kBinaryPrefixBytes = 84;  // header and triangle count
constexpr std::size_t kRecordBytes = 50;        // normal, three corners, attribute
constexpr int kNoMaterial = -1;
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

// What a byte is to the quick line look: a separator between numbers, a
// character of a number, or anything else. One table lookup a byte.
enum CharClass : unsigned char { kOtherChar, kSeparatorChar, kNumberChar };

constexpr std::array<unsigned char, 256> makeCharClasses() {
  std::array<unsigned char, 256> classes{};
  for (unsigned char c : std::string_view(" \t\n\r,")) classes[c] = kSeparatorChar;
  for (unsigned char c : std::string_view("0123456789.eE+-")) classes[c] = kNumberChar;
  return classes;
}

constexpr std::array<unsigned char, 256> kCharClasses = makeCharClasses();

CharClass charClass(char c) {
  return static_cast<CharClass>(kCharClasses[static_cast<unsigned char>(c)]);
}

bool isSeparator(char c) { return charClass(c) == kSeparatorChar; }

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Separators and the characters of numbers only.
bool isNumberText(const char *p, const char *end) {
  for (; p < end; ++p)
    if (charClass(*p) == kOtherChar) return false;
  return true;
}

// Whether the lower-case word stands at p in any case, as a whole word the
// way firstWord cuts it (no letter follows). Letters differ from their
// capitals in bit 5 alone.
bool wordAt(const char *p, const char *end, std::string_view word) {
  if (static_cast<std::size_t>(end - p) < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if ((p[i] | 0x20) != word[i]) return false;
  return p + word.size() == end || !isLetter(p[word.size()]);
}

const char *skipBlanks(const char *p, const char *end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

// The three coordinates after "vertex", each a whole token (a leading plus
// sign allowed, as in takeCoordinate) that is a finite number, and nothing
// after them but numbers and separators. A token not in the short form
// goes whole to from_chars.
bool readCornerQuickly(const char *p, const char *end, double corner[3]) {
  for (int k = 0; k < 3; ++k) {
    while (p < end && isSeparator(*p)) ++p;
    if (p < end && *p == '+') ++p;
    const char *stop = vy_ParserBase::scanShortNumber(p, end, &corner[k]);
    if (stop == nullptr || (stop < end && !isSeparator(*stop))) {
      stop = p;
      while (stop < end && !isSeparator(*stop)) ++stop;
      const auto result = std::from_chars(p, stop, corner[k]);
      if (p == stop || result.ptr != stop || result.ec != std::errc() ||
          !std::isfinite(corner[k]))
        return false;
    }
    p = stop;
  }
  return isNumberText(p, end);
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

// Where the record of triangle (from 0) starts.
std::uint64_t recordByte(std::uint64_t triangle) { return kBinaryPrefixBytes + kRecordBytes * triangle; }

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

// Frees the lists, not only empties them: a failed read keeps nothing.
void vy_STLParser::clearLists() {
  std::vector<double>().swap(coordinates_);
  std::vector<vy_FVector>().swap(floatCoordinates_);
  std::vector<int>().swap(indices_);
  std::vector<std::size_t>().swap(facetSizes_);
  facetStart_ = 0;
  sameCorners_ = 0;
  mixedCorners_ = false;
}

bool vy_STLParser::read(const std::string &file, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input;
  return openInput(file, &input) && readInput(input, merge);
}

bool vy_STLParser::readBytes(std::string_view bytes, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input(bytes);
  return readInput(input, merge);
}

void vy_STLParser::startRead() {
  clearReadRecord();
  form_ = Form::Unknown;
  facetOpen_ = false;
  solidEnded_ = false;
  clearLists();
  faceCount_ = 0;
  vertexCount_ = 0;
}

bool vy_STLParser::readInput(Input &input, bool merge) {
  vy_HeapBase<vy_Vector> positions;
  positions_ = &positions;
  merge_ = merge;
  bool ok = recognise(input);
  if (ok) ok = form_ == Form::Binary ? readBinary(input) : readText(input);
  ok = ok && build(merge);
  positions_ = nullptr;
  clearLists();
  if (!ok) {
    faceCount_ = 0;
    vertexCount_ = 0;
    getParserData()->clearData();
  }
  return ok;
}

// Binary when the size matches the declared count, or when the start is not
// text and the file is long enough to hold the binary header.
bool vy_STLParser::recognise(Input &input) {
  const std::string_view peek = input.read(kPeekBytes);
  if (input.failed() || !input.rewind()) return fail(Failure::ReadError);
  bool binary = false;
  if (input.size() >= kBinaryPrefixBytes && peek.size() >= kBinaryPrefixBytes) {
    const std::uint64_t count =
        vy_GetLE32(reinterpret_cast<const unsigned char *>(peek.data()) + kHeaderBytes);
    binary = kBinaryPrefixBytes + kRecordBytes * count == input.size() || !looksLikeText(peek);
  }
  form_ = binary ? Form::Binary : Form::Text;
  return true;
}

bool vy_STLParser::readBinary(Input &input) {
  const std::uint64_t size = input.size();
  const std::string_view prefixBytes = input.read(kBinaryPrefixBytes);
  if (prefixBytes.size() != kBinaryPrefixBytes) return fail(Failure::ReadError);
  const auto *prefix = reinterpret_cast<const unsigned char *>(prefixBytes.data());
  const std::uint32_t count = vy_GetLE32(prefix + kHeaderBytes);
  if (count > kMaxBinaryTriangles) return failAtByte(Failure::BinaryCountTooLarge, kHeaderBytes);
  if (size != kBinaryPrefixBytes + kRecordBytes * std::uint64_t{count})
    return failAtByte(Failure::BinarySizeMismatch, kHeaderBytes);
  // The size shows the records are there, so the lists may be sized from
  // the count.
  // Without merging, and with room for triangles, every corner is a new
  // vertex: the records need no look at one corner after another.
  const bool packDirectly = !merge_ && (maxCorners_ == 0 || maxCorners_ >= 3);
  indices_.reserve(std::size_t{count} * 3);
  if (merge_)
    positions_->reserve(count / 2 + 3);
  else if (packDirectly)
    floatCoordinates_.reserve(std::size_t{count} * 3);
  else
    coordinates_.reserve(std::size_t{count} * 9);
  constexpr std::size_t kRecordsPerBlock = 4096;
  for (std::uint32_t done = 0; done < count;) {
    const std::size_t records = std::min<std::size_t>(kRecordsPerBlock, count - done);
    const std::string_view blockBytes = input.read(records * kRecordBytes);
    if (blockBytes.size() != records * kRecordBytes)
      return failAtByte(Failure::ReadError, recordByte(done));
    const auto *block = reinterpret_cast<const unsigned char *>(blockBytes.data());
    if (packDirectly) {
      if (!packTriangles(block, records, done)) return false;
      done += static_cast<std::uint32_t>(records);
      continue;
    }
    for (std::size_t r = 0; r < records; ++r, ++done) {
      const unsigned char *corner = block + r * kRecordBytes + 12;  // past the normal
      for (int k = 0; k < 3; ++k, corner += 12) {
        const double x = vy_GetLEFloat(corner), y = vy_GetLEFloat(corner + 4),
                     z = vy_GetLEFloat(corner + 8);
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
          return failAtByte(Failure::NotFinite, recordByte(done));
        if (!addCorner(x, y, z)) return false;
      }
      if (!closeFacet()) return false;
    }
  }
  return true;
}

// Appends the triangles of count records as they stand: three new vertices
// each, numbered in file order, kept as the file's floats. firstTriangle
// counts the triangles before them.
bool vy_STLParser::packTriangles(const unsigned char *records, std::size_t count,
                                 std::size_t firstTriangle) {
  // Appended, not resized and overwritten: zeroing first would cost a
  // second pass over memory the size of the file's corners.
  const std::size_t firstVertex = indices_.size();
  for (std::size_t r = 0; r < count; ++r) {
    const unsigned char *value = records + r * kRecordBytes + 12;  // past the normal
    vy_FVector corners[3];
    bool finite = true;
    for (vy_FVector &corner : corners) {
      for (float *c : {&corner.x, &corner.y, &corner.z}) {
        *c = vy_GetLEFloat(value);
        finite = finite && std::isfinite(*c);
        value += 4;
      }
    }
    if (!finite) return failAtByte(Failure::NotFinite, recordByte(firstTriangle + r));
    floatCoordinates_.insert(floatCoordinates_.end(), corners, corners + 3);
  }
  for (std::size_t v = firstVertex; v < firstVertex + 3 * count; ++v)
    indices_.push_back(static_cast<int>(v));
  if (count > 0) sameCorners_ = 3;
  faceCount_ += count;
  facetStart_ = indices_.size();
  return true;
}

// Line by line, of any length. The text form has no count to check the
// data against, so a file is only complete with an "endsolid" line after
// its last facet; a last line without a line break is read too, as it may
// be that line.
bool vy_STLParser::readText(Input &input) {
  const std::uint64_t size = input.size();
  // A small file gets a block of its size, not the reader's default.
  constexpr std::uint64_t kLargestBlock = 1 << 20;
  // A facet takes well over 64 bytes a corner; sized from what the file
  // holds, the lists need not grow (and copy) along the way.
  constexpr std::uint64_t kFewestBytesPerCorner = 64;
  const std::size_t corners = static_cast<std::size_t>(size / kFewestBytesPerCorner);
  indices_.reserve(corners);
  if (merge_)
    positions_->reserve(corners / 2);
  else
    coordinates_.reserve(3 * corners);
  LineReader lines(input, static_cast<std::size_t>(std::min(size + 1, kLargestBlock)));
  bool anyLine = false;
  auto handleLine = [&](std::string_view line, std::uint64_t lineNumber) {
    if (!anyLine) {
      anyLine = true;
      lowered_.assign(line);
      toLower(&lowered_);
      return lowered_.find("solid") != std::string::npos || fail(Failure::BadHeader, 1);
    }
    if (parseLine(line)) return true;
    failure_.kind = PlaceKind::Line;
    failure_.place = lineNumber;
    return false;
  };
  if (!forEachLine(lines, handleLine)) return false;
  if (!anyLine) return fail(Failure::BadHeader);
  if (facetOpen_) return fail(Failure::CutOffInFacet);
  if (!solidEnded_) return fail(Failure::NoEndSolid);
  return true;
}

// Most lines are one of the few a writer puts in every facet, and are told
// by a quick look at their bytes; any line that look is not sure of goes
// through the full classification, which decides as the quick look would
// have wherever both apply.
bool vy_STLParser::parseLine(std::string_view line) {
  double corner[3];
  switch (classifyQuickly(line, corner)) {
    case QuickKind::Outer: return openFacet();
    case QuickKind::EndLoop:
      if (!facetOpen_) return fail(Failure::EndLoopOutside);
      return closeFacet();
    case QuickKind::Corner: return addCorner(corner[0], corner[1], corner[2]);
    case QuickKind::Ignored: return true;
    case QuickKind::Unsure: break;
  }
  return parseLineInFull(line);
}

// "outer ...", "vertex x y z" with three finite numbers, "endloop",
// "endfacet" and "facet normal ..." with nothing but numbers after their
// words: the cases of classify that its leading word decides.
vy_STLParser::QuickKind vy_STLParser::classifyQuickly(std::string_view line,
                                                      double corner[3]) const {
  const char *end = line.data() + line.size();
  const char *p = skipBlanks(line.data(), end);
  if (p == end) return QuickKind::Unsure;
  switch (*p | 0x20) {
    case 'v':
      if (!wordAt(p, end, "vertex")) return QuickKind::Unsure;
      if (!facetOpen_) return isNumberText(p + 6, end) ? QuickKind::Ignored : QuickKind::Unsure;
      return readCornerQuickly(p + 6, end, corner) ? QuickKind::Corner : QuickKind::Unsure;
    case 'o': return wordAt(p, end, "outer") ? QuickKind::Outer : QuickKind::Unsure;
    case 'e':
      if (wordAt(p, end, "endloop"))
        return isNumberText(p + 7, end) ? QuickKind::EndLoop : QuickKind::Unsure;
      if (wordAt(p, end, "endfacet"))
        return isNumberText(p + 8, end) ? QuickKind::Ignored : QuickKind::Unsure;
      return QuickKind::Unsure;
    case 'f':
      if (!wordAt(p, end, "facet")) return QuickKind::Unsure;
      p = skipBlanks(p + 5, end);
      if (!wordAt(p, end, "normal")) return QuickKind::Unsure;
      return isNumberText(p + 6, end) ? QuickKind::Ignored : QuickKind::Unsure;
    default: return QuickKind::Unsure;
  }
}

// The first of these tests that matches decides: a line holding "outer"
// opens a facet, one holding "endloop" closes it, one holding "vertex"
// inside a facet adds a corner; every other line is ignored (facet normals
// included: they are worked out again from the corners).
bool vy_STLParser::parseLineInFull(std::string_view line) {
  std::string_view coordinates;
  switch (classify(line, &coordinates)) {
    case LineKind::Outer: return openFacet();
    case LineKind::EndLoop:
      if (!facetOpen_) return fail(Failure::EndLoopOutside);
      return closeFacet();
    case LineKind::Vertex: {
      vy_Vector p;
      switch (takePoint(coordinates, &p)) {
        case CoordinateError::None: return addCorner(p.x, p.y, p.z);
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

// Any line the quick look is not sure of is searched in full, in lower
// case, for its keywords.
vy_STLParser::LineKind vy_STLParser::classify(std::string_view line,
                                              std::string_view *coordinates) {
  lowered_.assign(line);
  toLower(&lowered_);
  if (lowered_.find("outer") != std::string::npos) return LineKind::Outer;
  if (lowered_.find("endloop") != std::string::npos) return LineKind::EndLoop;
  const std::size_t vertex = lowered_.find("vertex");
  if (facetOpen_ && vertex != std::string::npos) {
    *coordinates = line.substr(vertex + 6);
    return LineKind::Vertex;
  }
  std::string_view rest;
  return equalsNoCase(firstWord(line, &rest), "endsolid") ? LineKind::EndSolid : LineKind::Other;
}

bool vy_STLParser::openFacet() {
  if (facetOpen_) return fail(Failure::FacetInFacet);
  facetOpen_ = true;
  solidEnded_ = false;
  facetStart_ = indices_.size();
  return true;
}

bool vy_STLParser::addCorner(double x, double y, double z) {
  if (indices_.size() >= static_cast<std::size_t>(INT_MAX)) return fail(Failure::TooManyVertices);
  int index = 0;
  if (merge_) {
    const int number = positions_->search(vy_Vector(x, y, z));
    if (number == 0) return fail(Failure::TooManyVertices);
    index = number - 1;
  } else {
    index = static_cast<int>(coordinates_.size() / 3);  // below the corner count
    coordinates_.push_back(x);
    coordinates_.push_back(y);
    coordinates_.push_back(z);
  }
  indices_.push_back(index);
  if (maxCorners_ > 0 && indices_.size() - facetStart_ > static_cast<std::size_t>(maxCorners_))
    return fail(Failure::TooManyCorners);
  return true;
}

bool vy_STLParser::closeFacet() {
  const std::size_t corners = indices_.size() - facetStart_;
  if (corners < 3) return fail(Failure::TooFewCorners);
  if (faceCount_ == 0) {
    sameCorners_ = corners;
  } else if (!mixedCorners_ && corners != sameCorners_) {
    mixedCorners_ = true;
    facetSizes_.assign(faceCount_, sameCorners_);
  }
  if (mixedCorners_) facetSizes_.push_back(corners);
  ++faceCount_;
  facetStart_ = indices_.size();
  facetOpen_ = false;
  return true;
}

// Facets of one corner count go over in packed form (a face set takes the
// arrays over); others, and an empty file, as lists.
bool vy_STLParser::build(bool merge) {
  if (merge) {
    const std::vector<vy_Vector> entries = positions_->takeEntries();
    coordinates_.reserve(3 * entries.size());
    for (const vy_Vector &v : entries) coordinates_.insert(coordinates_.end(), {v.x, v.y, v.z});
  }
  vertexCount_ = coordinates_.size() / 3 + floatCoordinates_.size();
  vy_ParserData *target = getParserData();
  target->clearData();
  bool ok = false;
  if (faceCount_ == 0 || mixedCorners_) {
    ok = buildFromLists(merge);
  } else {
    vy_PackedMesh mesh;
    mesh.positions = std::move(coordinates_);
    mesh.floatPositions = std::move(floatCoordinates_);
    mesh.indices = std::move(indices_);
    mesh.corners = static_cast<int>(sameCorners_);  // at most the corner count, an int
    ok = target->makeFromPackedData(std::move(mesh), merge);
  }
  return ok || fail(Failure::TargetRefused);
}

// Facets of different corner counts, and an empty file, go over as lists;
// a face set gets the quadrilaterals of a mix cut into triangles.
bool vy_STLParser::buildFromLists(bool merge) {
  std::vector<vy_Vector> vertices;
  vertices.reserve(vertexCount_);
  for (std::size_t i = 0; i + 2 < coordinates_.size(); i += 3)
    vertices.emplace_back(coordinates_[i], coordinates_[i + 1], coordinates_[i + 2]);
  for (const vy_FVector &p : floatCoordinates_) vertices.emplace_back(p);
  vy_FaceList faces;
  faces.reserve(faceCount_, indices_.size());
  std::vector<int> face;
  std::size_t next = 0;
  for (std::size_t f = 0; f < faceCount_; ++f) {
    const std::size_t corners = mixedCorners_ ? facetSizes_[f] : sameCorners_;
    face.clear();
    for (std::size_t k = 0; k < corners; ++k) face.push_back(indices_[next++] + 1);
    faces.add(face, kNoMaterial);
  }
  return faces.build(getParserData(), vertices, false, merge);
}
