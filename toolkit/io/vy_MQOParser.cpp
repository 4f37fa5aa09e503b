#include <toolkit/io/vy_IFSTexture.h>
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char *kRootName = "_MQOParser_root";
constexpr int kTriangleCorners = 3;

// Cuts tokens off the front of a line like vy_ParserBase::popWord, but moves
// a cursor instead of erasing the front of a string, so that a long face
// line costs one pass.
class TokenCursor {
 public:
  // With brackets, each of "()[]{}" is a token of its own, like popWord's
  // extra separators "()[]{}".
  TokenCursor(std::string_view line, bool brackets) : rest_(line), brackets_(brackets) {}

  std::string_view next() {
    std::size_t start = 0;
    while (start < rest_.size() && isBasicSeparator(rest_[start])) ++start;
    if (start == rest_.size()) {
      rest_ = std::string_view();
      return std::string_view();
    }
    std::size_t stop = start + 1;
    if (!isExtra(rest_[start])) {
      while (stop < rest_.size() && !isBasicSeparator(rest_[stop]) && !isExtra(rest_[stop])) ++stop;
    }
    const std::string_view token = rest_.substr(start, stop - start);
    rest_.remove_prefix(stop);
    return token;
  }

 private:
  static bool isBasicSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
  }
  bool isExtra(char c) const {
    return brackets_ && (c == '(' || c == ')' || c == '[' || c == ']' || c == '{' || c == '}');
  }

  std::string_view rest_;
  bool brackets_;
};

// Whole-token integer: an optional minus sign and digits, nothing else.
bool parseInteger(std::string_view token, long long *value) {
  if (token.empty()) return false;
  const char *end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end;
}

bool parseInt(std::string_view token, int *value) {
  long long wide = 0;
  if (!parseInteger(token, &wide) || wide < INT_MIN || wide > INT_MAX) return false;
  *value = static_cast<int>(wide);
  return true;
}

// Whole-token finite decimal number made of "-0123456789.Ee" only (no plus
// signs, no "inf" or "nan").
template <typename Real>
bool parseNumber(std::string_view token, Real *value) {
  if (token.empty()) return false;
  for (char c : token) {
    if (!((c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e' || c == 'E')) return false;
  }
  const char *end = token.data() + token.size();
  const auto result = std::from_chars(token.data(), end, *value);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*value);
}

// One header line, line feed included; false at the end of the file, on a
// zero byte or past the line limit.
bool readHeaderLine(FILE *file, std::string *line) {
  for (;;) {
    const int c = std::getc(file);
    if (c == EOF || c == '\0' || line->size() > vy_MQOParser::kMaxLineLength + 1) return false;
    line->push_back(static_cast<char>(c));
    if (c == '\n') return true;
  }
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

bool expect(TokenCursor *cursor, const char *text) { return cursor->next() == text; }

// "(" number ")" as in dif(0.8).
bool parseOneNumberGroup(TokenCursor *cursor, float *value) {
  return expect(cursor, "(") && parseNumber(cursor->next(), value) && expect(cursor, ")");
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

std::vector<vy_TexCoord> vy_MQOParser::getFaceCoords(std::size_t face) const {
  if (face >= faceHasCoords_.size() || !faceHasCoords_[face]) return {};
  const auto first = faceCoords_.begin() + static_cast<std::ptrdiff_t>(face * kTriangleCorners);
  return std::vector<vy_TexCoord>(first, first + kTriangleCorners);
}

// ------------------------------------------------------------------ reading

bool vy_MQOParser::readMQOFile(const std::string &file, const std::string &object, int material,
                               bool flag) {
  if (!hasTarget()) return false;
  std::unique_ptr<FILE, int (*)(FILE *)> handle(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!handle) return false;

  // Header test: the first two lines, joined, must be exactly these words.
  std::string header;
  if (!readHeaderLine(handle.get(), &header) || !readHeaderLine(handle.get(), &header))
    return false;
  static const char *const kHeaderWords[] = {"Metasequoia", "Document", "Format",
                                             "Text",        "Ver",      "1.0"};
  for (const char *word : kHeaderWords) {
    if (popWord(&header, "") != word) return false;
  }
  if (!popWord(&header, "").empty()) return false;

  resetRead(object, material);
  if (!parseFile(handle.get())) return false;
  handle.reset();
  return finishRead(flag);
}

bool vy_MQOParser::readMQOData(const char *text, const std::string &object, int material,
                               bool flag) {
  if (!hasTarget() || !text) return false;
  resetRead(object, material);
  const char *end = text + std::strlen(text);
  if (parseLines(text, end) == nullptr || !finishText()) return false;
  return finishRead(flag);
}

void vy_MQOParser::resetRead(const std::string &object, int material) {
  // A parser may be asked twice; each read starts from nothing.
  chunkTree_->clear(kRootName);
  vertices_.clear();
  usedVertices_.clear();
  faces_.clear();
  faceCoords_.clear();
  faceHasCoords_.clear();
  materials_.clear();
  faceMaterials_.clear();
  objectName_ = object;
  materialFilter_ = material;
  declaredVertices_ = -1;
  openChunks_.assign(1, OpenChunk{Chunk::Root, chunkTree_->getRoot()});
  objectDepth_ = 0;
}

// Lines end at a carriage return or a line feed; empty lines are skipped.
// Returns where the unfinished last line starts (end when there is none),
// or null when a line fails.
const char *vy_MQOParser::parseLines(const char *begin, const char *end) {
  const char *cursor = begin;
  while (cursor < end) {
    const char *lineEnd = cursor;
    while (lineEnd < end && !isLineBreak(*lineEnd)) ++lineEnd;
    if (lineEnd == end) break;
    const std::size_t length = static_cast<std::size_t>(lineEnd - cursor);
    if (length > kMaxLineLength) return nullptr;
    if (length > 0 && !parseLine(std::string_view(cursor, length))) return nullptr;
    cursor = lineEnd + 1;
  }
  return end - cursor > static_cast<std::ptrdiff_t>(kMaxLineLength) ? nullptr : cursor;
}

// The file's lines block by block; a line that straddles two blocks is
// carried over. A last line without a line break is not read.
bool vy_MQOParser::parseFile(FILE *file) {
  std::vector<char> block(1 << 16);
  std::string carried;
  std::size_t got = 0;
  while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
    const char *begin = block.data();
    const char *end = begin + got;
    // Text only: a zero byte means this is not a Metasequoia text file.
    if (std::memchr(begin, '\0', got) != nullptr) return false;
    if (!carried.empty()) {
      const char *lineEnd = std::find_if(begin, end, isLineBreak);
      carried.append(begin, lineEnd);
      if (carried.size() > kMaxLineLength) return false;
      if (lineEnd == end) continue;
      if (!parseLine(carried)) return false;
      carried.clear();
      begin = lineEnd + 1;
    }
    const char *rest = parseLines(begin, end);
    if (rest == nullptr) return false;
    carried.assign(rest, end);
  }
  return std::ferror(file) == 0 && finishText();
}

// Vertex or face data cut off inside its chunk is incomplete.
bool vy_MQOParser::finishText() const {
  for (const OpenChunk &chunk : openChunks_) {
    if (chunk.kind == Chunk::Vertex || chunk.kind == Chunk::Face) return false;
  }
  return true;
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
    default:
      return true;
  }
}

bool vy_MQOParser::insideObject() const { return objectDepth_ > 0; }

bool vy_MQOParser::openChunk(std::string_view line) {
  const Chunk parent = openChunks_.back().kind;
  // Vertex and face chunks hold data lines only.
  if (parent == Chunk::Vertex || parent == Chunk::Face) return false;
  if (static_cast<int>(openChunks_.size()) > kMaxChunkDepth) return false;

  std::string head(line.substr(0, line.find('{')));
  trimString(&head);
  std::string name = popWord(&head, "");
  std::string value = popWord(&head, "");
  replaceChars(&value, "\"", "");

  Chunk kind = Chunk::Other;
  if (name == "Object" && value == objectName_) {
    kind = Chunk::Object;
  } else if (name == "Material") {
    kind = Chunk::Material;
  } else if ((name == "vertex" || name == "face") && insideObject()) {
    long long count = 0;
    if (!value.empty() && !parseInteger(value, &count)) return false;
    if (count < 0 || count > INT_MAX) return false;
    if (name == "vertex") {
      kind = Chunk::Vertex;
      declaredVertices_ = count;
    } else {
      kind = Chunk::Face;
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
  if (kind == Chunk::Object) --objectDepth_;
  if (kind == Chunk::Vertex) return static_cast<long long>(vertices_.size()) == declaredVertices_;
  return true;
}

// "x y z"; missing coordinates read as 0.
bool vy_MQOParser::parseVertexLine(std::string_view line) {
  TokenCursor cursor(line, false);
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double &value : xyz) {
    const std::string_view token = cursor.next();
    if (!token.empty() && !parseNumber(token, &value)) return false;
  }
  if (static_cast<long long>(vertices_.size()) >= declaredVertices_)
    return false;  // more vertex lines than the chunk announced
  vertices_.emplace_back(xyz[0], xyz[1], xyz[2]);
  return true;
}

// "n V(...) M(m) UV(...)" with n = 3 or 4; other groups are skipped.
bool vy_MQOParser::parseFaceLine(std::string_view line) {
  TokenCursor cursor(line, true);
  int corners = 0;
  if (!parseInt(cursor.next(), &corners) || (corners != 3 && corners != 4)) return false;

  int vertex[4] = {0, 0, 0, 0};
  vy_TexCoord coord[4];
  bool hasVertices = false;
  bool hasCoords = false;
  int material = -1;
  for (std::string_view token = cursor.next(); !token.empty(); token = cursor.next()) {
    if (token == "V") {
      if (!expect(&cursor, "(")) return false;
      for (int i = 0; i < corners; ++i) {
        long long number = 0;
        if (!parseInteger(cursor.next(), &number) || number < 0 || number >= INT_MAX) return false;
        vertex[i] = static_cast<int>(number) + 1;
      }
      if (!expect(&cursor, ")")) return false;
      std::swap(vertex[0], vertex[2]);
      hasVertices = true;
    } else if (token == "M") {
      if (!expect(&cursor, "(") || !parseInt(cursor.next(), &material) || !expect(&cursor, ")"))
        return false;
    } else if (token == "UV") {
      if (!expect(&cursor, "(")) return false;
      for (int i = 0; i < corners; ++i) {
        double u = 0.0;
        double v = 0.0;
        if (!parseNumber(cursor.next(), &u) || !parseNumber(cursor.next(), &v)) return false;
        coord[i].set(u, 1.0 - v);
      }
      if (!expect(&cursor, ")")) return false;
      std::swap(coord[0], coord[2]);
      hasCoords = true;
    }
  }
  // A face must say which vertices it joins.
  if (!hasVertices) return false;
  if (materialFilter_ >= 0 && material != materialFilter_) return true;

  auto addTriangle = [&](int a, int b, int c) {
    faces_.push_back({vertex[a], vertex[b], vertex[c]});
    faceMaterials_.push_back(material);
    faceHasCoords_.push_back(hasCoords ? 1 : 0);
    faceCoords_.push_back(hasCoords ? coord[a] : vy_TexCoord());
    faceCoords_.push_back(hasCoords ? coord[b] : vy_TexCoord());
    faceCoords_.push_back(hasCoords ? coord[c] : vy_TexCoord());
  };
  addTriangle(0, 1, 2);
  if (corners == 4) addTriangle(0, 2, 3);
  return true;
}

// "name col(r g b a) dif(d) amb(a) emi(e) spc(s) power(p) ..."
bool vy_MQOParser::parseMaterialLine(std::string_view line) {
  TokenCursor cursor(line, true);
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
      ok = expect(&cursor, "(");
      for (float &channel : color) ok = ok && parseNumber(cursor.next(), &channel);
      ok = ok && expect(&cursor, ")");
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
    if (!ok) return false;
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
  if (!checkVertexNumbers()) return false;
  dropUnusedVertices();
  std::vector<std::vector<int>> duplicates;
  if (seamSplit_)
    duplicates = splitSeams();
  else
    duplicates.resize(usedVertices_.size());

  if (meshTarget_) {
    // A mesh triangle needs its three coordinates.
    for (unsigned char has : faceHasCoords_) {
      if (!has) return false;
    }
    if (!meshTarget_->setTriNum(static_cast<int>(faces_.size()))) return false;
  }
  if (getParserData() && !buildShape(flag)) return false;
  if (meshTarget_) fillMesh();
  if (ifsTarget_) {
    ifsTarget_->setSeamDuplicates(std::move(duplicates));
    fillTextureCoords();
  }
  return true;
}

bool vy_MQOParser::checkVertexNumbers() const {
  const long long limit =
      std::min<long long>(declaredVertices_, static_cast<long long>(vertices_.size()));
  for (const std::vector<int> &face : faces_) {
    for (int number : face) {
      if (number < 1 || number > limit) return false;
    }
  }
  return true;
}

void vy_MQOParser::dropUnusedVertices() {
  std::vector<int> newNumber(vertices_.size(), 0);
  for (const std::vector<int> &face : faces_) {
    for (int number : face) newNumber[number - 1] = 1;
  }
  usedVertices_.clear();
  for (std::size_t i = 0; i < vertices_.size(); ++i) {
    if (newNumber[i]) {
      usedVertices_.push_back(vertices_[i]);
      newNumber[i] = static_cast<int>(usedVertices_.size());
    }
  }
  for (std::vector<int> &face : faces_) {
    for (int &number : face) number = newNumber[number - 1];
  }
}

// Gives every (vertex, coordinate) pair its own vertex: the first coordinate
// a vertex meets keeps it, every further distinct one gets a copy appended
// to the used vertices. Returns, per vertex before the split, its copies
// (counted from 0).
std::vector<std::vector<int>> vy_MQOParser::splitSeams() {
  const std::size_t original = usedVertices_.size();
  std::vector<std::vector<int>> duplicates(original);
  // Coordinate that each original vertex carries, once it has one.
  std::vector<vy_TexCoord> firstCoord(original);
  std::vector<unsigned char> hasFirst(original, 0);
  // Coordinates of the copies, parallel to duplicates.
  std::vector<std::vector<vy_TexCoord>> copyCoords(original);

  for (std::size_t face = 0; face < faces_.size(); ++face) {
    if (!faceHasCoords_[face]) continue;
    for (int corner = 0; corner < kTriangleCorners; ++corner) {
      int &number = faces_[face][corner];
      const std::size_t vertex = static_cast<std::size_t>(number - 1);
      const vy_TexCoord &coord = faceCoords_[face * kTriangleCorners + corner];
      if (!hasFirst[vertex]) {
        hasFirst[vertex] = 1;
        firstCoord[vertex] = coord;
        continue;
      }
      if (firstCoord[vertex] == coord) continue;
      std::vector<vy_TexCoord> &coords = copyCoords[vertex];
      std::size_t match = 0;
      while (match < coords.size() && !(coords[match] == coord)) ++match;
      if (match == coords.size()) {
        const vy_Vector position = usedVertices_[vertex];
        usedVertices_.push_back(position);
        duplicates[vertex].push_back(static_cast<int>(usedVertices_.size()) - 1);
        coords.push_back(coord);
      }
      number = duplicates[vertex][match] + 1;
    }
  }
  return duplicates;
}

bool vy_MQOParser::buildShape(bool flag) {
  vy_ParserData *shape = getParserData();
  shape->clearMaterial();
  for (const vy_Material &material : materials_) shape->pushPalette(material);
  shape->clearData();
  if (!shape->makeFromData(&usedVertices_, &faces_, &faceMaterials_, flag)) return false;
  const bool palette = paletteMode_ && shape->getPaletteSize() > 0;
  shape->setMaterialMode(palette ? VY_MATERIAL_PALETTE : VY_MATERIAL_OWN);
  return true;
}

void vy_MQOParser::fillMesh() {
  for (std::size_t face = 0; face < faces_.size(); ++face) {
    vy_Vector positions[kTriangleCorners];
    for (int corner = 0; corner < kTriangleCorners; ++corner)
      positions[corner] = usedVertices_[faces_[face][corner] - 1];
    const int triangle = static_cast<int>(face);
    meshTarget_->setTriPos(triangle, positions);
    meshTarget_->setTriTextureCoord(triangle, &faceCoords_[face * kTriangleCorners]);
  }
}

void vy_MQOParser::fillTextureCoords() {
  for (std::size_t face = 0; face < faces_.size(); ++face) {
    if (!faceHasCoords_[face]) continue;
    for (int corner = 0; corner < kTriangleCorners; ++corner)
      ifsTarget_->setTextureCoord(static_cast<int>(face), corner,
                                  faceCoords_[face * kTriangleCorners + corner]);
  }
}
