#include <toolkit/io/vy_VRMLParser.h>

#include <toolkit/io/vy_ParserData.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char kHeader[] = "#VRML V2.0";
constexpr std::size_t kLargestText = INT_MAX;
constexpr int kFaceEnd = -1;
constexpr int kNoMaterial = -1;
// Material values are checked with the tolerance the material uses.
constexpr double kRangeTolerance = 0.0001;
// VRML's shininess runs from 0 to 1, the material's from 0 to 128.
constexpr double kShininessScale = 128.0;

double clampedUnit(double value) { return std::min(1.0, std::max(0.0, value)); }

bool inUnitRange(const double *values, int count) {
  for (int i = 0; i < count; ++i)
    if (!(values[i] >= -kRangeTolerance && values[i] <= 1.0 + kRangeTolerance)) return false;
  return true;
}

}  // namespace

// The failure, at the line of position in the text (none for npos).
bool vy_VRMLParser::failAt(Failure failure, std::size_t position) {
  if (position == std::string::npos || position > text_.size()) return fail(failure);
  return fail(failure, 1 + static_cast<std::size_t>(
                               std::count(text_.begin(), text_.begin() + position, '\n')));
}

bool vy_VRMLParser::read(const std::string &file, bool materialMode, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input;
  return openInput(file, &input) && readInput(input, materialMode, merge);
}

bool vy_VRMLParser::readBytes(std::string_view bytes, bool materialMode, bool merge) {
  startRead();
  if (getParserData() == nullptr) return fail(Failure::NoTarget);
  Input input(bytes);
  return readInput(input, materialMode, merge);
}

void vy_VRMLParser::startRead() {
  clearReadRecord();
  text_.clear();
  vertices_.reset(false);
  faces_.clear();
  materials_.clear();
}

bool vy_VRMLParser::readInput(Input &input, bool materialMode, bool merge) {
  vertices_.reset(merge);
  bool ok = readText(input);
  if (ok && text_.compare(0, sizeof kHeader - 1, kHeader) != 0) ok = failAt(Failure::BadHeader, 0);
  if (ok) {
    // Rough room for the lists, below what a file of points and faces
    // takes, so that most of the growing (and copying) is saved.
    vertices_.reserve(text_.size() / 64);
    faces_.reserve(text_.size() / 48, text_.size() / 16);
    dropComments();
    ok = readShapes() && build(materialMode, merge);
  }
  text_.clear();
  text_.shrink_to_fit();
  if (!ok) {
    vertices_.reset(merge);
    faces_.clear();
    getParserData()->clearData();
  }
  return ok;
}

// The whole input, read straight into the text.
bool vy_VRMLParser::readText(Input &input) {
  if (input.size() > kLargestText) return fail(Failure::TooLarge);
  text_.resize(static_cast<std::size_t>(input.size()));
  const std::string_view bytes = input.read(text_.size());
  if (bytes.size() != text_.size()) return fail(Failure::ReadError);
  text_.assign(bytes.data(), bytes.size());
  return std::memchr(text_.data(), '\0', text_.size()) == nullptr || fail(Failure::NotText);
}

// Blanks out every comment, keeping the line breaks so that positions
// still tell lines. A "#" inside a string starts no comment. The text is
// searched for the next "#" and the next quote, not walked byte by byte.
void vy_VRMLParser::dropComments() {
  char *p = &text_[0];
  char *const end = p + text_.size();
  const auto next = [end](char *from, char c) {
    char *hit = static_cast<char *>(std::memchr(from, c, static_cast<std::size_t>(end - from)));
    return hit ? hit : end;
  };
  char *hash = next(p, '#'), *quote = next(p, '"');
  while (p < end) {
    if (hash < p) hash = next(p, '#');
    if (quote < p) quote = next(p, '"');
    if (hash == end && quote == end) return;
    if (hash < quote) {
      for (p = hash; p < end && *p != '\n' && *p != '\r'; ++p) *p = ' ';
    } else {
      // A string runs to the next quote without a backslash in front.
      for (p = quote + 1; p < end && *p != '"'; ++p)
        if (*p == '\\' && p + 1 < end) ++p;
      if (p < end) ++p;
    }
  }
}

std::size_t vy_VRMLParser::positionOf(std::string_view token) const {
  return static_cast<std::size_t>(token.data() - text_.data());
}

// The search stays within the range: a shape without the word costs no
// look through the rest of the file.
std::size_t vy_VRMLParser::findIn(const char *word, std::size_t start, std::size_t end) const {
  if (start >= end) return std::string::npos;
  return findWordIn(std::string_view(text_).substr(0, end), word, start);
}

// A shape runs from its word to the brace that closes the first brace
// after it; the next shape is looked for behind it.
bool vy_VRMLParser::readShapes() {
  std::size_t at = findIn("Shape", 0, text_.size());
  while (at != std::string::npos) {
    const std::size_t open = text_.find('{', at);
    if (open == std::string::npos) return failAt(Failure::UnclosedShape, at);
    std::size_t end = open;
    for (int depth = 0; end < text_.size(); ++end) {
      if (text_[end] == '{') ++depth;
      if (text_[end] == '}' && --depth == 0) break;
    }
    if (end == text_.size()) return failAt(Failure::UnclosedShape, at);
    if (!readShape(at, end)) return false;
    at = findIn("Shape", end + 1, text_.size());
  }
  return true;
}

bool vy_VRMLParser::readShape(std::size_t start, std::size_t end) {
  int material = kNoMaterial;
  const std::size_t materialAt = findIn("Material", start, end);
  if (materialAt != std::string::npos) {
    if (!readMaterial(materialAt, end)) return false;
    material = static_cast<int>(materials_.size()) - 1;
  }
  return readPoints(start, end) && readFaces(start, end, material);
}

// The values after keyword (found as a word from position from, within
// the shape); values keep their defaults when the keyword is not there.
bool vy_VRMLParser::readValues(const char *keyword, std::size_t from, std::size_t end,
                               double *values, int count) {
  const std::size_t at = findIn(keyword, from, end);
  if (at == std::string::npos) return true;
  const std::size_t first = at + std::strlen(keyword);
  TokenCursor cursor(std::string_view(text_).substr(first, end - first), brackets());
  for (int i = 0; i < count; ++i)
    if (!parseSignedNumber(cursor.next(), &values[i])) return failAt(Failure::BadMaterial, at);
  if (!inUnitRange(values, count)) return failAt(Failure::BadMaterial, at);
  for (int i = 0; i < count; ++i) values[i] = clampedUnit(values[i]);
  return true;
}

// A field the material leaves out takes VRML's default.
bool vy_VRMLParser::readMaterial(std::size_t at, std::size_t end) {
  double ambient[1] = {0.2}, diffuse[3] = {0.2, 0.2, 0.2}, specular[3] = {0.2, 0.2, 0.2},
         emissive[3] = {0, 0, 0}, shininess[1] = {0.1};
  if (!readValues("ambientIntensity", at, end, ambient, 1) ||
      !readValues("diffuseColor", at, end, diffuse, 3) ||
      !readValues("specularColor", at, end, specular, 3) ||
      !readValues("emissiveColor", at, end, emissive, 3) ||
      !readValues("shininess", at, end, shininess, 1))
    return false;
  vy_Material material;
  material.setAmbient(ambient[0], ambient[0], ambient[0]);
  material.setDiffuse(diffuse[0], diffuse[1], diffuse[2]);
  material.setSpecular(specular[0], specular[1], specular[2]);
  material.setEmission(emissive[0], emissive[1], emissive[2]);
  material.setShininess(shininess[0] * kShininessScale);
  materials_.push_back(material);
  return true;
}

bool vy_VRMLParser::listAfter(std::size_t at, std::size_t end, std::string_view *inside) {
  *inside = std::string_view();
  const std::string_view shape = std::string_view(text_).substr(0, end);
  const std::size_t open = shape.find('[', at);
  if (open == std::string::npos) return true;
  const std::size_t close = shape.find(']', open);
  if (close == std::string::npos) return failAt(Failure::UnclosedList, open);
  *inside = shape.substr(open + 1, close - open - 1);
  return true;
}

// Points are three numbers each, with or without commas between points.
bool vy_VRMLParser::readPoints(std::size_t start, std::size_t end) {
  shapePoints_.clear();
  // The list is the Coordinate node's point field.
  const std::size_t node = findIn("Coordinate", start, end);
  const std::size_t at = node == std::string::npos ? node : findIn("point", node, end);
  if (at == std::string::npos) return true;
  std::string_view list;
  if (!listAfter(at, end, &list)) return false;
  TokenCursor cursor(list);
  std::string_view token;
  while (!(token = cursor.next()).empty()) {
    double c[3];
    for (int axis = 0; axis < 3; ++axis) {
      if (axis > 0) token = cursor.next();
      if (token.empty()) return failAt(Failure::BadCoordinate, positionOf(list) + list.size());
      if (!parseSignedNumber(token, &c[axis])) return failAt(Failure::BadCoordinate, positionOf(token));
    }
    const int number = vertices_.add(vy_Vector(c[0], c[1], c[2]));
    if (number == 0) return fail(Failure::TooManyVertices);
    shapePoints_.push_back(number);
  }
  return true;
}

bool vy_VRMLParser::readFaces(std::size_t start, std::size_t end, int material) {
  const std::size_t at = findIn("coordIndex", start, end);
  if (at == std::string::npos) return true;
  std::string_view list;
  if (!listAfter(at, end, &list)) return false;
  face_.clear();
  TokenCursor cursor(list);
  std::string_view token;
  for (token = cursor.next(); !token.empty(); token = cursor.next()) {
    const std::size_t position = positionOf(token);
    int index = 0;
    if (!parseInteger(token, &index) || index < kFaceEnd) return failAt(Failure::BadIndex, position);
    if (index == kFaceEnd) {
      if (!closeFace(token, material)) return false;
      continue;
    }
    if (static_cast<std::size_t>(index) >= shapePoints_.size())
      return failAt(Failure::IndexOutOfRange, position);
    face_.push_back(shapePoints_[static_cast<std::size_t>(index)]);
  }
  // The last face need not end with -1.
  return closeFace(std::string_view(list.data() + list.size(), 0), material);
}

// An empty face (-1 after -1) is nothing; one or two corners are no face.
bool vy_VRMLParser::closeFace(std::string_view token, int material) {
  if (face_.empty()) return true;
  if (face_.size() < 3)
    return failAt(Failure::TooFewCorners, positionOf(token));
  faces_.add(face_, material);
  face_.clear();
  return true;
}

bool vy_VRMLParser::build(bool materialMode, bool merge) {
  const std::vector<vy_Vector> vertices = vertices_.take();
  vy_ParserData *target = getParserData();
  target->clearMaterial();
  for (const vy_Material &material : materials_) target->pushPalette(material);
  if (!faces_.build(target, vertices, true, merge)) return fail(Failure::TargetRefused);
  target->setMaterialMode(materialMode && target->getPaletteSize() > 0 ? VY_MATERIAL_PALETTE
                                                                        : VY_MATERIAL_OWN);
  return true;
}
