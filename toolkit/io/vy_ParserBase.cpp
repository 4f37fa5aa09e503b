/*
 * Supplies the shared machinery the format readers stand on: a failure record holding a Failure
 * with its name and meaning and a place given as a line or a byte offset, a bounded tally of
 * skipped constructs, input from a file or from bytes in memory, word and number tokenizing, and a
 * line reader over blocks. A reader fails through fail, failAtByte or failWith, which all return
 * false so that a caller can return their result directly; clearReadRecord resets the record, the
 * tally and the counts. Numbers pass through parseReal, which tries an exact fast path for doubles
 * before the general conversion. The LineReader refills one block, keeping an unfinished line at
 * its front, and stops on a zero byte.
 */
#include <toolkit/io/vy_ParserBase.h>

#include <toolkit/io/internal/vy_FromChars.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// Characters that may stand beside a whole word in findWordIn; the array's terminating zero is
// kept out separately in isWordBound.
const char kWordBounds[] = " \t\n\r,[]{}";

// Reverses the bytes of a value through a byte copy, so an int32 of 0x01020304 becomes 0x04030201;
// a null pointer is ignored.
template <typename T>
void reverseBytes(T *value) {
  if (value == nullptr) return;
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, value, sizeof(T));
  std::reverse(bytes, bytes + sizeof(T));
  std::memcpy(value, bytes, sizeof(T));
}

// Reads exactly count values of T in the machine's byte order; zero values succeed even with null
// data, while a negative count or a short read fails.
template <typename T>
bool readValues(T *data, int count, FILE *file) {
  if (count < 0 || file == nullptr) return false;
  if (count == 0) return true;
  if (data == nullptr) return false;
  return std::fread(data, sizeof(T), static_cast<size_t>(count), file) ==
         static_cast<size_t>(count);
}

// Writes exactly count values, with the same rules for zero, negative and null as readValues.
template <typename T>
bool writeValues(const T *data, int count, FILE *file) {
  if (count < 0 || file == nullptr) return false;
  if (count == 0) return true;
  if (data == nullptr) return false;
  return std::fwrite(data, sizeof(T), static_cast<size_t>(count), file) ==
         static_cast<size_t>(count);
}

// True when every character of s is in allowed, so an empty s passes as well.
bool consistsOf(const std::string &s, const char *allowed) {
  return s.find_first_not_of(allowed) == std::string::npos;
}

// strchr also finds the set's terminating zero, hence the second test: a zero byte in the text
// never counts as a word bound.
bool isWordBound(std::string_view text, size_t pos) {
  return std::strchr(kWordBounds, text[pos]) != nullptr && text[pos] != '\0';
}

// No '+' here, so parseNumber refuses both a leading plus and an exponent such as "1e+5";
// parseSignedNumber widens the set.
bool isNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E';
}

bool isSignedNumberChar(char c) { return isNumberChar(c) || c == '+'; }

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The largest index of kExactPowersOfTen, and the largest decimal exponent the fast path takes.
constexpr int kLargestExactPower = 22;
// Every integer up to 2^53 converts to a double without rounding, so with an exact power of ten
// the single multiply or divide rounds once and gives the correctly rounded value.
constexpr std::uint64_t kLargestExactInteger = std::uint64_t(1) << 53;
// 10^19 - 1 is below 2^64, so a mantissa of at most 19 digits never wraps.
constexpr int kMostMantissaDigits = 19;  // always fit 64 bits

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Every character must pass allowed before any conversion, so "1.5x" fails at once; the conversion
// must then consume the whole token and give a finite value.
template <typename Real>
bool parseReal(std::string_view token, Real *value, bool (*allowed)(char) = isNumberChar) {
  if (token.empty() || value == nullptr) return false;
  for (char c : token)
    if (!allowed(c)) return false;
  const char *end = token.data() + token.size();
  // The fast path answers only when scanShortNumber consumes the whole token; a nullptr or a stop
  // short of the end falls through to vy_FromChars.
  if constexpr (std::is_same_v<Real, double>) {
    // (A float from the double would be rounded twice.)
    if (vy_ParserBase::scanShortNumber(token.data(), end, value) == end) return true;
  }
  const auto result = vy_FromChars(token.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

}  // namespace

// Names for describeFailure; a value outside the enumerators falls out of the switch to "?".
const char *vy_ParserBase::failureName(Failure failure) {
  switch (failure) {
    case Failure::None: return "None";
    case Failure::NoTarget: return "NoTarget";
    case Failure::NoText: return "NoText";
    case Failure::CannotOpen: return "CannotOpen";
    case Failure::ReadError: return "ReadError";
    case Failure::NotText: return "NotText";
    case Failure::TooLarge: return "TooLarge";
    case Failure::BadHeader: return "BadHeader";
    case Failure::BadCoordinate: return "BadCoordinate";
    case Failure::NotFinite: return "NotFinite";
    case Failure::TooFewCorners: return "TooFewCorners";
    case Failure::TooManyCorners: return "TooManyCorners";
    case Failure::TooManyVertices: return "TooManyVertices";
    case Failure::IndexOutOfRange: return "IndexOutOfRange";
    case Failure::NoFaces: return "NoFaces";
    case Failure::TargetRefused: return "TargetRefused";
    case Failure::NestingTooDeep: return "NestingTooDeep";
    case Failure::UnknownName: return "UnknownName";
    case Failure::SelfReference: return "SelfReference";
    case Failure::TooManyCopies: return "TooManyCopies";
    case Failure::BadNode: return "BadNode";
    case Failure::BadField: return "BadField";
    case Failure::FacetInFacet: return "FacetInFacet";
    case Failure::EndLoopOutside: return "EndLoopOutside";
    case Failure::CutOffInFacet: return "CutOffInFacet";
    case Failure::NoEndSolid: return "NoEndSolid";
    case Failure::BinaryCountTooLarge: return "BinaryCountTooLarge";
    case Failure::BinarySizeMismatch: return "BinarySizeMismatch";
    case Failure::UnclosedShape: return "UnclosedShape";
    case Failure::UnclosedList: return "UnclosedList";
    case Failure::BadMaterial: return "BadMaterial";
    case Failure::BadIndex: return "BadIndex";
    case Failure::BadGroupCode: return "BadGroupCode";
    case Failure::BadCount: return "BadCount";
    case Failure::ChunkInsideData: return "ChunkInsideData";
    case Failure::ChunksTooDeep: return "ChunksTooDeep";
    case Failure::BadVertexLine: return "BadVertexLine";
    case Failure::TooFewVertices: return "TooFewVertices";
    case Failure::BadCornerCount: return "BadCornerCount";
    case Failure::BadVertexGroup: return "BadVertexGroup";
    case Failure::BadMaterialGroup: return "BadMaterialGroup";
    case Failure::BadCoordinateGroup: return "BadCoordinateGroup";
    case Failure::FaceWithoutVertices: return "FaceWithoutVertices";
    case Failure::BadMaterialLine: return "BadMaterialLine";
    case Failure::DataCutOff: return "DataCutOff";
    case Failure::FaceWithoutCoords: return "FaceWithoutCoords";
    case Failure::BadTexCoord: return "BadTexCoord";
    case Failure::BadCorner: return "BadCorner";
    case Failure::ZeroIndex: return "ZeroIndex";
    case Failure::BadFormat: return "BadFormat";
    case Failure::BadHeaderLine: return "BadHeaderLine";
    case Failure::BadType: return "BadType";
    case Failure::PropertyOutsideElement: return "PropertyOutsideElement";
    case Failure::NoEndHeader: return "NoEndHeader";
    case Failure::NoPositions: return "NoPositions";
    case Failure::NoFaceIndices: return "NoFaceIndices";
    case Failure::MissingValue: return "MissingValue";
    case Failure::ExtraValue: return "ExtraValue";
    case Failure::ExtraData: return "ExtraData";
  }
  return "?";
}

// A short meaning per failure, for messages that go beyond failureName; an unknown value again
// gives "?".
const char *vy_ParserBase::failureMeaning(Failure failure) {
  switch (failure) {
    case Failure::None: return "no failure";
    case Failure::NoTarget: return "no shape to read into";
    case Failure::NoText: return "no text";
    case Failure::CannotOpen: return "the file cannot be opened";
    case Failure::ReadError: return "the file cannot be read to its end";
    case Failure::NotText: return "a zero byte: a binary file, not text";
    case Failure::TooLarge: return "the file is larger than the reader takes";
    case Failure::BadHeader: return "the start does not name the format and version read";
    case Failure::BadCoordinate: return "a coordinate that is no number, or a point short of one";
    case Failure::NotFinite: return "a coordinate that is not a finite number";
    case Failure::TooFewCorners: return "a face of fewer than three corners";
    case Failure::TooManyCorners: return "a face of more corners than the shape holds";
    case Failure::TooManyVertices: return "more vertices than can be numbered or were announced";
    case Failure::IndexOutOfRange: return "a face names a vertex the file does not have";
    case Failure::NoFaces: return "nothing in the file is faces the reader takes";
    case Failure::TargetRefused: return "the shape refused the faces";
    case Failure::NestingTooDeep: return "parts nested deeper than the reader follows";
    case Failure::UnknownName: return "a reference to a name the file does not define";
    case Failure::SelfReference: return "a part that contains itself";
    case Failure::TooManyCopies: return "shared parts placed more often than the reader allows";
    case Failure::BadNode: return "text where a node or entity must stand";
    case Failure::BadField: return "a malformed value";
    case Failure::FacetInFacet: return "a facet opened inside a facet";
    case Failure::EndLoopOutside: return "an endloop outside a facet";
    case Failure::CutOffInFacet: return "the text ends inside a facet";
    case Failure::NoEndSolid: return "the text ends before its endsolid line: cut off";
    case Failure::BinaryCountTooLarge: return "more triangles declared than can be numbered";
    case Failure::BinarySizeMismatch:
      return "the file's size disagrees with its triangle count: cut off or extended";
    case Failure::UnclosedShape: return "a node whose braces never close";
    case Failure::UnclosedList: return "a list whose bracket never closes";
    case Failure::BadMaterial: return "a material value that is no number or out of range";
    case Failure::BadIndex: return "an index that is no integer, or negative other than -1";
    case Failure::BadGroupCode: return "a group code that is no integer";
    case Failure::BadCount: return "a count that is negative, no number or too large";
    case Failure::ChunkInsideData: return "a chunk opened inside vertex or face data";
    case Failure::ChunksTooDeep: return "chunks nested too deep";
    case Failure::BadVertexLine: return "a vertex line that is not three numbers";
    case Failure::TooFewVertices: return "fewer vertices than the chunk announced";
    case Failure::BadCornerCount: return "a face whose corner count is not 3 or 4";
    case Failure::BadVertexGroup: return "a malformed V(...) group";
    case Failure::BadMaterialGroup: return "a malformed M(...) group";
    case Failure::BadCoordinateGroup: return "a malformed UV(...) group";
    case Failure::FaceWithoutVertices: return "a face without a V(...) group";
    case Failure::BadMaterialLine: return "a malformed material line";
    case Failure::DataCutOff: return "the data ends inside vertex or face records: cut off";
    case Failure::FaceWithoutCoords: return "a face without texture coordinates";
    case Failure::BadTexCoord: return "a texture coordinate a face uses that is not one to three numbers";
    case Failure::BadCorner: return "a face corner that is not v, v/vt, v//vn or v/vt/vn";
    case Failure::ZeroIndex: return "an index of 0: indices count from 1, or back from -1";
    case Failure::BadFormat: return "no valid format line: ascii, binary_little_endian or binary_big_endian 1.0";
    case Failure::BadHeaderLine: return "a malformed header line, or one of an unknown keyword";
    case Failure::BadType: return "a property type that is not one of the format's";
    case Failure::PropertyOutsideElement: return "a property before any element";
    case Failure::NoEndHeader: return "the file ends inside the header";
    case Failure::NoPositions: return "the vertex element lacks x, y or z as plain values";
    case Failure::NoFaceIndices: return "the face element has no vertex_indices list of integers";
    case Failure::MissingValue: return "a record shorter than its element";
    case Failure::ExtraValue: return "a record longer than its element";
    case Failure::ExtraData: return "more than blanks after the last record";
  }
  return "?";
}

std::string vy_ParserBase::describeFailure() const {
  std::string text = failureName(failure_.reason);
  switch (failure_.kind) {
    case PlaceKind::Line: text += " at line " + std::to_string(failure_.place); break;
    case PlaceKind::Byte: text += " at byte " + std::to_string(failure_.place); break;
    case PlaceKind::None: break;
  }
  if (!failure_.file.empty()) text += (failure_.kind == PlaceKind::None ? " in " : " of ") + failure_.file;
  if (!failure_.construct.empty()) text += ": " + failure_.construct;
  return text;
}

// Joins the tally as "3 comment, 1 face"; with withLines each entry adds its first line, "at line"
// for a single one and "from line" for more, and a first line of 0 adds nothing.
std::string vy_ParserBase::describeSkipped(bool withLines) const {
  std::string text;
  for (const Skipped &s : skipped_) {
    if (!text.empty()) text += ", ";
    text += std::to_string(s.count) + " " + s.name;
    if (withLines && s.firstLine > 0)
      text += (s.count == 1 ? " at line " : " from line ") + std::to_string(s.firstLine);
  }
  return text;
}

// Clears everything a read reports, so that nothing of an earlier read remains.
void vy_ParserBase::clearReadRecord() {
  failure_ = FailureRecord();
  skipped_.clear();
  faceCount_ = vertexCount_ = 0;
}

// A line of 0 means no place, kind None; the construct and file of an earlier failure are cleared
// so they cannot attach to this one.
bool vy_ParserBase::fail(Failure failure, std::uint64_t line) {
  failure_.reason = failure;
  failure_.kind = line > 0 ? PlaceKind::Line : PlaceKind::None;
  failure_.place = line;
  failure_.construct.clear();
  failure_.file.clear();
  return false;
}

// Goes through fail to clear the other fields, then replaces the line place with a byte offset.
bool vy_ParserBase::failAtByte(Failure failure, std::uint64_t byte) {
  fail(failure);
  failure_.kind = PlaceKind::Byte;
  failure_.place = byte;
  return false;
}

bool vy_ParserBase::failWith(Failure failure, std::uint64_t line, std::string construct) {
  fail(failure, line);
  failure_.construct = std::move(construct);
  return false;
}

// A name already listed adds count to its entry and keeps the first line noted; names are cut to
// kLongestSkippedName first, so two long names sharing that prefix merge. Once kMostSkippedNames
// entries exist, a new name is counted under "other constructs", which is pushed as one more entry
// the first time it is needed.
void vy_ParserBase::noteSkipped(std::string_view name, std::uint64_t line, std::size_t count) {
  if (name.size() > kLongestSkippedName) name = name.substr(0, kLongestSkippedName);
  auto counted = [&](std::string_view as) {
    for (Skipped &s : skipped_) {
      if (s.name == as) {
        s.count += count;
        return true;
      }
    }
    return false;
  };
  if (counted(name)) return;
  if (skipped_.size() >= kMostSkippedNames) {
    name = "other constructs";
    if (counted(name)) return;
  }
  skipped_.push_back(Skipped{std::string(name), count, line});
}

// Sets a line only when no place was recorded, so a place already given by the failing code, such
// as a byte offset, is kept.
void vy_ParserBase::placeFailureAtLine(std::uint64_t line) {
  if (failure_.kind != PlaceKind::None || line == 0) return;
  failure_.kind = PlaceKind::Line;
  failure_.place = line;
}

// "rb" keeps the bytes unchanged, so the size and byte offsets match the file; the size comes from
// seeking to the end, and the position is then set back to the start.
bool vy_ParserBase::openInput(const std::string &file, Input *input) {
  input->file_.reset(std::fopen(file.c_str(), "rb"));
  input->bytes_ = std::string_view();
  input->at_ = 0;
  if (!input->file_) return fail(Failure::CannotOpen);
  FILE *f = input->file_.get();
  if (std::fseek(f, 0, SEEK_END) != 0) return fail(Failure::ReadError);
  const long size = std::ftell(f);
  if (size < 0 || std::fseek(f, 0, SEEK_SET) != 0) return fail(Failure::ReadError);
  input->size_ = static_cast<std::uint64_t>(size);
  return true;
}

// Reserves the whole size once, then appends 1 MiB blocks until a read returns nothing; each block
// must be copied before the next read, since a file Input reuses one buffer.
bool vy_ParserBase::readWholeFile(const std::string &file, std::string *bytes) {
  Input input;
  if (!openInput(file, &input)) return false;
  bytes->clear();
  if (input.size() > bytes->max_size()) return fail(Failure::TooLarge);
  bytes->reserve(static_cast<std::size_t>(input.size()));
  constexpr std::size_t kBlock = std::size_t{1} << 20;
  for (std::string_view part = input.read(kBlock); !part.empty(); part = input.read(kBlock))
    bytes->append(part.data(), part.size());
  // An empty read also ends the loop on an error, so failed() is what tells an error from the end.
  return input.failed() ? fail(Failure::ReadError) : true;
}

// Maps how a LineReader stopped: a zero byte gives NotText and a read error ReadError; any other
// status counts as a good finish.
bool vy_ParserBase::linesEnded(const LineReader &lines) {
  switch (lines.status()) {
    case LineReader::Status::ZeroByte: return fail(Failure::NotText);
    case LineReader::Status::ReadError: return fail(Failure::ReadError);
    default: return true;
  }
}

// An empty marker is ignored, because find of an empty string matches at 0 and readLine would
// erase every line; a marker already present is not added twice.
void vy_ParserBase::addCommentMarker(const std::string &marker) {
  if (marker.empty()) return;
  if (std::find(commentMarkers_.begin(), commentMarkers_.end(), marker) != commentMarkers_.end())
    return;
  commentMarkers_.push_back(marker);
}

// Function-local statics: built on the first call, then shared by every later one.
const vy_ParserBase::CharSet &vy_ParserBase::brackets() {
  static const CharSet set("()[]{}");
  return set;
}

const vy_ParserBase::CharSet &vy_ParserBase::noExtra() {
  static const CharSet set;
  return set;
}

// Takes the first token as TokenCursor splits it (with the extra characters) and erases the line
// up to where the cursor stopped, so the word and the separators before it are gone.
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

// Cuts blanks from both ends; a string of blanks alone becomes empty.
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

// Tests the characters only, not their order: "1-2" passes, and so does an empty string.
bool vy_ParserBase::isIntString(const std::string &s) const {
  return consistsOf(s, "-0123456789 \t");
}

bool vy_ParserBase::isNumString(const std::string &s) const {
  return consistsOf(s, "-0123456789. Ee\t");
}

// strtol stops at the first character that is not part of a number and gives 0 when there are no
// digits; clamping turns "99999999999" into INT_MAX instead of a wrapped value.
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

// Takes [sign] digits [. digits] [e [sign] digits] and returns where it stopped, or nullptr when
// the shape or the size falls outside the exact path. For example, "-1.25e2" gives mantissa 125,
// three digits, and exponent -2 + 2 = 0, so -125.
const char *vy_ParserBase::scanShortNumber(const char *p, const char *end, double *value) {
  const bool negative = p < end && *p == '-';
  if (negative || (p < end && *p == '+')) ++p;
  std::uint64_t mantissa = 0;
  int digits = 0;
  int exponent = 0;
  const char *integerStart = p;
  // Leading zeros count as digits; a mantissa that wraps past 19 digits is never used, since the
  // size test below refuses it.
  for (; p < end && isDigit(*p); ++p, ++digits) mantissa = 10 * mantissa + (*p - '0');
  // No integer digits, as in ".5": left to the general conversion.
  if (p == integerStart) return nullptr;
  if (p < end && *p == '.') {
    const char *fractionStart = ++p;
    for (; p < end && isDigit(*p); ++p, ++digits, --exponent)
      mantissa = 10 * mantissa + (*p - '0');
    // "1." has no fraction digits and is likewise left to the general conversion.
    if (p == fractionStart) return nullptr;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    const bool negativeExponent = p < end && *p == '-';
    if (p < end && (*p == '-' || *p == '+')) ++p;
    const char *exponentStart = p;
    int written = 0;
    for (; p < end && isDigit(*p); ++p)
      if (written < 1000) written = 10 * written + (*p - '0');
    if (p == exponentStart) return nullptr;
    exponent += negativeExponent ? -written : written;
  }
  // Refused: more than 19 digits may have wrapped, a mantissa above 2^53 is not exact, and an
  // exponent beyond ±22 has no exact power. For example, "0.1" gives 1 / 10, which is correctly
  // rounded.
  if (digits > kMostMantissaDigits || mantissa > kLargestExactInteger ||
      exponent < -kLargestExactPower || exponent > kLargestExactPower)
    return nullptr;
  const double m = static_cast<double>(mantissa);
  const double scaled =
      exponent < 0 ? m / kExactPowersOfTen[-exponent] : m * kExactPowersOfTen[exponent];
  *value = negative ? -scaled : scaled;
  return p;
}

// from_chars takes a leading '-' but no '+' and no blanks; the whole token must be consumed, and a
// value out of range sets an error.
bool vy_ParserBase::parseInteger(std::string_view token, long long *value) {
  if (token.empty() || value == nullptr) return false;
  const char *end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}

// Parsed as long long, then range-checked, so "3000000000" fails instead of wrapping.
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
  // The wider set lets a '+' stand in an exponent, as in "1e+5".
  return parseReal(token, value, isSignedNumberChar);
}

// Only ASCII letters change; every other byte stays as it is.
void vy_ParserBase::toLower(std::string *s) const {
  if (s == nullptr) return;
  for (char &c : *s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// Each character found in set is replaced by the whole of with, which may be empty or longer; the
// result is built apart and then swapped in.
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

// A negative start is treated as 0; not found, or a position too large for an int, gives -1.
int vy_ParserBase::findWord(const std::string &text, const std::string &word, int start) const {
  const size_t pos = findWordIn(text, word, static_cast<size_t>(std::max(start, 0)));
  return pos == std::string_view::npos || pos > INT_MAX ? -1 : static_cast<int>(pos);
}

// A match counts only when the text's edge or a kWordBounds character stands on each side; after a
// rejected match the search resumes one place further. For "ab" in "cab ab", 1 is rejected ('c'
// before it) and 4 is returned.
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

// fgets reads at most kMaxLineLength characters, so a longer line comes back in pieces, none of
// which ends in a line feed; the member buffer is reused across calls.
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

// Each marker cuts the line at its first occurrence, in the order the markers were added; the rest
// is appended, so a caller may accumulate lines in buffer.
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

// While buffer yields no word, it is cleared and refilled from the file; separators become blanks
// only in lines read here, not in what buffer held on entry. Running out of lines gives false.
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

// Values stay in the file's byte order; a caller swaps them with swapBytes where that differs from
// the machine's.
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

// ------------------------------------------------------------------ input

std::string_view vy_ParserBase::Input::read(std::size_t count) {
  // Clamping at_ makes a read past the end return an empty view.
  if (inMemory()) {
    const std::string_view part = bytes_.substr(std::min(at_, bytes_.size()), count);
    at_ += part.size();
    return part;
  }
  // buffer_ only grows; the view points into it and is valid only until the next read.
  if (buffer_.size() < count) buffer_.resize(count);
  const std::size_t got = std::fread(buffer_.data(), 1, count, file_.get());
  return std::string_view(buffer_.data(), got);
}

// Rewinding bytes in memory always succeeds; for a file it depends on fseek.
bool vy_ParserBase::Input::rewind() {
  at_ = 0;
  return inMemory() || std::fseek(file_.get(), 0, SEEK_SET) == 0;
}

// Bytes in memory never fail to read.
bool vy_ParserBase::Input::failed() const {
  return !inMemory() && std::ferror(file_.get()) != 0;
}

// ------------------------------------------------------------ line reader

vy_ParserBase::LineReader::LineReader(FILE *file, std::size_t blockSize) {
  startFile(file, blockSize);
}

// lineFeedsBefore continues the numbering: with 10, the first line returned is numbered 11.
vy_ParserBase::LineReader::LineReader(std::string_view text, std::uint64_t lineFeedsBefore)
    : begin_(text.data()), end_(text.data() + text.size()), lineFeeds_(lineFeedsBefore) {}

// In memory there is no file, so refill never adds bytes; the unread part is scanned once for a
// zero byte, and a ZeroByte status makes next return nothing.
vy_ParserBase::LineReader::LineReader(Input &input, std::size_t blockSize) {
  if (!input.inMemory()) {
    startFile(input.file(), blockSize);
    return;
  }
  const std::string_view text = input.unreadBytes();
  begin_ = text.data();
  end_ = begin_ + text.size();
  if (std::memchr(begin_, '\0', text.size()) != nullptr) status_ = Status::ZeroByte;
}

void vy_ParserBase::LineReader::startFile(FILE *file, std::size_t blockSize) {
  file_ = file;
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
      // Seeks back so that reading starts where the caller left the file; a failed seek leaves the
      // reader unable to read.
      if (std::fseek(file_, here, SEEK_SET) != 0) status_ = Status::ReadError;
    }
  }
  // A small file needs no block larger than itself (and one byte to tell
  // its end).
  if (sizeKnown) blockSize = std::min<std::size_t>(blockSize, static_cast<std::size_t>(fileLeft_) + 1);
  // For example, 100 bytes left and a blockSize of 65536 give a block of 101 bytes; no block is
  // smaller than 16.
  block_.resize(std::max(blockSize, kSmallestBlock));
  begin_ = end_ = block_.data();
}

// Bytes still to come: those buffered plus those the file has not yet given, by its known size (0
// when the size is unknown).
std::size_t vy_ParserBase::LineReader::remainingBytes() const {
  return static_cast<std::size_t>(end_ - begin_) + static_cast<std::size_t>(fileLeft_);
}

// Keeps the unread part, moved to the front of the block (which grows when
// that part fills it), and reads more behind it.
bool vy_ParserBase::LineReader::refill() {
  if (file_ == nullptr || status_ != Status::Reading) return false;
  const std::size_t kept = static_cast<std::size_t>(end_ - begin_);
  if (kept > 0 && begin_ != block_.data()) std::memmove(block_.data(), begin_, kept);
  // An unfinished line that fills the whole block doubles it, so fread has room for more.
  if (kept == block_.size()) block_.resize(block_.size() * 2);
  const std::size_t got = std::fread(block_.data() + kept, 1, block_.size() - kept, file_);
  begin_ = block_.data();
  end_ = begin_ + kept + got;
  // Held at 0 in case the file gives more than its size said.
  fileLeft_ = std::max<long long>(0, fileLeft_ - static_cast<long long>(got));
  // Nothing read: a file error gives ReadError, otherwise the end.
  if (got == 0) {
    status_ = std::ferror(file_) ? Status::ReadError : Status::End;
    return false;
  }
  // Only the new bytes are scanned; the kept ones were checked when they were read.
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
    // Runs of line feeds and carriage returns are skipped, so an empty line is never returned;
    // only line feeds advance the count.
    for (; begin_ < end_ && (*begin_ == '\n' || *begin_ == '\r'); ++begin_)  // empty lines
      if (*begin_ == '\n') ++lineFeeds_;
    if (begin_ < end_) {
      const std::size_t left = static_cast<std::size_t>(end_ - begin_);
      // The cached line feed is reused while it lies ahead of begin_, so a block of lines ending
      // in carriage returns alone finds its one line feed once.
      if (lineFeed_ == nullptr || lineFeed_ < begin_) {
        const void *found = std::memchr(begin_, '\n', left);
        lineFeed_ = found ? static_cast<const char *>(found) : end_;
      }
      const void *carriage =
          std::memchr(begin_, '\r', static_cast<std::size_t>(lineFeed_ - begin_));
      const char *stop = carriage ? static_cast<const char *>(carriage) : lineFeed_;
      if (stop < end_) {
        *line = std::string_view(begin_, static_cast<std::size_t>(stop - begin_));
        lineNumber_ = lineFeeds_ + 1;
        if (stop == lineFeed_) ++lineFeeds_;  // (a carriage return's is counted as an empty line)
        begin_ = stop + 1;
        return true;
      }
    }
    lineFeed_ = nullptr;  // the block moves or ends
    if (!refill()) {
      // Refill failing while still Reading means the reader has no file, as with bytes in memory;
      // that counts as the end.
      if (status_ == Status::Reading) status_ = Status::End;
      return false;
    }
  }
}

// A memchr scan that resumes where the last one in this block stopped, so
// that a long line growing the block is not searched again from its start.
bool vy_ParserBase::LineReader::nextUntilLineFeed(std::string_view *line) {
  // Only a line feed ends a line here: a carriage return stays in the line, and empty lines are
  // returned and numbered. scanned stays valid after refill, because refill moves begin_ together
  // with its bytes to the block's start.
  if (line == nullptr || status_ != Status::Reading) return false;
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line feed
  for (;;) {
    const std::size_t left = static_cast<std::size_t>(end_ - begin_) - scanned;
    const void *found = left > 0 ? std::memchr(begin_ + scanned, '\n', left) : nullptr;
    if (found != nullptr) {
      const char *stop = static_cast<const char *>(found);
      *line = std::string_view(begin_, static_cast<std::size_t>(stop - begin_));
      lineNumber_ = ++lineFeeds_;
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
