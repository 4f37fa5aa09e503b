/*
 * Reads a PLY file or an in-memory buffer into a polygon mesh and hands it to the parser's data
 * target. Source supplies the bytes through a reused block. readHeader parses the format, elements
 * and properties, and prepareElements lays out fixed records and gives roles to the first vertex
 * and face elements. readBody reads every element in header order, ascii or binary, checkRest
 * allows only blanks after the last record, and build triangulates unless polygons are kept, then
 * passes the mesh on. Reservations are capped by what the remaining bytes could hold, and any
 * failure clears both the mesh and the target's data.
 */
#include <toolkit/io/vy_PLYParser.h>

#include <toolkit/io/vy_ParserData.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>

namespace {

// The value types of PLY, under either of their names.
enum class Type : std::uint8_t { Int8, UInt8, Int16, UInt16, Int32, UInt32, Float32, Float64 };

// What a property means to the reader; None is skipped.
enum class Role : std::uint8_t {
  // Order matters: X, Y, Z are 1 to 3 so positionType is indexed by role minus one, the four
  // colours are consecutive from Red so a channel is role minus Red, and values arrays are indexed
  // by role with None as a discard slot.
  None, X, Y, Z, NX, NY, NZ, U, V, Red, Green, Blue, Alpha, Indices
};
constexpr int kRoleCount = static_cast<int>(Role::Indices) + 1;

std::size_t sizeOf(Type type) {
  switch (type) {
    case Type::Int8:
    case Type::UInt8: return 1;
    case Type::Int16:
    case Type::UInt16: return 2;
    case Type::Int32:
    case Type::UInt32:
    case Type::Float32: return 4;
    case Type::Float64: return 8;
  }
  return 1;
}

bool isInteger(Type type) { return type != Type::Float32 && type != Type::Float64; }

// Accepts both the classic and the sized name, so uchar and uint8 both give UInt8; an unknown name
// returns false and leaves type unchanged.
bool typeNamed(std::string_view name, Type *type) {
  static const struct {
    const char *name;
    const char *sizedName;
    Type type;
  } kTypes[] = {{"char", "int8", Type::Int8},      {"uchar", "uint8", Type::UInt8},
                {"short", "int16", Type::Int16},   {"ushort", "uint16", Type::UInt16},
                {"int", "int32", Type::Int32},     {"uint", "uint32", Type::UInt32},
                {"float", "float32", Type::Float32}, {"double", "float64", Type::Float64}};
  for (const auto &t : kTypes)
    if (name == t.name || name == t.sizedName) {
      *type = t.type;
      return true;
    }
  return false;
}

// The largest value of an integer type: a colour of that type is scaled by it.
double largestValue(Type type) {
  switch (type) {
    case Type::Int8: return 127.0;
    case Type::UInt8: return 255.0;
    case Type::Int16: return 32767.0;
    case Type::UInt16: return 65535.0;
    case Type::Int32: return 2147483647.0;
    case Type::UInt32: return 4294967295.0;
    // Float types get 1, so float colours are taken as they stand.
    default: return 1.0;
  }
}

// Maps a vertex property name to its role: s, u, texture_u and texture_s all give U, the diffuse_
// names map to the plain colours, and any other name gives None.
Role vertexRole(std::string_view name) {
  static const struct {
    const char *name;
    Role role;
  } kRoles[] = {{"x", Role::X},           {"y", Role::Y},          {"z", Role::Z},
                {"nx", Role::NX},         {"ny", Role::NY},        {"nz", Role::NZ},
                {"s", Role::U},           {"t", Role::V},          {"u", Role::U},
                {"v", Role::V},           {"texture_u", Role::U},  {"texture_v", Role::V},
                {"texture_s", Role::U},   {"texture_t", Role::V},  {"red", Role::Red},
                {"green", Role::Green},   {"blue", Role::Blue},    {"alpha", Role::Alpha},
                {"diffuse_red", Role::Red}, {"diffuse_green", Role::Green},
                {"diffuse_blue", Role::Blue}, {"diffuse_alpha", Role::Alpha}};
  for (const auto &r : kRoles)
    if (name == r.name) return r.role;
  return Role::None;
}

constexpr bool kHostBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;

// Reads a T from possibly unaligned bytes through memcpy, reversing the bytes first when the
// file's order differs from the host's.
template <typename T>
T loadRaw(const unsigned char *p, bool swap) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, p, sizeof(T));
  if (swap) std::reverse(bytes, bytes + sizeof(T));
  T value;
  std::memcpy(&value, bytes, sizeof(T));
  return value;
}

// One-byte types ignore swap, having a single byte.
double loadValue(Type type, const unsigned char *p, bool swap) {
  switch (type) {
    case Type::Int8: return static_cast<std::int8_t>(*p);
    case Type::UInt8: return *p;
    case Type::Int16: return loadRaw<std::int16_t>(p, swap);
    case Type::UInt16: return loadRaw<std::uint16_t>(p, swap);
    case Type::Int32: return loadRaw<std::int32_t>(p, swap);
    case Type::UInt32: return loadRaw<std::uint32_t>(p, swap);
    case Type::Float32: return loadRaw<float>(p, swap);
    case Type::Float64: return loadRaw<double>(p, swap);
  }
  return 0.0;
}

// An integer type's value (the types are all held by long long).
long long loadInteger(Type type, const unsigned char *p, bool swap) {
  switch (type) {
    case Type::Int8: return static_cast<std::int8_t>(*p);
    case Type::UInt8: return *p;
    case Type::Int16: return loadRaw<std::int16_t>(p, swap);
    case Type::UInt16: return loadRaw<std::uint16_t>(p, swap);
    case Type::Int32: return loadRaw<std::int32_t>(p, swap);
    case Type::UInt32: return loadRaw<std::uint32_t>(p, swap);
    // Float types give 0; callers pass only integer types, which the header check ensures for list
    // counts and prepareFaceElement for face indices.
    default: return 0;
  }
}

// Text of a value of the given type: an integer in the type's range, or a
// finite number (a plus sign in front allowed, as some writers put one).
bool parseValue(std::string_view token, Type type, double *value) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  if (type == Type::Float32) {
    float f = 0;
    if (!vy_ParserBase::parseNumber(token, &f)) return false;
    *value = f;
    return true;
  }
  if (type == Type::Float64) return vy_ParserBase::parseNumber(token, value);
  long long n = 0;
  if (!vy_ParserBase::parseInteger(token, &n)) return false;
  static const struct {
    long long low;
    long long high;
  } kRanges[] = {{-128, 127},       {0, 255},          {-32768, 32767},
                 {0, 65535},        {INT32_MIN, INT32_MAX}, {0, UINT32_MAX}};
  // Integer types are the first six enumerators, so the type's value indexes its range; for uchar
  // the token 255 passes and 256 fails.
  const auto &range = kRanges[static_cast<int>(type)];
  if (n < range.low || n > range.high) return false;
  *value = static_cast<double>(n);
  return true;
}

bool isBlankByte(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The first word of a line and what follows it.
std::string_view cutWord(std::string_view *rest) {
  std::size_t begin = 0;
  while (begin < rest->size() && ((*rest)[begin] == ' ' || (*rest)[begin] == '\t')) ++begin;
  std::size_t end = begin;
  while (end < rest->size() && (*rest)[end] != ' ' && (*rest)[end] != '\t') ++end;
  const std::string_view word = rest->substr(begin, end - begin);
  // rest keeps everything after the word, so repeated calls walk the line; an empty word means the
  // line is used up.
  rest->remove_prefix(end);
  return word;
}

}  // namespace

// The bytes of the file (read in blocks that are reused, so that a large
// file costs no memory of its size) or of a buffer in memory.
class vy_PLYParser::Source {
 public:
  // The block holds min(size + 1, 1 MiB) bytes, so even an empty file gets a one-byte block; all
  // pointers start at its beginning, so nothing is available until fill runs.
  Source(FILE *file, std::uint64_t size) : file_(file), size_(size) {
    constexpr std::uint64_t kBlockBytes = 1 << 20;
    block_.resize(static_cast<std::size_t>(std::min(size + 1, kBlockBytes)));
    base_ = begin_ = end_ = block_.data();
  }
  // A memory source has no file and no block: every byte is available from the start and fill
  // always fails, so need past the end returns false.
  Source(const unsigned char *bytes, std::size_t size)
      : size_(size), base_(bytes), begin_(bytes), end_(bytes + size) {}

  // At least n bytes at data(); false when the source holds fewer.
  bool need(std::size_t n) { return available() >= n || fill(n); }
  const unsigned char *data() const { return begin_; }
  std::size_t available() const { return static_cast<std::size_t>(end_ - begin_); }
  void advance(std::size_t n) { begin_ += n; }
  // Moves over n bytes without keeping them; false when fewer are left.
  bool skip(std::uint64_t n) {
    while (n > 0) {
      // Refills only when the current bytes are used up, so a large skip never holds more than one
      // block.
      if (available() == 0 && !fill(1)) return false;
      const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(n, available()));
      advance(step);
      n -= step;
    }
    return true;
  }
  // Bytes of the file before data().
  std::uint64_t offset() const { return baseOffset_ + static_cast<std::uint64_t>(begin_ - base_); }
  // Counts against the size given at construction, not against what reads return.
  std::uint64_t remaining() const { return size_ - offset(); }
  bool failed() const { return readError_; }

  // The next line without its line feed (and a carriage return before
  // it); the last line may lack its line feed. False at the end.
  bool line(std::string_view *out) {
    // scanned keeps how far the search got, so after a refill only new bytes are searched; it
    // stays valid because fill moves the unread bytes, and begin_ with them, to the front.
    std::size_t scanned = 0;
    for (;;) {
      const void *found = std::memchr(begin_ + scanned, '\n', available() - scanned);
      if (found != nullptr) {
        const unsigned char *stop = static_cast<const unsigned char *>(found);
        *out = view(begin_, stop);
        begin_ = stop + 1;
        return true;
      }
      scanned = available();
      // Asking for one byte more than is held grows the block when a line is longer than it.
      if (!fill(available() + 1)) break;
    }
    // At the end a final line without a line feed is still returned; an empty remainder means no
    // more lines.
    if (available() == 0) return false;
    *out = view(begin_, end_);
    begin_ = end_;
    return true;
  }

 private:
  static std::string_view view(const unsigned char *from, const unsigned char *to) {
    // One carriage return before the line feed is dropped, so CRLF files read like LF files.
    if (to > from && to[-1] == '\r') --to;
    return std::string_view(reinterpret_cast<const char *>(from), static_cast<std::size_t>(to - from));
  }

  // Keeps the unread bytes, moved to the front of the block (grown when n
  // does not fit), and reads behind them.
  bool fill(std::size_t n) {
    // Memory sources and a source whose read already failed never refill.
    if (file_ == nullptr || readError_) return false;
    const std::size_t kept = available();
    // baseOffset_ is taken from the old pointers before they move, so offset() keeps counting from
    // the start of the file.
    baseOffset_ = offset();
    if (kept > 0 && begin_ != block_.data()) std::memmove(block_.data(), begin_, kept);
    // A grown block at least doubles: a 1 MiB block asked for 1.5 MiB becomes 2 MiB.
    if (n > block_.size()) block_.resize(std::max(n, 2 * block_.size()));
    const std::size_t got = std::fread(block_.data() + kept, 1, block_.size() - kept, file_);
    base_ = begin_ = block_.data();
    end_ = begin_ + kept + got;
    if (std::ferror(file_)) readError_ = true;
    // A short read, at end of file or on error, returns false only when fewer than n bytes are
    // held in all.
    return kept + got >= n;
  }

  FILE *file_ = nullptr;
  std::uint64_t size_ = 0;
  std::vector<unsigned char> block_;
  const unsigned char *base_ = nullptr;  // the byte at baseOffset_
  // begin_ is the next unread byte and end_ one past the last byte held.
  const unsigned char *begin_ = nullptr;
  const unsigned char *end_ = nullptr;
  std::uint64_t baseOffset_ = 0;
  bool readError_ = false;
};

struct vy_PLYParser::Property {
  std::string name;
  Type type = Type::Float32;       // of the value, or of a list's items
  Type countType = Type::UInt8;    // of a list's count
  bool list = false;
  Role role = Role::None;
  std::size_t offset = 0;          // in a record of fixed size
  std::size_t line = 0;            // of the header that declares it
};

struct vy_PLYParser::Element {
  enum class Kind { Other, Vertex, Face };
  std::string name;
  std::uint64_t count = 0;
  std::vector<Property> properties;
  Kind kind = Kind::Other;
  std::size_t line = 0;  // of the header that declares it
  // Set when any property is a list; such records have no fixed size and are read value by value.
  bool hasList = false;
  std::size_t fixedBytes = 0;  // binary record size when there is no list
};

vy_PLYParser::vy_PLYParser() = default;

vy_PLYParser::~vy_PLYParser() = default;

// Reports the failure at a byte offset when byte is set, as for binary data, and otherwise at a
// line number.
bool vy_PLYParser::failAt(Failure failure, std::uint64_t place, bool byte) {
  return byte ? failAtByte(failure, place) : fail(failure, place);
}

// Both entry points reset the record of the last read and need a target before any input is
// touched.
bool vy_PLYParser::read(const std::string &file, bool flag) {
  clearReadRecord();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input;
  if (!openInput(file, &input)) return false;
  Source source(input.file(), input.size());
  return readFrom(source, flag);
}

bool vy_PLYParser::readBytes(std::string_view bytes, bool flag) {
  clearReadRecord();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Source source(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
  return readFrom(source, flag);
}

bool vy_PLYParser::readFrom(Source &source, bool flag) {
  // Every piece of state from an earlier read is reset, so one parser can read several files in
  // turn.
  form_ = Form::Unknown;
  elements_.clear();
  headerLines_ = lineNumber_ = 0;
  floatPositions_ = false;
  shortFaces_ = firstShortFaceLine_ = 0;
  hasNormals_ = hasCoords_ = hasColors_ = false;
  // Colour scales default to 1 and change only for colour properties that the vertex element
  // declares.
  std::fill(colorScale_, colorScale_ + 4, 1.0);
  mesh_.clear();
  cut_ = vy_PolygonMesh::CutCounts();
  // The stages run in order and stop at the first failure.
  const bool ok = readHeader(source) && readBody(source) && build(flag);
  if (!ok) {
    mesh_.clear();
    vertexCount_ = faceCount_ = 0;
    // On failure the target is cleared too, so it never keeps a partly read mesh.
    getParserData()->clearData();
  }
  return ok;
}

// ------------------------------------------------------------------ header

bool vy_PLYParser::readHeader(Source &source) {
  std::string_view line;
  // Empty input gives BadHeader; a failed read gives ReadError.
  if (!source.line(&line)) return fail(source.failed() ? Failure::ReadError : Failure::BadHeader);
  headerLines_ = 1;
  std::string_view rest = line;
  // The first line must be the single word ply, with blanks around it allowed.
  if (cutWord(&rest) != "ply" || !cutWord(&rest).empty()) return fail(Failure::BadHeader, 1);
  for (;;) {
    if (!source.line(&line))
      return fail(source.failed() ? Failure::ReadError : Failure::NoEndHeader);
    ++headerLines_;
    rest = line;
    const std::string_view keyword = cutWord(&rest);
    if (keyword == "end_header") {
      if (!cutWord(&rest).empty()) return fail(Failure::BadHeaderLine, headerLines_);
      break;
    }
    if (!parseHeaderLine(line)) {
      placeFailureAtLine(headerLines_);
      return false;
    }
  }
  if (form_ == Form::Unknown) return fail(Failure::BadFormat);
  // Swapping is needed when the file's byte order differs from the host's: a big-endian file on a
  // little-endian host swaps, a little-endian one does not.
  swap_ = (form_ == Form::BinaryBigEndian) != kHostBigEndian;
  // Body line numbers continue from the header's last line.
  lineNumber_ = headerLines_;
  // remaining() is everything after end_header, used to cap reservations.
  return prepareElements(source.remaining());
}

bool vy_PLYParser::parseHeaderLine(std::string_view line) {
  std::string_view rest = line;
  const std::string_view keyword = cutWord(&rest);
  // Blank lines, comments and obj_info lines are ignored whatever follows them.
  if (keyword.empty() || keyword == "comment" || keyword == "obj_info") return true;
  std::string_view words[6];
  int count = 0;
  for (std::string_view word = cutWord(&rest); !word.empty(); word = cutWord(&rest)) {
    // More than six words after the keyword is a malformed line; every valid form has at most
    // four.
    if (count == 6) return fail(Failure::BadHeaderLine);
    words[count++] = word;
  }
  if (keyword == "format") {
    // Only one format line is allowed, and its version must be written 1.0 or 1.
    if (form_ != Form::Unknown || count != 2 || (words[1] != "1.0" && words[1] != "1"))
      return fail(Failure::BadFormat);
    if (words[0] == "ascii")
      form_ = Form::Ascii;
    else if (words[0] == "binary_little_endian")
      form_ = Form::BinaryLittleEndian;
    else if (words[0] == "binary_big_endian")
      form_ = Form::BinaryBigEndian;
    else
      return fail(Failure::BadFormat);
    return true;
  }
  if (keyword == "element") {
    long long elementCount = 0;
    // The count must parse and not be negative; element names may repeat, and only the first
    // vertex and face elements get roles.
    if (count != 2 || !parseInteger(words[1], &elementCount) || elementCount < 0)
      return fail(Failure::BadHeaderLine);
    Element element;
    element.name = std::string(words[0]);
    element.count = static_cast<std::uint64_t>(elementCount);
    element.line = headerLines_;
    elements_.push_back(std::move(element));
    return true;
  }
  if (keyword == "property") {
    if (elements_.empty()) return fail(Failure::PropertyOutsideElement);
    Property property;
    // A list needs exactly list, a count type, an item type and a name, as in property list uchar
    // int vertex_indices; a plain property needs exactly a type and a name.
    if (count == 4 && words[0] == "list") {
      property.list = true;
      if (!typeNamed(words[1], &property.countType) || !typeNamed(words[2], &property.type))
        return fail(Failure::BadType);
      // A count is a number of items: a float cannot be one.
      if (!isInteger(property.countType)) return fail(Failure::BadType);
      property.name = std::string(words[3]);
    } else if (count == 2 && words[0] != "list") {
      if (!typeNamed(words[0], &property.type)) return fail(Failure::BadType);
      property.name = std::string(words[1]);
    } else {
      return fail(Failure::BadHeaderLine);
    }
    property.line = headerLines_;
    elements_.back().properties.push_back(std::move(property));
    return true;
  }
  return fail(Failure::BadHeaderLine);
}

// Gives the elements their roles and their records' layout.
bool vy_PLYParser::prepareElements(std::uint64_t bodyBytes) {
  bool vertexSeen = false, faceSeen = false;
  for (Element &element : elements_) {
    element.hasList = false;
    element.fixedBytes = 0;
    for (Property &property : element.properties) {
      // Offsets and fixedBytes count a list by its count alone, so they describe the record only
      // when hasList is false; x, y, z as float and red as uchar give offsets 0, 4, 8, 12 and
      // fixedBytes 13.
      property.offset = element.fixedBytes;
      if (property.list) element.hasList = true;
      element.fixedBytes += sizeOf(property.list ? property.countType : property.type);
    }
    if (element.name == "vertex" && !vertexSeen) {
      vertexSeen = true;
      if (!prepareVertexElement(element, bodyBytes)) return false;
    } else if (element.name == "face" && !faceSeen) {
      faceSeen = true;
      if (!prepareFaceElement(element)) return false;
    } else if (element.count > 0) {
      noteSkipped(element.name, element.line, static_cast<std::size_t>(element.count));
    }
  }
  // Without a vertex element the file fails even if it has faces.
  if (!vertexSeen) return fail(Failure::NoPositions);
  return true;
}

// The most records of element the bytes left could hold: a count in a
// header is not trusted with memory. Each binary record takes at least its
// values and list counts, each ascii one a digit and a blank per property.
std::uint64_t vy_PLYParser::recordsWithin(const Element &element, std::uint64_t bytes) const {
  const std::uint64_t least =
      form_ == Form::Ascii ? 2 * element.properties.size() : element.fixedBytes;
  // The + 1 covers rounding down, and a least of zero, an element without properties, leaves the
  // count unchanged; 100 bytes of float x, y, z records give at most 100 / 12 + 1 = 9.
  return least == 0 ? element.count : std::min(element.count, bytes / least + 1);
}

bool vy_PLYParser::prepareVertexElement(Element &element, std::uint64_t bodyBytes) {
  element.kind = Element::Kind::Vertex;
  bool seen[kRoleCount] = {};
  Type positionType[3] = {};
  for (Property &property : element.properties) {
    // List properties never get a vertex role, and a later property with a role already seen is
    // skipped.
    const Role role = property.list ? Role::None : vertexRole(property.name);
    const int r = static_cast<int>(role);
    if (role != Role::None && !seen[r]) {
      seen[r] = true;
      property.role = role;
      // X, Y, Z are roles 1 to 3, so r - 1 indexes positionType.
      if (r <= static_cast<int>(Role::Z)) positionType[r - 1] = property.type;
    } else {
      skipProperty(element, property);
    }
  }
  if (!seen[int(Role::X)] || !seen[int(Role::Y)] || !seen[int(Role::Z)])
    return fail(Failure::NoPositions);
  // The count must fit an int, since faces store vertex indices as int.
  if (element.count > static_cast<std::uint64_t>(INT_MAX)) return fail(Failure::TooManyVertices);
  vertexCount_ = static_cast<std::size_t>(element.count);
  // Positions stay floats only when all three are float; any other mix is widened to doubles.
  floatPositions_ = positionType[0] == Type::Float32 && positionType[1] == Type::Float32 &&
                    positionType[2] == Type::Float32;
  // Reservations use the capped count, so they never exceed what the body's bytes could hold,
  // whatever the header claims.
  const std::size_t room = static_cast<std::size_t>(recordsWithin(element, bodyBytes));
  if (floatPositions_)
    mesh_.floatPositions.reserve(room);
  else
    mesh_.positions.reserve(3 * room);
  auto has = [&](Role role) { return seen[static_cast<int>(role)]; };
  hasNormals_ = has(Role::NX) || has(Role::NY) || has(Role::NZ);
  hasCoords_ = has(Role::U) || has(Role::V);
  hasColors_ = has(Role::Red) || has(Role::Green) || has(Role::Blue) || has(Role::Alpha);
  if (hasNormals_) mesh_.normals.reserve(room);
  if (hasCoords_) mesh_.texCoords.reserve(room);
  if (hasColors_) mesh_.colors.reserve(room);
  for (const Property &property : element.properties) {
    const int channel = static_cast<int>(property.role) - static_cast<int>(Role::Red);
    // A uchar red gets a scale of 1/255, so 255 reads as 1.0; a float channel keeps the scale 1.
    if (channel >= 0 && channel < 4) colorScale_[channel] = 1.0 / largestValue(property.type);
  }
  return true;
}

bool vy_PLYParser::prepareFaceElement(Element &element) {
  element.kind = Element::Kind::Face;
  bool found = false;
  for (Property &property : element.properties) {
    // The first integer list named vertex_indices or vertex_index gives the corners; any other
    // property, or a later match, is skipped.
    const bool indices = property.name == "vertex_indices" || property.name == "vertex_index";
    if (!found && indices && property.list && isInteger(property.type)) {
      property.role = Role::Indices;
      found = true;
    } else {
      skipProperty(element, property);
    }
  }
  if (!found) return fail(Failure::NoFaceIndices);
  return true;
}

// A property left out counts as many values as its element has records.
void vy_PLYParser::skipProperty(const Element &element, const Property &property) {
  // Elements without records note nothing.
  if (element.count > 0)
    noteSkipped(element.name + "." + property.name, property.line,
                static_cast<std::size_t>(element.count));
}

// ------------------------------------------------------------------ body

bool vy_PLYParser::readBody(Source &source) {
  for (Element &element : elements_) {
    // Empty elements, and elements without properties, take no bytes and are passed over.
    if (element.count == 0 || element.properties.empty()) continue;
    if (element.kind == Element::Kind::Face)
      mesh_.reserveCorners(static_cast<std::size_t>(3 * recordsWithin(element, source.remaining())));
    const bool ok = form_ == Form::Ascii ? readAsciiElement(source, element)
                                         : readBinaryElement(source, element);
    if (!ok) return false;
  }
  return checkRest(source);
}

bool vy_PLYParser::readAsciiElement(Source &source, Element &element) {
  std::string_view line;
  for (std::uint64_t r = 0; r < element.count; ++r) {
    // Lines of blanks alone are skipped, but lineNumber_ still counts them so failures name the
    // right line.
    do {
      if (!source.line(&line)) {
        if (source.failed()) return fail(Failure::ReadError);
        // The failing line is the one after the last line read.
        return fail(Failure::DataCutOff, lineNumber_ + 1);
      }
      ++lineNumber_;
    } while (line.find_first_not_of(" \t") == std::string_view::npos);
    if (!readAsciiRecord(line, element)) {
      placeFailureAtLine(lineNumber_);
      return false;
    }
  }
  return true;
}

bool vy_PLYParser::readAsciiRecord(std::string_view line, Element &element) {
  // Indexed by role; skipped properties write into the None slot, which is never read.
  double values[kRoleCount] = {};
  // Without an alpha property the scale is 1 and alpha reads as 1.0.
  values[static_cast<int>(Role::Alpha)] = 1.0 / colorScale_[3];
  corners_.clear();
  TokenCursor cursor(line);
  for (const Property &property : element.properties) {
    std::string_view token = cursor.next();
    if (token.empty()) return fail(Failure::MissingValue);
    double value = 0;
    if (!property.list) {
      if (!parseValue(token, property.type, &value)) return fail(Failure::BadField);
      values[static_cast<int>(property.role)] = value;
      continue;
    }
    // A list count must parse in its count type and not be negative; its items then follow on the
    // same line.
    if (!parseValue(token, property.countType, &value) || value < 0) return fail(Failure::BadField);
    const std::uint64_t items = static_cast<std::uint64_t>(value);
    for (std::uint64_t i = 0; i < items; ++i) {
      token = cursor.next();
      if (token.empty()) return fail(Failure::MissingValue);
      if (!parseValue(token, property.type, &value)) return fail(Failure::BadField);
      // Items of lists other than the face indices are parsed, which checks them, and then
      // dropped.
      if (property.role != Role::Indices) continue;
      // An index must name a vertex: with 8 vertices, 0 to 7.
      if (value < 0 || value >= static_cast<double>(vertexCount_))
        return fail(Failure::IndexOutOfRange);
      corners_.push_back(static_cast<int>(value));
    }
  }
  // Any token after the last property is an error.
  if (!cursor.next().empty()) return fail(Failure::ExtraValue);
  if (element.kind == Element::Kind::Vertex) return storeVertex(values, lineNumber_, false);
  if (element.kind == Element::Kind::Face) addFace();
  return true;
}

bool vy_PLYParser::readBinaryElement(Source &source, Element &element) {
  // A face element whose only property is a one-byte-count list of 32-bit indices takes the packed
  // path.
  if (element.kind == Element::Kind::Face && element.properties.size() == 1 &&
      sizeOf(element.properties[0].countType) == 1 &&
      (element.properties[0].type == Type::Int32 || element.properties[0].type == Type::UInt32))
    return readPackedTriangles(source, element);
  if (element.hasList) {
    for (std::uint64_t r = 0; r < element.count; ++r)
      if (!readBinaryRecord(source, element)) return false;
    return true;
  }
  const std::size_t bytes = element.fixedBytes;
  if (element.kind == Element::Kind::Other) {
    // fit is how many whole records remain, so count * bytes stays within the body; with 100 bytes
    // left and 12-byte records, fit is 8 and the failure points 96 bytes past the current offset.
    const std::uint64_t fit = source.remaining() / bytes;
    if (element.count > fit) return failAtByte(Failure::DataCutOff, source.offset() + fit * bytes);
    return source.skip(element.count * bytes) || fail(Failure::ReadError);
  }
  if (isPlainFloatPositions(element)) return readFloatPositions(source, element);
  // Vertices: each value of a role read at its place in the record.
  std::vector<const Property *> roles;
  for (const Property &property : element.properties)
    if (property.role != Role::None) roles.push_back(&property);
  double values[kRoleCount] = {};
  for (std::uint64_t r = 0; r < element.count; ++r) {
    // need ensures a whole record, even across blocks, before any value is loaded from it.
    if (!source.need(bytes))
      return failAtByte(source.failed() ? Failure::ReadError : Failure::DataCutOff, source.offset());
    const unsigned char *record = source.data();
    // Reset for each record, since the values array is reused.
    values[static_cast<int>(Role::Alpha)] = 1.0 / colorScale_[3];
    for (const Property *property : roles)
      values[static_cast<int>(property->role)] =
          loadValue(property->type, record + property->offset, swap_);
    // The place is the record's byte offset, taken before advance.
    if (!storeVertex(values, source.offset(), true)) return false;
    source.advance(bytes);
  }
  return true;
}

// One record of an element that holds lists, value after value.
bool vy_PLYParser::readBinaryRecord(Source &source, Element &element) {
  double values[kRoleCount] = {};
  values[static_cast<int>(Role::Alpha)] = 1.0 / colorScale_[3];
  corners_.clear();
  // The record's offset, used when a vertex fails.
  const std::uint64_t start = source.offset();
  auto cutOff = [&]() {
    return failAtByte(source.failed() ? Failure::ReadError : Failure::DataCutOff, source.offset());
  };
  for (const Property &property : element.properties) {
    if (!property.list) {
      const std::size_t size = sizeOf(property.type);
      if (!source.need(size)) return cutOff();
      values[static_cast<int>(property.role)] = loadValue(property.type, source.data(), swap_);
      source.advance(size);
      continue;
    }
    const std::size_t countSize = sizeOf(property.countType);
    if (!source.need(countSize)) return cutOff();
    // A count of a signed type can be negative, which is malformed.
    const long long items = loadInteger(property.countType, source.data(), swap_);
    if (items < 0) return failAtByte(Failure::BadField, source.offset());
    source.advance(countSize);
    const std::size_t size = sizeOf(property.type);
    // A count larger than the remaining bytes could hold fails as cut off before anything is
    // skipped or read.
    if (static_cast<std::uint64_t>(items) > source.remaining() / size) return cutOff();
    if (property.role != Role::Indices) {
      if (!source.skip(static_cast<std::uint64_t>(items) * size)) return cutOff();
      continue;
    }
    for (long long i = 0; i < items; ++i) {
      if (!source.need(size)) return cutOff();
      const long long index = loadInteger(property.type, source.data(), swap_);
      // An index outside 0 to vertexCount_ - 1 fails at the byte of that index.
      if (index < 0 || index >= static_cast<long long>(vertexCount_))
        return failAtByte(Failure::IndexOutOfRange, source.offset());
      corners_.push_back(static_cast<int>(index));
      source.advance(size);
    }
  }
  if (element.kind == Element::Kind::Vertex) return storeVertex(values, start, true);
  if (element.kind == Element::Kind::Face) addFace();
  return true;
}

// Vertices of nothing but x, y, z as floats in the machine's byte order:
// the file's records are the face set's positions already.
bool vy_PLYParser::isPlainFloatPositions(const Element &element) const {
  if (!floatPositions_ || swap_ || element.properties.size() != 3) return false;
  const Role order[3] = {Role::X, Role::Y, Role::Z};
  for (int k = 0; k < 3; ++k)
    if (element.properties[k].role != order[k]) return false;
  return true;
}

// The records copied a block at a time, each block then checked for values
// that are not finite (all exponent bits set).
bool vy_PLYParser::readFloatPositions(Source &source, Element &element) {
  // Each record is three floats copied straight into the position array.
  constexpr std::size_t kRecord = sizeof(vy_FVector);
  std::vector<vy_FVector> &positions = mesh_.floatPositions;
  for (std::uint64_t done = 0; done < element.count;) {
    if (!source.need(kRecord))
      return failAtByte(source.failed() ? Failure::ReadError : Failure::DataCutOff, source.offset());
    // Takes as many whole records as the block holds, at least one since need ensured it.
    const std::size_t records = static_cast<std::size_t>(
        std::min<std::uint64_t>(element.count - done, source.available() / kRecord));
    const std::size_t first = positions.size();
    positions.resize(first + records);
    std::memcpy(&positions[first], source.data(), records * kRecord);
    std::uint32_t infinite = 0;
    for (std::size_t v = first; v < first + records; ++v)
      for (float c : {positions[v].x, positions[v].y, positions[v].z}) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &c, sizeof bits);
        // Gathers a flag instead of branching on each value; the exponent mask matches infinities
        // and NaNs alike.
        infinite |= (bits & 0x7F800000u) == 0x7F800000u;
      }
    if (infinite != 0) {
      // Only after a hit is the block scanned again for the first bad record; the loop needs no
      // end condition because a hit proves one exists.
      for (std::size_t v = first;; ++v)
        if (!std::isfinite(positions[v].x) || !std::isfinite(positions[v].y) || !std::isfinite(positions[v].z))
          return failAtByte(Failure::NotFinite, source.offset() + (v - first) * kRecord);
    }
    source.advance(records * kRecord);
    done += records;
  }
  return true;
}

// Faces whose only property is a list of 32-bit indices with a one-byte
// count: the form nearly every writer uses. Runs of triangles are taken a
// block at a time; the largest index of a block is checked once.
bool vy_PLYParser::readPackedTriangles(Source &source, Element &element) {
  // A triangle record is one count byte and three four-byte indices, 1 + 3 * 4 = 13 bytes; a batch
  // holds at most 1024 triangles.
  constexpr std::size_t kTriangleBytes = 13;
  constexpr std::size_t kBatch = 1024;
  // vertexCount_ is at most INT_MAX, so it fits.
  const std::uint32_t vertices = static_cast<std::uint32_t>(vertexCount_);
  // Only an Int8 count byte is read as signed; a count of 3 reads the same either way.
  const bool signedCount = element.properties[0].countType == Type::Int8;
  int batch[3 * kBatch];
  for (std::uint64_t r = 0; r < element.count;) {
    const std::uint64_t start = source.offset();
    if (!source.need(1)) return failAtByte(Failure::DataCutOff, start);
    const unsigned char *p = source.data();
    if (p[0] == 3) {
      // A run of triangles within the block.
      const std::size_t most = static_cast<std::size_t>(std::min<std::uint64_t>(
          {element.count - r, source.available() / kTriangleBytes, kBatch}));
      std::size_t run = 0;
      std::uint32_t largest = 0;
      // The run ends at the first record whose count byte is not 3.
      for (; run < most && p[run * kTriangleBytes] == 3; ++run) {
        const unsigned char *q = p + run * kTriangleBytes + 1;
        for (int k = 0; k < 3; ++k) {
          // A negative int32 index is above every vertex count as uint32.
          const std::uint32_t index = loadRaw<std::uint32_t>(q + 4 * k, swap_);
          largest = std::max(largest, index);
          batch[3 * run + k] = static_cast<int>(index);
        }
      }
      if (run > 0) {
        // One comparison of the largest index checks the whole run; only on failure is the batch
        // searched for the first bad index.
        if (largest >= vertices) {
          for (std::size_t i = 0;; ++i)
            if (static_cast<std::uint32_t>(batch[i]) >= vertices)
              return failAtByte(Failure::IndexOutOfRange, start + (i / 3) * kTriangleBytes + 1 + 4 * (i % 3));
        }
        mesh_.addTriangles(batch, run);
        source.advance(run * kTriangleBytes);
        r += run;
        continue;
      }
    }
    // Any other count, or a triangle not wholly in the block, is read as a single face.
    const int items = signedCount ? static_cast<std::int8_t>(p[0]) : p[0];
    if (items < 0) return failAtByte(Failure::BadField, start);
    // need may refill the block, so data() is read again after it.
    if (!source.need(1 + 4 * static_cast<std::size_t>(items)))
      return failAtByte(source.failed() ? Failure::ReadError : Failure::DataCutOff, source.offset());
    const unsigned char *q = source.data() + 1;
    corners_.resize(static_cast<std::size_t>(items));
    for (int k = 0; k < items; ++k, q += 4) {
      const std::uint32_t index = loadRaw<std::uint32_t>(q, swap_);
      if (index >= vertices)
        return failAtByte(Failure::IndexOutOfRange, start + 1 + 4 * static_cast<std::uint64_t>(k));
      corners_[static_cast<std::size_t>(k)] = static_cast<int>(index);
    }
    source.advance(1 + 4 * static_cast<std::size_t>(items));
    // addFace drops faces of fewer than three corners.
    addFace();
    ++r;
  }
  return true;
}

// Stores one vertex from role-indexed values; place is a byte offset when byte is set, otherwise a
// line.
bool vy_PLYParser::storeVertex(const double *values, std::uint64_t place, bool byte) {
  auto at = [values](Role role) { return values[static_cast<int>(role)]; };
  const double x = at(Role::X), y = at(Role::Y), z = at(Role::Z);
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
    return failAt(Failure::NotFinite, place, byte);
  if (floatPositions_) {
    // The file's floats, widened to double and back: every bit kept.
    mesh_.floatPositions.emplace_back(static_cast<float>(x), static_cast<float>(y),
                                      static_cast<float>(z));
  } else {
    mesh_.positions.insert(mesh_.positions.end(), {x, y, z});
  }
  if (hasNormals_) {
    // Normals are narrowed to float before the check, so a double too large for a float, such as
    // 1e39, fails as not finite.
    const vy_FVector n(static_cast<float>(at(Role::NX)), static_cast<float>(at(Role::NY)),
                       static_cast<float>(at(Role::NZ)));
    if (!std::isfinite(n.x) || !std::isfinite(n.y) || !std::isfinite(n.z))
      return failAt(Failure::NotFinite, place, byte);
    mesh_.normals.push_back(n);
  }
  if (hasCoords_) {
    const vy_TexCoord c(at(Role::U), at(Role::V));
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) return failAt(Failure::NotFinite, place, byte);
    mesh_.texCoords.push_back(c);
  }
  if (hasColors_) {
    vy_VertexColor c;
    float *channels[4] = {&c.r, &c.g, &c.b, &c.a};
    for (int k = 0; k < 4; ++k) {
      *channels[k] = static_cast<float>(values[static_cast<int>(Role::Red) + k] * colorScale_[k]);
      if (!std::isfinite(*channels[k])) return failAt(Failure::NotFinite, place, byte);
    }
    mesh_.colors.push_back(c);
  }
  return true;
}

void vy_PLYParser::addFace() {
  if (corners_.size() < 3) {
    // Short faces are only counted; the first one's line is kept for ascii files, while binary
    // files leave it 0.
    if (shortFaces_++ == 0 && form_ == Form::Ascii) firstShortFaceLine_ = lineNumber_;
  } else
    mesh_.addFace(corners_.data(), corners_.size());
}

// After the last record only blanks may follow (some writers end a binary
// body with a line feed).
bool vy_PLYParser::checkRest(Source &source) {
  if (form_ == Form::Ascii) {
    std::string_view line;
    // Trailing blank lines are allowed in ascii.
    while (source.line(&line)) {
      ++lineNumber_;
      if (line.find_first_not_of(" \t") != std::string_view::npos)
        return fail(Failure::ExtraData, lineNumber_);
    }
    return !source.failed() || fail(Failure::ReadError);
  }
  // In binary only space, tab, CR and LF bytes may remain.
  while (source.need(1)) {
    if (!isBlankByte(source.data()[0])) return failAtByte(Failure::ExtraData, source.offset());
    source.advance(1);
  }
  return !source.failed() || fail(Failure::ReadError);
}

bool vy_PLYParser::build(bool flag) {
  if (shortFaces_ > 0)
    noteSkipped("faces of fewer than three corners", firstShortFaceLine_, shortFaces_);
  if (mesh_.faceCount() == 0) return fail(Failure::NoFaces);
  // The total number of corners must fit an int.
  if (mesh_.cornerCount() > static_cast<std::size_t>(INT_MAX)) return fail(Failure::TooManyVertices);
  faceCount_ = mesh_.faceCount();
  // Unless polygons are kept, faces are cut into triangles and the counts are kept in cut_.
  if (!keepPolygons_) cut_ = mesh_.cutIntoTriangles();
  // A refusal by the target is reported as TargetRefused.
  return mesh_.handTo(getParserData(), flag) || fail(Failure::TargetRefused);
}
