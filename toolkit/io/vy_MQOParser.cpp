#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char *kRootName = "_MQOParser_root";
constexpr int kTriangleCorners = 3;

using TokenCursor = vy_ParserBase::TokenCursor;

// "(" number ")" as in dif(0.8).
bool parseOneNumberGroup(TokenCursor *cursor, float *value) {
  return cursor->take("(") && vy_ParserBase::parseNumber(cursor->next(), value) &&
         cursor->take(")");
}

bool isBlank(char c) { return vy_ParserBase::isBasicSeparator(c); }

const char *skipBlanks(const char *p, const char *end) {
  while (p < end && isBlank(*p)) ++p;
  return p;
}

// The opening of a group: key (one or two letters) as a token of its own,
// then "(". Null when the text at p is not that.
const char *openGroup(const char *p, const char *end, std::string_view key) {
  if (static_cast<std::size_t>(end - p) <= key.size() || std::string_view(p, key.size()) != key)
    return nullptr;
  p = skipBlanks(p + key.size(), end);
  return p < end && *p == '(' ? p + 1 : nullptr;
}

// A whole number of at most nine digits, optionally negative, ending
// where a token ends (a blank or ")"); null for anything else.
const char *scanGroupInteger(const char *p, const char *end, bool allowNegative, int *value) {
  p = skipBlanks(p, end);
  const bool negative = allowNegative && p < end && *p == '-';
  if (negative) ++p;
  const char *digits = p;
  int n = 0;
  while (p < end && *p >= '0' && *p <= '9' && p - digits < 9) n = 10 * n + (*p++ - '0');
  if (p == digits || (p < end && !isBlank(*p) && *p != ')')) return nullptr;
  *value = negative ? -n : n;
  return p;
}

// The closing ")" of a group, after blanks.
const char *closeGroup(const char *p, const char *end) {
  p = skipBlanks(p, end);
  return p < end && *p == ')' ? p + 1 : nullptr;
}

// The three coordinates of a vertex line whose numbers are all of the
// short form (see scanShortNumber), as parseNumber reads each token; false
// for any other line.
bool scanShortVertexLine(std::string_view line, double *xyz) {
  const char *p = line.data();
  const char *const end = p + line.size();
  for (int axis = 0; axis < 3; ++axis) {
    p = skipBlanks(p, end);
    if (p == end) return true;  // missing coordinates stay 0
    const char *stop = vy_ParserBase::scanShortNumber(p, end, &xyz[axis]);
    // (A sign that parseNumber refuses, as in "+1" or "1e+2", goes the
    // general way.)
    if (stop == nullptr || (stop < end && !isBlank(*stop)) ||
        std::memchr(p, '+', static_cast<std::size_t>(stop - p)) != nullptr)
      return false;
    p = stop;
  }
  return true;
}

// The name of an Object chunk from its opening line: the text between the
// quotes (blanks included), or else the word after "Object"; empty for any
// other line.
std::string objectName(std::string_view line) {
  const std::string_view head = line.substr(0, line.find('{'));
  vy_ParserBase::TokenCursor words(head);
  if (words.next() != "Object") return std::string();
  const std::size_t open = head.find('"');
  const std::size_t close = open == std::string_view::npos ? open : head.find('"', open + 1);
  if (close != std::string_view::npos) return std::string(head.substr(open + 1, close - open - 1));
  return std::string(words.next());
}

}  // namespace

vy_MQOParser::vy_MQOParser() : chunkTree_(std::make_unique<vy_Tree>(kRootName)) {}

vy_MQOParser::~vy_MQOParser() = default;

void vy_MQOParser::setIFSTexture(vy_IFSTexture *target) {
  ifsTarget_ = target;
  setParserData(target ? target->getFaceSet() : nullptr);
  meshTarget_ = nullptr;
}

void vy_MQOParser::setMeshTexture(vy_MeshTexture *target) {
  meshTarget_ = target;
  setParserData(nullptr);
  ifsTarget_ = nullptr;
}

bool vy_MQOParser::hasTarget() const {
  return getParserData() != nullptr || meshTarget_ != nullptr;
}

bool vy_MQOParser::failReading(const LineReader &lines, Failure atEnd) {
  return linesEnded(lines) ? fail(atEnd) : false;
}

std::vector<vy_TexCoord> vy_MQOParser::getFaceCoords(std::size_t face) const {
  if (face >= coordStart_.size() || coordStart_[face] < 0) return {};
  const auto first = coords_.begin() + coordStart_[face];
  return std::vector<vy_TexCoord>(first, first + kTriangleCorners);
}

// ------------------------------------------------------------------ reading

bool vy_MQOParser::readMQOFile(const std::string &file, const std::string &object, int material,
                               bool flag) {
  clearReadRecord();
  if (!hasTarget()) return fail(Failure::NoTarget);
  Input input;
  return openInput(file, &input) && readDocument(input, true, object, material, flag);
}

bool vy_MQOParser::readMQOBytes(std::string_view bytes, const std::string &object, int material,
                                bool flag) {
  clearReadRecord();
  if (!hasTarget()) return fail(Failure::NoTarget);
  Input input(bytes);
  return readDocument(input, true, object, material, flag);
}

bool vy_MQOParser::readMQOData(const char *text, const std::string &object, int material,
                               bool flag) {
  clearReadRecord();
  if (!hasTarget()) return fail(Failure::NoTarget);
  if (!text) return fail(Failure::NoText);
  Input input{std::string_view(text)};
  return readDocument(input, false, object, material, flag);
}

bool vy_MQOParser::readDocument(Input &input, bool withHeader, const std::string &object,
                                int material, bool flag) {
  LineReader lines(input);
  if (withHeader && !readHeader(&lines)) return false;
  resetRead(object, material);
  if (!parseText(&lines)) return false;
  input = Input();  // a file is closed before the shape is built
  return finishRead(flag);
}

bool vy_MQOParser::listObjects(const std::string &file, std::vector<ObjectEntry> *objects) {
  clearReadRecord();
  objects->clear();
  Input input;
  if (!openInput(file, &input)) return false;
  LineReader lines(input);
  return readHeader(&lines) && scanObjects(&lines, std::string_view(), objects, nullptr, nullptr);
}

bool vy_MQOParser::listObjects(std::string_view bytes, std::vector<ObjectEntry> *objects,
                               std::vector<TextPart> *objectParts,
                               std::vector<TextPart> *materialParts) {
  clearReadRecord();
  objects->clear();
  objectParts->clear();
  materialParts->clear();
  Input input(bytes);
  LineReader lines(input);
  return readHeader(&lines) && scanObjects(&lines, bytes, objects, objectParts, materialParts);
}

// The listing after the header; with parts (lines read from bytes) also
// where each object's chunk and each Material chunk lie.
bool vy_MQOParser::scanObjects(LineReader *lines, std::string_view bytes,
                               std::vector<ObjectEntry> *objects,
                               std::vector<TextPart> *objectParts,
                               std::vector<TextPart> *materialParts) {
  const bool withParts = objectParts != nullptr && materialParts != nullptr;
  // Where a line starts, and where its break ends (a line handed out
  // always has one).
  auto startOf = [&](std::string_view line) { return static_cast<std::size_t>(line.data() - bytes.data()); };
  auto endOf = [&](std::string_view line) { return startOf(line) + line.size() + 1; };
  auto partFrom = [&](std::string_view line) {
    return TextPart{startOf(line), endOf(line), lines->lineNumber() - 1};
  };
  std::size_t depth = 0;
  std::size_t materialDepth = 0;  // the depth inside a Material chunk, 0 outside
  bool inObject = false;
  std::string_view line;
  while (lines->next(&line)) {
    if (line.find('{') != std::string_view::npos) {
      if (depth++ == 0) {
        std::string name = objectName(line);
        inObject = !name.empty();
        if (inObject) objects->push_back(ObjectEntry{std::move(name), 0, true});
        if (inObject && withParts) objectParts->push_back(partFrom(line));
      }
      if (withParts && materialDepth == 0 &&
          TokenCursor(line.substr(0, line.find('{'))).next() == "Material") {
        materialDepth = depth;
        materialParts->push_back(partFrom(line));
      }
    } else if (line.find('}') != std::string_view::npos) {
      if (depth == 0) continue;  // a stray brace closes nothing
      if (withParts && depth == 1 && inObject) objectParts->back().end = endOf(line);
      if (withParts && depth == materialDepth) {
        materialParts->back().end = endOf(line);
        materialDepth = 0;
      }
      if (--depth == 0) inObject = false;
    } else if (inObject && depth == 1) {
      // The attributes the listing tells: the level and the visibility.
      TokenCursor words(line);
      const std::string_view key = words.next();
      int value = 0;
      if ((key == "depth" || key == "visible") && parseInteger(words.next(), &value)) {
        if (key == "depth") objects->back().depth = value;
        else objects->back().visible = value != 0;
      }
    }
  }
  // A chunk the text does not close runs to its end.
  if (withParts && inObject) objectParts->back().end = bytes.size();
  if (withParts && materialDepth > 0) materialParts->back().end = bytes.size();
  return linesEnded(*lines);
}

bool vy_MQOParser::readObjectPart(std::string_view bytes, const std::string &object,
                                  const TextPart &objectPart,
                                  const std::vector<TextPart> &materialParts, int material,
                                  bool flag) {
  clearReadRecord();
  if (!hasTarget()) return fail(Failure::NoTarget);
  // The parts in file order; a material chunk inside the object is read
  // with it.
  std::vector<TextPart> parts;
  for (const TextPart &part : materialParts)
    if (part.end <= objectPart.begin || part.begin >= objectPart.end) parts.push_back(part);
  parts.push_back(objectPart);
  std::sort(parts.begin(), parts.end(),
            [](const TextPart &a, const TextPart &b) { return a.begin < b.begin; });
  resetRead(object, material);
  for (const TextPart &part : parts) {
    const std::size_t end = std::min(part.end, bytes.size());
    if (part.begin > end) continue;
    LineReader lines(bytes.substr(part.begin, end - part.begin), part.lineFeedsBefore);
    if (!parseLines(&lines)) return false;
  }
  return endText() && finishRead(flag);
}

// The first two lines, joined, must be exactly these words.
bool vy_MQOParser::readHeader(LineReader *lines) {
  static const char *const kHeaderWords[] = {"Metasequoia", "Document", "Format",
                                             "Text",        "Ver",      "1.0"};
  std::string_view first;
  std::string_view second;
  if (!lines->nextUntilLineFeed(&first)) return failReading(*lines, Failure::BadHeader);
  // Reading the second line ends the view of the first: keep a copy.
  const std::string firstCopy(first);
  if (!lines->nextUntilLineFeed(&second)) return failReading(*lines, Failure::BadHeader);
  TokenCursor firstWords(firstCopy);
  TokenCursor secondWords(second);
  for (const char *word : kHeaderWords) {
    std::string_view token = firstWords.next();
    if (token.empty()) token = secondWords.next();
    if (token != word) return fail(Failure::BadHeader);
  }
  if (!firstWords.next().empty() || !secondWords.next().empty()) return fail(Failure::BadHeader);
  return true;
}

void vy_MQOParser::resetRead(const std::string &object, int material) {
  // A parser may be asked twice; each read starts from nothing.
  chunkTree_->clear(kRootName);
  positions_ = {};
  triangles_ = {};
  faceMaterials_ = {};
  coords_ = {};
  coordStart_ = {};
  materials_.clear();
  objectName_ = object;
  everyObject_ = object == kEveryObject;
  object_ = Object();
  materialFilter_ = material;
  declaredVertices_ = -1;
  vertexLines_ = 0;
  highestVertex_ = -1;
  faceBound_ = 0;
  quadReserved_ = false;
  openChunks_.assign(1, OpenChunk{Chunk::Root, chunkTree_->getRoot()});
  objectDepth_ = 0;
}

// Every line of the text; a last line without a break is not read.
bool vy_MQOParser::parseText(LineReader *lines) { return parseLines(lines) && endText(); }

bool vy_MQOParser::parseLines(LineReader *lines) {
  lines_ = lines;
  std::string_view line;
  bool ok = true;
  while (ok && lines->next(&line)) ok = parseLine(line);
  lines_ = nullptr;
  if (!ok) {
    // The line read, unless the failure belongs to a line of its own.
    if (failure_.kind == PlaceKind::None) {
      failure_.kind = PlaceKind::Line;
      failure_.place = lines->lineNumber();
    }
    return false;
  }
  if (lines->status() != LineReader::Status::End) return failReading(*lines, Failure::ReadError);
  return true;
}

bool vy_MQOParser::endText() {
  // Vertex or face data cut off inside its chunk is incomplete; an object
  // whose chunk the text does not close ends with it.
  for (const OpenChunk &chunk : openChunks_) {
    if (chunk.kind == Chunk::Vertex || chunk.kind == Chunk::Face) return fail(Failure::DataCutOff);
  }
  return !insideObject() || endObject();
}

bool vy_MQOParser::parseLine(std::string_view line) {
  if (line.find('{') != std::string_view::npos) return openChunk(line);
  if (line.find('}') != std::string_view::npos) return closeChunk();
  switch (openChunks_.back().kind) {
    case Chunk::Vertex:
      return parseVertexLine(line);
    case Chunk::Face:
      return parseFaceLine(line);
    case Chunk::Material:
      return parseMaterialLine(line);
    case Chunk::Object:
      return parseObjectAttribute(line);
    default:
      return true;
  }
}

bool vy_MQOParser::insideObject() const { return objectDepth_ > 0; }

bool vy_MQOParser::openChunk(std::string_view line) {
  const Chunk parent = openChunks_.back().kind;
  // Vertex and face chunks hold data lines only.
  if (parent == Chunk::Vertex || parent == Chunk::Face) return fail(Failure::ChunkInsideData);
  if (static_cast<int>(openChunks_.size()) > kMaxChunkDepth) return fail(Failure::ChunksTooDeep);

  std::string head(line.substr(0, line.find('{')));
  trimString(&head);
  std::string name = popWord(&head, "");
  std::string value = popWord(&head, "");
  replaceChars(&value, "\"", "");
  // An object's name is all that stands between its quotes, blanks too.
  if (name == "Object") value = objectName(line);

  Chunk kind = Chunk::Other;
  if (name == "Object" && !insideObject() && (everyObject_ || value == objectName_)) {
    kind = Chunk::Object;
    object_ = Object();
    object_.name = value;
    object_.line = lines_ ? lines_->lineNumber() : 0;
    beginObject();
  } else if (name == "Material") {
    kind = Chunk::Material;
  } else if ((name == "vertex" || name == "face") && insideObject()) {
    long long count = 0;
    if (!value.empty() && !parseInteger(value, &count)) return fail(Failure::BadCount);
    if (count < 0 || count > INT_MAX) return fail(Failure::BadCount);
    if (name == "vertex") {
      kind = Chunk::Vertex;
      declaredVertices_ = count;
      reserveVertices(count);
    } else {
      kind = Chunk::Face;
      reserveTriangles(count);
    }
  }

  vy_TreeData *node = chunkTree_->addNode(openChunks_.back().node, name);
  if (node) node->setObject(std::make_unique<_vy_MQOPropertyList>(name, value));
  openChunks_.push_back(OpenChunk{kind, node});
  if (kind == Chunk::Object) ++objectDepth_;
  return true;
}

bool vy_MQOParser::closeChunk() {
  if (openChunks_.size() <= 1)
    return true;  // a stray closing brace at the top level changes nothing
  const Chunk kind = openChunks_.back().kind;
  openChunks_.pop_back();
  if (kind == Chunk::Vertex && vertexLines_ != declaredVertices_)
    return fail(Failure::TooFewVertices);
  if (kind == Chunk::Object) {
    --objectDepth_;
    return endObject();
  }
  return true;
}

// The object's vertices are numbered from its first; its faces name them
// by their place in the object.
void vy_MQOParser::beginObject() {
  object_.firstVertex = positions_.size() / 3;
  object_.firstTriangle = triangleCount();
  declaredVertices_ = -1;
  vertexLines_ = 0;
  highestVertex_ = -1;
}

// "visible 0" hides the object; "mirror", "mirror_axis" and "mirror_dis"
// reflect it. Other attributes are not used.
bool vy_MQOParser::parseObjectAttribute(std::string_view line) {
  TokenCursor words(line);
  const std::string_view key = words.next();
  const std::string_view value = words.next();
  int number = 0;
  if (key == "visible" || key == "mirror" || key == "mirror_axis") {
    if (!parseInteger(value, &number) || number < 0)
      return failWith(Failure::BadField, 0, "the " + std::string(key) + " attribute");
    if (key == "visible") object_.visible = number != 0;
    else if (key == "mirror") object_.mirror = number;
    else object_.mirrorAxes = number;
  } else if (key == "mirror_dis") {
    if (!parseNumber(value, &object_.mirrorDistance) || object_.mirrorDistance < 0)
      return failWith(Failure::BadField, 0, "the mirror_dis attribute");
  }
  return true;
}

// Every vertex number must name a vertex both declared and read (without a
// vertex chunk, declared -1, any face fails). A hidden object read as one
// of all is dropped; a mirrored one gets its reflected copies.
bool vy_MQOParser::endObject() {
  const std::size_t triangles = triangleCount() - object_.firstTriangle;
  if (triangles > 0 && !(highestVertex_ < std::min(declaredVertices_, vertexLines_)))
    return failWith(Failure::IndexOutOfRange, object_.line,
                    "a face of the object \"" + object_.name + "\" names vertex " +
                        std::to_string(highestVertex_) + " of " +
                        std::to_string(std::max(0LL, std::min(declaredVertices_, vertexLines_))));
  if (everyObject_ && !object_.visible) {
    noteSkipped("hidden object", object_.line);
    positions_.resize(3 * object_.firstVertex);
    triangles_.resize(3 * object_.firstTriangle);
    faceMaterials_.resize(object_.firstTriangle);
    if (!coordStart_.empty()) {
      coordStart_.resize(object_.firstTriangle);
      const auto withCoords = std::find_if(coordStart_.rbegin(), coordStart_.rend(),
                                           [](int start) { return start >= 0; });
      coords_.resize(withCoords == coordStart_.rend() ? 0 : *withCoords + 3);
    }
    return true;
  }
  if (object_.mirror != 0)
    for (int axis = 0; axis < 3; ++axis)
      if (object_.mirrorAxes & (1 << axis)) mirrorObject(axis);
  return true;
}

// A reflected copy of the object across the plane where coordinate axis is
// 0, its faces turned so that their fronts face out. Joined at the seam
// (mirror 2), a vertex within the mirror distance of the plane serves both
// halves.
void vy_MQOParser::mirrorObject(int axis) {
  const std::size_t first = object_.firstVertex, count = positions_.size() / 3 - first;
  std::vector<int> image(count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t v = first + k;
    if (object_.mirror == 2 && std::fabs(positions_[3 * v + axis]) <= object_.mirrorDistance) {
      image[k] = static_cast<int>(v);
      continue;
    }
    image[k] = static_cast<int>(positions_.size() / 3);
    for (int c = 0; c < 3; ++c)
      positions_.push_back(c == axis ? -positions_[3 * v + c] : positions_[3 * v + c]);
  }
  const std::size_t end = triangleCount();
  for (std::size_t t = object_.firstTriangle; t < end; ++t) {
    const int *corners = &triangles_[3 * t];
    const int turned[3] = {image[corners[0] - first], image[corners[2] - first],
                           image[corners[1] - first]};
    vy_TexCoord coords[3];
    const bool hasCoords = t < coordStart_.size() && coordStart_[t] >= 0;
    if (hasCoords) {
      const vy_TexCoord *c = &coords_[static_cast<std::size_t>(coordStart_[t])];
      coords[0] = c[0];
      coords[1] = c[2];
      coords[2] = c[1];
    }
    addTriangle(turned, hasCoords ? coords : nullptr, faceMaterials_[t]);
  }
}

// A declared count is only a claim: the arrays are reserved for no more
// lines than the rest of the text can hold (a vertex line takes at least
// two bytes, a face line at least ten), so that a well-formed file grows no
// array twice and a lying one costs nothing.
void vy_MQOParser::reserveVertices(long long declared) {
  const std::size_t bound = lines_ ? lines_->remainingBytes() / 2 : 0;
  const std::size_t count = std::min(static_cast<std::size_t>(declared), bound);
  positions_.reserve(positions_.size() + 3 * count);
}

void vy_MQOParser::reserveTriangles(long long faces) {
  faceBound_ = std::min(static_cast<std::size_t>(faces), lines_ ? lines_->remainingBytes() / 10 : 0);
  triangles_.reserve(triangles_.size() + 3 * faceBound_);
  faceMaterials_.reserve(faceMaterials_.size() + faceBound_);
}

// "x y z"; missing coordinates read as 0.
bool vy_MQOParser::parseVertexLine(std::string_view line) {
  double xyz[3] = {0.0, 0.0, 0.0};
  if (!scanShortVertexLine(line, xyz)) {
    TokenCursor cursor(line);
    for (double &value : xyz) {
      value = 0.0;
      const std::string_view token = cursor.next();
      if (!token.empty() && !parseNumber(token, &value)) return fail(Failure::BadVertexLine);
    }
  }
  if (vertexLines_ >= declaredVertices_) return fail(Failure::TooManyVertices);
  ++vertexLines_;
  for (double value : xyz) positions_.push_back(value);
  return true;
}

// "n V(...) M(m) UV(...)" with n = 3 or 4; other groups are skipped. The
// usual line goes through a scanner of its own; any other line (or a
// faulty one, to be told what is wrong) through the general tokenizer.
bool vy_MQOParser::parseFaceLine(std::string_view line) {
  FaceLine face;
  if (!scanPlainFaceLine(line, &face) && !tokenizeFaceLine(line, &face)) return false;
  return takeFace(&face);
}

// The face lines modellers write: the corner count 3 or 4, then only
// "V", "M" and "UV" groups whose numbers are plain tokens. Reads them as
// the general tokenizer would, in one pass over the characters; false
// (face untouched where it matters) for any other line.
bool vy_MQOParser::scanPlainFaceLine(std::string_view line, FaceLine *face) {
  const char *p = line.data();
  const char *const end = p + line.size();
  p = skipBlanks(p, end);
  if (p == end || (*p != '3' && *p != '4') || (p + 1 < end && !isBlank(p[1]))) return false;
  face->corners = *p++ - '0';
  for (p = skipBlanks(p, end); p < end; p = skipBlanks(p, end)) {
    if (const char *group = openGroup(p, end, "V")) {
      for (int i = 0; i < face->corners && group; ++i)
        group = scanGroupInteger(group, end, false, &face->vertex[i]);
      if (!group || !(p = closeGroup(group, end))) return false;
      std::swap(face->vertex[0], face->vertex[2]);
      face->hasVertices = true;
    } else if (const char *group = openGroup(p, end, "M")) {
      group = scanGroupInteger(group, end, true, &face->material);
      if (!group || !(p = closeGroup(group, end))) return false;
    } else if (const char *group = openGroup(p, end, "UV")) {
      for (int i = 0; i < face->corners; ++i) {
        double uv[2] = {0.0, 0.0};
        for (double &value : uv) {
          group = skipBlanks(group, end);
          const char *stop = group;
          while (stop < end && !isBlank(*stop) && !brackets().contains(*stop)) ++stop;
          if (!parseNumber(std::string_view(group, static_cast<std::size_t>(stop - group)), &value))
            return false;
          group = stop;
        }
        face->coord[i].set(uv[0], 1.0 - uv[1]);
      }
      if (!(p = closeGroup(group, end))) return false;
      std::swap(face->coord[0], face->coord[2]);
      face->hasCoords = true;
    } else {
      return false;
    }
  }
  return true;
}

bool vy_MQOParser::tokenizeFaceLine(std::string_view line, FaceLine *face) {
  *face = FaceLine();
  TokenCursor cursor(line, brackets());
  int &corners = face->corners;
  if (!parseInteger(cursor.next(), &corners) || corners < 2 || corners > 4)
    return fail(Failure::BadCornerCount);
  int *vertex = face->vertex;
  vy_TexCoord *coord = face->coord;
  for (std::string_view token = cursor.next(); !token.empty(); token = cursor.next()) {
    if (token == "V") {
      if (!cursor.take("(")) return fail(Failure::BadVertexGroup);
      for (int i = 0; i < corners; ++i) {
        if (!parseInteger(cursor.next(), &vertex[i]) || vertex[i] < 0)
          return fail(Failure::BadVertexGroup);
      }
      if (!cursor.take(")")) return fail(Failure::BadVertexGroup);
      if (corners > 2) std::swap(vertex[0], vertex[2]);
      face->hasVertices = true;
    } else if (token == "M") {
      if (!cursor.take("(") || !parseInteger(cursor.next(), &face->material) || !cursor.take(")"))
        return fail(Failure::BadMaterialGroup);
    } else if (token == "UV") {
      if (!cursor.take("(")) return fail(Failure::BadCoordinateGroup);
      for (int i = 0; i < corners; ++i) {
        double u = 0.0;
        double v = 0.0;
        if (!parseNumber(cursor.next(), &u) || !parseNumber(cursor.next(), &v))
          return fail(Failure::BadCoordinateGroup);
        coord[i].set(u, 1.0 - v);
      }
      if (!cursor.take(")")) return fail(Failure::BadCoordinateGroup);
      if (corners > 2) std::swap(coord[0], coord[2]);
      face->hasCoords = true;
    }
  }
  return true;
}

// The face read from a line becomes one or two triangles (or is dropped).
bool vy_MQOParser::takeFace(FaceLine *face) {
  const int corners = face->corners;
  int *vertex = face->vertex;
  const vy_TexCoord *coord = face->coord;
  // A face must say which vertices it joins.
  if (!face->hasVertices) return fail(Failure::FaceWithoutVertices);
  if (corners == 2) {
    // An edge drawn as a line: no face.
    noteSkipped("line (a face of two corners)", lines_ ? lines_->lineNumber() : 0);
    return true;
  }
  if (materialFilter_ >= 0 && face->material != materialFilter_) return true;

  const int first = static_cast<int>(object_.firstVertex);
  for (int i = 0; i < corners; ++i) {
    // (A number past every vertex there can be is refused at once.)
    if (vertex[i] > INT_MAX - first) return fail(Failure::IndexOutOfRange);
    highestVertex_ = std::max(highestVertex_, vertex[i]);
    vertex[i] += first;
  }
  if (corners == 4 && !quadReserved_) {
    // Quadrilaterals make two triangles each.
    quadReserved_ = true;
    triangles_.reserve(triangles_.size() + 6 * faceBound_);
    faceMaterials_.reserve(faceMaterials_.size() + 2 * faceBound_);
  }
  addTriangle(vertex, face->hasCoords ? coord : nullptr, face->material);
  if (corners == 4) {
    const int second[3] = {vertex[0], vertex[2], vertex[3]};
    const vy_TexCoord secondCoord[3] = {coord[0], coord[2], coord[3]};
    addTriangle(second, face->hasCoords ? secondCoord : nullptr, face->material);
  }
  return true;
}

void vy_MQOParser::addTriangle(const int *vertex, const vy_TexCoord *coord, int material) {
  if (coord != nullptr && coordStart_.empty()) {
    // The first face with coordinates: the faces before it have none.
    coordStart_.reserve(triangleCount() + 2 * faceBound_);
    coordStart_.assign(triangleCount(), -1);
    coords_.reserve(3 * faceBound_);
  }
  if (!coordStart_.empty() || coord != nullptr) {
    coordStart_.push_back(coord ? static_cast<int>(coords_.size()) : -1);
    if (coord)
      for (int corner = 0; corner < kTriangleCorners; ++corner) coords_.push_back(coord[corner]);
  }
  // (Element by element: a range insert of three values costs a library call.)
  for (int corner = 0; corner < kTriangleCorners; ++corner) triangles_.push_back(vertex[corner]);
  faceMaterials_.push_back(material);
}

// "name col(r g b a) dif(d) amb(a) emi(e) spc(s) power(p) ..."
bool vy_MQOParser::parseMaterialLine(std::string_view line) {
  TokenCursor cursor(line, brackets());
  cursor.next();  // the material's name is not used
  float color[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  float diffuse = 0.0f;
  float ambient = 0.0f;
  float emission = 0.0f;
  float specular = 0.0f;
  float power = 0.0f;
  for (std::string_view token = cursor.next(); !token.empty(); token = cursor.next()) {
    bool ok = true;
    if (token == "col") {
      ok = cursor.take("(");
      for (float &channel : color) ok = ok && parseNumber(cursor.next(), &channel);
      ok = ok && cursor.take(")");
    } else if (token == "dif") {
      ok = parseOneNumberGroup(&cursor, &diffuse);
    } else if (token == "amb") {
      ok = parseOneNumberGroup(&cursor, &ambient);
    } else if (token == "emi") {
      ok = parseOneNumberGroup(&cursor, &emission);
    } else if (token == "spc") {
      ok = parseOneNumberGroup(&cursor, &specular);
    } else if (token == "power") {
      ok = parseOneNumberGroup(&cursor, &power);
    }
    if (!ok) return fail(Failure::BadMaterialLine);
  }

  vy_Material material;
  material.setAlpha(color[3]);
  material.setAmbient(color[0] * ambient, color[1] * ambient, color[2] * ambient);
  material.setDiffuse(color[0] * diffuse, color[1] * diffuse, color[2] * diffuse);
  material.setEmission(color[0] * emission, color[1] * emission, color[2] * emission);
  material.setSpecular(color[0] * specular, color[1] * specular, color[2] * specular);
  material.setShininess(power);
  materials_.push_back(material);
  return true;
}

// ------------------------------------------------------------ after reading

bool vy_MQOParser::finishRead(bool flag) {
  dropUnusedVertices();
  std::vector<std::vector<int>> duplicates;
  if (seamSplit_ && !coordStart_.empty())
    duplicates = splitSeams();
  else if (ifsTarget_)
    duplicates.resize(positions_.size() / 3);

  const std::size_t triangles = triangleCount();
  faceCount_ = triangles;
  vertexCount_ = positions_.size() / 3;
  if (meshTarget_) {
    // A mesh triangle needs its three coordinates.
    if (triangles > 0 && (coordStart_.empty() ||
                          std::find(coordStart_.begin(), coordStart_.end(), -1) != coordStart_.end()))
      return fail(Failure::FaceWithoutCoords);
    if (!meshTarget_->setTriNum(static_cast<int>(triangles))) return fail(Failure::TargetRefused);
    fillMesh();
  }
  if (getParserData() && !buildShape(flag)) return fail(Failure::TargetRefused);
  if (ifsTarget_) {
    ifsTarget_->setSeamDuplicates(std::move(duplicates));
    fillTextureCoords(triangles);
    // Faces without coordinates leave holes at the end: the drawer hands
    // the coordinates to OpenGL beside the positions, one per position.
    ifsTarget_->padTextureCoords();
  }
  return true;
}

// Keeps the vertices that faces use, in their order, and renumbers the
// faces; in place, since a vertex only ever moves to a lower index.
void vy_MQOParser::dropUnusedVertices() {
  const std::size_t vertices = positions_.size() / 3;
  std::vector<int> newIndex(vertices, -1);
  for (int index : triangles_) newIndex[static_cast<std::size_t>(index)] = 0;
  if (std::find(newIndex.begin(), newIndex.end(), -1) == newIndex.end())
    return;  // every vertex is used: nothing moves
  std::size_t kept = 0;
  for (std::size_t v = 0; v < vertices; ++v) {
    if (newIndex[v] < 0) continue;
    newIndex[v] = static_cast<int>(kept);
    std::copy_n(&positions_[3 * v], 3, &positions_[3 * kept]);
    ++kept;
  }
  positions_.resize(3 * kept);
  for (int &index : triangles_) index = newIndex[static_cast<std::size_t>(index)];
}

// Gives every (vertex, coordinate) pair its own vertex: the first coordinate
// a vertex meets keeps it, every further distinct one gets a copy appended
// to the vertices. Returns, per vertex before the split, its copies
// (counted from 0).
std::vector<std::vector<int>> vy_MQOParser::splitSeams() {
  const std::size_t original = positions_.size() / 3;
  std::vector<std::vector<int>> duplicates(original);
  // The coordinate each original vertex carries once it has one, and the
  // coordinate of each copy (copy k is vertex original + k).
  std::vector<vy_TexCoord> firstCoord(original);
  std::vector<unsigned char> hasFirst(original, 0);
  std::vector<vy_TexCoord> copyCoord;

  for (std::size_t face = 0; face < coordStart_.size(); ++face) {
    if (coordStart_[face] < 0) continue;
    for (int corner = 0; corner < kTriangleCorners; ++corner) {
      int &index = triangles_[face * kTriangleCorners + corner];
      const std::size_t vertex = static_cast<std::size_t>(index);
      const vy_TexCoord &coord = coords_[static_cast<std::size_t>(coordStart_[face]) + corner];
      if (!hasFirst[vertex]) {
        hasFirst[vertex] = 1;
        firstCoord[vertex] = coord;
        continue;
      }
      if (firstCoord[vertex] == coord) continue;
      std::vector<int> &copies = duplicates[vertex];
      auto match = std::find_if(copies.begin(), copies.end(), [&](int copy) {
        return copyCoord[static_cast<std::size_t>(copy) - original] == coord;
      });
      if (match == copies.end()) {
        const int copy = static_cast<int>(positions_.size() / 3);
        for (int axis = 0; axis < 3; ++axis) positions_.push_back(positions_[3 * vertex + axis]);
        copyCoord.push_back(coord);
        copies.push_back(copy);
        match = copies.end() - 1;
      }
      index = *match;
    }
  }
  return duplicates;
}

bool vy_MQOParser::buildShape(bool flag) {
  vy_ParserData *shape = getParserData();
  shape->clearMaterial();
  for (const vy_Material &material : materials_) shape->pushPalette(material);
  shape->clearData();
  // The arrays go over to the shape; the parser keeps the coordinates.
  vy_PackedMesh mesh;
  mesh.positions = std::exchange(positions_, {});
  mesh.indices = std::exchange(triangles_, {});
  mesh.corners = kTriangleCorners;
  mesh.materials = std::exchange(faceMaterials_, {});
  if (!shape->makeFromPackedData(std::move(mesh), flag)) return false;
  const bool palette = paletteMode_ && shape->getPaletteSize() > 0;
  shape->setMaterialMode(palette ? VY_MATERIAL_PALETTE : VY_MATERIAL_OWN);
  return true;
}

void vy_MQOParser::fillMesh() {
  for (std::size_t face = 0; face < triangleCount(); ++face) {
    vy_Vector corners[kTriangleCorners];
    for (int corner = 0; corner < kTriangleCorners; ++corner) {
      const double *p = &positions_[3 * static_cast<std::size_t>(triangles_[3 * face + corner])];
      corners[corner] = vy_Vector(p[0], p[1], p[2]);
    }
    const int triangle = static_cast<int>(face);
    meshTarget_->setTriPos(triangle, corners);
    meshTarget_->setTriTextureCoord(triangle, &coords_[static_cast<std::size_t>(coordStart_[face])]);
  }
}

void vy_MQOParser::fillTextureCoords(std::size_t triangles) {
  for (std::size_t face = 0; face < std::min(triangles, coordStart_.size()); ++face) {
    if (coordStart_[face] < 0) continue;
    for (int corner = 0; corner < kTriangleCorners; ++corner)
      ifsTarget_->setTextureCoord(static_cast<int>(face), corner,
                                  coords_[static_cast<std::size_t>(coordStart_[face]) + corner]);
  }
}
