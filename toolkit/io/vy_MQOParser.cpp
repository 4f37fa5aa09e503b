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

using TokenCursor = vy_ParserBase::TokenCursor;

// "(" number ")" as in dif(0.8).
bool parseOneNumberGroup(TokenCursor *cursor, float *value) {
  return cursor->take("(") && vy_ParserBase::parseNumber(cursor->next(), value) &&
         cursor->take(")");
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

bool vy_MQOParser::fail(Failure failure) {
  failure_ = failure;
  return false;
}

bool vy_MQOParser::failReading(const LineReader &lines, Failure atEnd) {
  switch (lines.status()) {
    case LineReader::Status::ZeroByte: return fail(Failure::NotText);
    case LineReader::Status::ReadError: return fail(Failure::ReadError);
    default: return fail(atEnd);
  }
}

const char *vy_MQOParser::failureName(Failure failure) {
  switch (failure) {
    case Failure::None: return "None";
    case Failure::NoTarget: return "NoTarget";
    case Failure::NoText: return "NoText";
    case Failure::CannotOpen: return "CannotOpen";
    case Failure::ReadError: return "ReadError";
    case Failure::NotText: return "NotText";
    case Failure::BadHeader: return "BadHeader";
    case Failure::BadCount: return "BadCount";
    case Failure::ChunkInsideData: return "ChunkInsideData";
    case Failure::ChunksTooDeep: return "ChunksTooDeep";
    case Failure::BadVertexLine: return "BadVertexLine";
    case Failure::TooManyVertices: return "TooManyVertices";
    case Failure::TooFewVertices: return "TooFewVertices";
    case Failure::BadCornerCount: return "BadCornerCount";
    case Failure::BadVertexGroup: return "BadVertexGroup";
    case Failure::BadMaterialGroup: return "BadMaterialGroup";
    case Failure::BadCoordinateGroup: return "BadCoordinateGroup";
    case Failure::FaceWithoutVertices: return "FaceWithoutVertices";
    case Failure::BadMaterialLine: return "BadMaterialLine";
    case Failure::DataCutOff: return "DataCutOff";
    case Failure::VertexOutOfRange: return "VertexOutOfRange";
    case Failure::FaceWithoutCoords: return "FaceWithoutCoords";
    case Failure::TargetRefused: return "TargetRefused";
  }
  return "?";
}

std::vector<vy_TexCoord> vy_MQOParser::getFaceCoords(std::size_t face) const {
  if (face >= faceHasCoords_.size() || !faceHasCoords_[face]) return {};
  const auto first = faceCoords_.begin() + static_cast<std::ptrdiff_t>(face * kTriangleCorners);
  return std::vector<vy_TexCoord>(first, first + kTriangleCorners);
}

// ------------------------------------------------------------------ reading

bool vy_MQOParser::readMQOFile(const std::string &file, const std::string &object, int material,
                               bool flag) {
  failure_ = Failure::None;
  if (!hasTarget()) return fail(Failure::NoTarget);
  std::unique_ptr<FILE, int (*)(FILE *)> handle(std::fopen(file.c_str(), "rb"), &std::fclose);
  if (!handle) return fail(Failure::CannotOpen);
  LineReader lines(handle.get());
  if (!readHeader(&lines)) return false;
  resetRead(object, material);
  if (!parseText(&lines)) return false;
  handle.reset();
  return finishRead(flag);
}

bool vy_MQOParser::readMQOData(const char *text, const std::string &object, int material,
                               bool flag) {
  failure_ = Failure::None;
  if (!hasTarget()) return fail(Failure::NoTarget);
  if (!text) return fail(Failure::NoText);
  resetRead(object, material);
  LineReader lines{std::string_view(text)};
  if (!parseText(&lines)) return false;
  return finishRead(flag);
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

// Every line of the text; a last line without a break is not read.
bool vy_MQOParser::parseText(LineReader *lines) {
  std::string_view line;
  while (lines->next(&line)) {
    if (!parseLine(line)) return false;
  }
  if (lines->status() != LineReader::Status::End) return failReading(*lines, Failure::ReadError);
  // Vertex or face data cut off inside its chunk is incomplete.
  for (const OpenChunk &chunk : openChunks_) {
    if (chunk.kind == Chunk::Vertex || chunk.kind == Chunk::Face) return fail(Failure::DataCutOff);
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
  if (parent == Chunk::Vertex || parent == Chunk::Face) return fail(Failure::ChunkInsideData);
  if (static_cast<int>(openChunks_.size()) > kMaxChunkDepth) return fail(Failure::ChunksTooDeep);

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
    if (!value.empty() && !parseInteger(value, &count)) return fail(Failure::BadCount);
    if (count < 0 || count > INT_MAX) return fail(Failure::BadCount);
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
  if (kind == Chunk::Vertex && static_cast<long long>(vertices_.size()) != declaredVertices_)
    return fail(Failure::TooFewVertices);
  return true;
}

// "x y z"; missing coordinates read as 0.
bool vy_MQOParser::parseVertexLine(std::string_view line) {
  TokenCursor cursor(line);
  double xyz[3] = {0.0, 0.0, 0.0};
  for (double &value : xyz) {
    const std::string_view token = cursor.next();
    if (!token.empty() && !parseNumber(token, &value)) return fail(Failure::BadVertexLine);
  }
  if (static_cast<long long>(vertices_.size()) >= declaredVertices_)
    return fail(Failure::TooManyVertices);
  vertices_.emplace_back(xyz[0], xyz[1], xyz[2]);
  return true;
}

// "n V(...) M(m) UV(...)" with n = 3 or 4; other groups are skipped.
bool vy_MQOParser::parseFaceLine(std::string_view line) {
  TokenCursor cursor(line, brackets());
  int corners = 0;
  if (!parseInteger(cursor.next(), &corners) || (corners != 3 && corners != 4))
    return fail(Failure::BadCornerCount);

  int vertex[4] = {0, 0, 0, 0};
  vy_TexCoord coord[4];
  bool hasVertices = false;
  bool hasCoords = false;
  int material = -1;
  for (std::string_view token = cursor.next(); !token.empty(); token = cursor.next()) {
    if (token == "V") {
      if (!cursor.take("(")) return fail(Failure::BadVertexGroup);
      for (int i = 0; i < corners; ++i) {
        int number = 0;
        if (!parseInteger(cursor.next(), &number) || number < 0 || number == INT_MAX)
          return fail(Failure::BadVertexGroup);
        vertex[i] = number + 1;
      }
      if (!cursor.take(")")) return fail(Failure::BadVertexGroup);
      std::swap(vertex[0], vertex[2]);
      hasVertices = true;
    } else if (token == "M") {
      if (!cursor.take("(") || !parseInteger(cursor.next(), &material) || !cursor.take(")"))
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
      std::swap(coord[0], coord[2]);
      hasCoords = true;
    }
  }
  // A face must say which vertices it joins.
  if (!hasVertices) return fail(Failure::FaceWithoutVertices);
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
  if (!checkVertexNumbers()) return fail(Failure::VertexOutOfRange);
  dropUnusedVertices();
  std::vector<std::vector<int>> duplicates;
  if (seamSplit_)
    duplicates = splitSeams();
  else
    duplicates.resize(usedVertices_.size());

  if (meshTarget_) {
    // A mesh triangle needs its three coordinates.
    for (unsigned char has : faceHasCoords_) {
      if (!has) return fail(Failure::FaceWithoutCoords);
    }
    if (!meshTarget_->setTriNum(static_cast<int>(faces_.size())))
      return fail(Failure::TargetRefused);
  }
  if (getParserData() && !buildShape(flag)) return fail(Failure::TargetRefused);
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
