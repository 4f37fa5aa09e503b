#include <toolkit/io/vy_DXFParser.h>

#include <toolkit/io/vy_ParserData.h>

#include <cstdio>

namespace {

constexpr int kEntityCode = 0;
// Corner k's x, y and z come under the codes 10 + k, 20 + k and 30 + k.
constexpr int kFirstXCode = 10;
constexpr int kAxisCodeStep = 10;
constexpr int kCornerCount = 4;
constexpr int kNoMaterial = -1;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// value equals the lower-case name in any case.
bool isNamed(std::string_view value, std::string_view name) {
  if (value.size() != name.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != name[i]) return false;
  }
  return true;
}

}  // namespace

bool vy_DXFParser::read(const std::string &file, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input;
  return openInput(file, &input) && readInput(input, merge);
}

bool vy_DXFParser::readBytes(std::string_view bytes, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input(bytes);
  return readInput(input, merge);
}

void vy_DXFParser::startRead() {
  clearReadRecord();
  inFace_ = sawFace_ = hasFourth_ = ended_ = false;
  corners_.fill(vy_Vector(0, 0, 0));
  face_.clear();
  vertices_.reset(false);
  faces_.clear();
}

bool vy_DXFParser::readInput(Input &input, bool merge) {
  vertices_.reset(merge);
  bool ok = readLines(input);
  if (ok && !sawFace_) ok = fail(Failure::NoFaces);
  ok = ok && build(merge);
  if (!ok) {
    vertices_.reset(merge);
    faces_.clear();
    getParserData()->clearData();
  }
  return ok;
}

// Pairs of lines up to the end marker (code 0, "EOF"), after which nothing
// counts; a group code whose value line is missing ends the file.
// A last line without a line break counts: a file that ends with "EOF"
// and no break is still whole.
bool vy_DXFParser::readLines(Input &input) {
  LineReader lines(input);
  // Sized from the file, the lists need not grow (and copy) along the way:
  // a corner takes well over 48 bytes, a face over 150.
  constexpr std::size_t kFewestBytesPerCorner = 48, kFewestBytesPerFace = 150;
  vertices_.reserve(lines.remainingBytes() / kFewestBytesPerCorner);
  faces_.reserve(lines.remainingBytes() / kFewestBytesPerFace,
                 lines.remainingBytes() / kFewestBytesPerCorner);
  std::size_t lineNumber = 0;
  bool haveCode = false;
  int code = 0;
  auto handleLine = [&](std::string_view line) {
    ++lineNumber;
    if (ended_) return true;
    if (!haveCode) {
      if (!parseInteger(trimmed(line), &code)) return fail(Failure::BadGroupCode, lineNumber);
      haveCode = true;
      return true;
    }
    haveCode = false;
    return handlePair(code, line, lineNumber);
  };
  std::string_view line;
  while (lines.nextUntilLineFeed(&line))
    if (!handleLine(line)) return false;
  if (!linesEnded(lines)) return false;
  return lines.unfinished().empty() || handleLine(lines.unfinished());
}

bool vy_DXFParser::handlePair(int code, std::string_view value, std::size_t valueLine) {
  if (code == kEntityCode) {
    if (inFace_ && !addFace()) return false;
    ended_ = isNamed(trimmed(value), "eof");
    inFace_ = isNamed(trimmed(value), "3dface");
    if (inFace_) {
      sawFace_ = true;
      hasFourth_ = false;
    }
    return true;
  }
  return !inFace_ || setCoordinate(code, value, valueLine);
}

bool vy_DXFParser::setCoordinate(int code, std::string_view value, std::size_t valueLine) {
  const int axis = code / kAxisCodeStep - 1;
  const int corner = code % kAxisCodeStep;
  if (code < kFirstXCode || axis > 2 || corner >= kCornerCount) return true;  // not a corner
  double coordinate = 0;
  if (!parseSignedNumber(trimmed(value), &coordinate))
    return fail(Failure::BadCoordinate, valueLine);
  vy_Vector &p = corners_[static_cast<std::size_t>(corner)];
  (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = coordinate;
  if (corner == kCornerCount - 1) hasFourth_ = true;
  return true;
}

bool vy_DXFParser::addFace() {
  const bool quad = hasFourth_ && (corners_[3] - corners_[2]).squaredLength() >= vy_Vector::kTolerance;
  face_.clear();
  for (int k = 0; k < (quad ? 4 : 3); ++k) {
    const int number = vertices_.add(corners_[static_cast<std::size_t>(k)]);
    if (number == 0) return fail(Failure::TooManyVertices);
    face_.push_back(number);
  }
  faces_.add(face_, kNoMaterial);
  return true;
}

bool vy_DXFParser::build(bool merge) {
  const std::vector<vy_Vector> vertices = vertices_.take();
  if (!faces_.build(getParserData(), vertices, false, merge)) return fail(Failure::TargetRefused);
  return true;
}
