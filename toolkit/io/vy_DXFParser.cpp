#include <toolkit/io/vy_DXFParser.h>

#include <toolkit/io/vy_ParserData.h>
#include <toolkit/io/internal/vy_Placement.h>
#include <toolkit/math/vy_MathConstants.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kEntityCode = 0;
constexpr int kNameCode = 2;
constexpr int kSpaceCode = 67;  // 1: the entity lies in paper space
// Corner k's x, y and z come under the codes 10 + k, 20 + k and 30 + k.
constexpr int kFirstXCode = 10;
constexpr int kAxisCodeStep = 10;
constexpr int kCornerCount = 4;
constexpr int kNoMaterial = -1;
// POLYLINE flags, and the flags of a polyface's VERTEX records.
constexpr int kClosedInM = 1, kPolygonMesh = 16, kClosedInN = 32, kPolyfaceMesh = 64;
constexpr int kMeshPointVertex = 64, kPolyfaceVertex = 128;
// Block inserts may place parts again and again: the points placed are
// limited to this many beyond 64 per byte of the file.
constexpr std::size_t kPlacedAllowance = std::size_t(4) << 20;
constexpr std::size_t kPlacedPerFileByte = 64;
const char kBinaryStart[] = "AutoCAD Binary DXF";

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// value equals the upper-case name in any case.
bool isNamed(std::string_view value, std::string_view name) {
  if (value.size() != name.size()) return false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != name[i]) return false;
  }
  return true;
}

// The object coordinate system of an extrusion direction, by DXF's
// arbitrary axis algorithm: its x axis lies in the world's xy plane unless
// the direction is close to the world's z axis.
vy_Matrix objectToWorld(const vy_Vector &extrusion) {
  vy_Matrix matrix;
  const double length = extrusion.length();
  if (!(length > vy_Vector::kTolerance)) return matrix;
  const vy_Vector n = extrusion * (1.0 / length);
  constexpr double kNearZ = 1.0 / 64.0;
  vy_Vector ax = std::fabs(n.x) < kNearZ && std::fabs(n.y) < kNearZ ? vy_Vector(0, 1, 0) ^ n
                                                                     : vy_Vector(0, 0, 1) ^ n;
  ax.normalize();
  vy_Vector ay = n ^ ax;
  ay.normalize();
  const vy_Vector axes[3] = {ax, ay, n};
  for (int col = 0; col < 3; ++col) {
    matrix[0][col] = axes[col].x;
    matrix[1][col] = axes[col].y;
    matrix[2][col] = axes[col].z;
  }
  return matrix;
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
  section_ = Section::None;
  sectionNamePending_ = sawFaces_ = hasFourth_ = ended_ = false;
  corners_.fill(vy_Vector(0, 0, 0));
  entity_ = Entity();
  polyline_ = Polyline();
  blocks_.clear();
  block_ = nullptr;
  modelInserts_.clear();
  face_.clear();
  placedVertices_ = 0;
  vertices_.reset(false);
  faces_.clear();
}

bool vy_DXFParser::readInput(Input &input, bool merge) {
  vertices_.reset(merge);
  placedLimit_ = kPlacedAllowance + kPlacedPerFileByte * static_cast<std::size_t>(input.size());
  bool ok = readLines(input);
  if (!ok && getFailure() == Failure::NotText && input.rewind() &&
      input.read(sizeof kBinaryStart - 1) == kBinaryStart)
    failWith(Failure::NotText, 0, "a binary DXF file; DXF is read as text");
  ok = ok && placeInserts();
  if (ok && faces_.size() == 0 && !sawFaces_) ok = fail(Failure::NoFaces);
  ok = ok && build(merge);
  blocks_.clear();
  modelInserts_.clear();
  polyline_ = Polyline();
  if (!ok) {
    vertices_.reset(merge);
    faces_.clear();
    faceCount_ = vertexCount_ = 0;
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
  bool haveCode = false;
  int code = 0;
  auto handleLine = [&](std::string_view line, std::uint64_t lineNumber) {
    if (ended_) return true;
    if (!haveCode) {
      if (!parseInteger(trimmed(line), &code)) return fail(Failure::BadGroupCode, lineNumber);
      haveCode = true;
      return true;
    }
    haveCode = false;
    return handlePair(code, line, lineNumber);
  };
  return forEachLine(lines, handleLine);
}

bool vy_DXFParser::handlePair(int code, std::string_view value, std::uint64_t valueLine) {
  if (code == kEntityCode) return finishEntity() && startEntity(trimmed(value), valueLine);
  if (sectionNamePending_ && code == kNameCode) {
    sectionNamePending_ = false;
    const std::string_view name = trimmed(value);
    section_ = isNamed(name, "ENTITIES") ? Section::Entities
               : isNamed(name, "BLOCKS") ? Section::Blocks
                                         : Section::Other;
    return true;
  }
  if (entity_.kind == EntityKind::Face) return setCoordinate(code, value, valueLine);
  return setValue(code, value, valueLine);
}

// Entities count in the ENTITIES and BLOCKS sections, and in a file without
// sections.
bool vy_DXFParser::takesEntities() const {
  return section_ == Section::None || section_ == Section::Entities ||
         (section_ == Section::Blocks && inBlock());
}

bool vy_DXFParser::startEntity(std::string_view type, std::uint64_t line) {
  // The hot path: a 3DFACE keeps the corners of the one before.
  if (isNamed(type, "3DFACE") && takesEntities() && !polyline_.open) {
    entity_.kind = EntityKind::Face;
    entity_.line = line;
    entity_.paperSpace = false;
    hasFourth_ = false;
    sawFaces_ = true;
    return true;
  }
  EntityKind kind = EntityKind::Skipped;
  if (isNamed(type, "3DFACE")) kind = EntityKind::Face;
  else if (isNamed(type, "POLYLINE")) kind = EntityKind::Polyline;
  else if (isNamed(type, "VERTEX")) kind = EntityKind::Vertex;
  else if (isNamed(type, "SEQEND")) kind = EntityKind::SeqEnd;
  else if (isNamed(type, "INSERT")) kind = EntityKind::Insert;
  else if (isNamed(type, "BLOCK")) kind = EntityKind::Block;
  else if (isNamed(type, "ENDBLK")) kind = EntityKind::EndBlock;
  else if (isNamed(type, "ATTRIB") || isNamed(type, "ATTDEF") || isNamed(type, "VIEWPORT"))
    kind = EntityKind::Silent;
  // A polyline ends at its SEQEND, or at the first entity that is no VERTEX.
  if (polyline_.open && kind != EntityKind::Vertex && kind != EntityKind::SeqEnd &&
      !finishPolyline())
    return false;
  entity_ = Entity();
  entity_.line = line;
  ended_ = isNamed(type, "EOF");
  if (ended_) return true;
  if (isNamed(type, "SECTION")) {
    sectionNamePending_ = true;
    return true;
  }
  if (isNamed(type, "ENDSEC")) {
    section_ = Section::Other;
    block_ = nullptr;
    return true;
  }
  if (kind == EntityKind::Block && section_ != Section::Other) {
    entity_.kind = kind;
    return true;
  }
  if (!takesEntities()) return true;  // table records, objects, ...
  entity_.kind = kind;
  if (kind == EntityKind::Face) {
    hasFourth_ = false;
    sawFaces_ = true;
  }
  if (kind == EntityKind::Skipped) entity_.typeName = std::string(type);
  return true;
}

bool vy_DXFParser::setCoordinate(int code, std::string_view value, std::uint64_t valueLine) {
  if (code == kSpaceCode) {
    int space = 0;
    entity_.paperSpace = parseInteger(trimmed(value), &space) && space == 1;
    return true;
  }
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

// The group values the entity kinds use; the rest is read over.
bool vy_DXFParser::setValue(int code, std::string_view value, std::uint64_t valueLine) {
  Entity &e = entity_;
  if (e.kind == EntityKind::None || e.kind == EntityKind::Silent) return true;
  const std::string_view text = trimmed(value);
  const auto real = [&](double *out) {
    return parseSignedNumber(text, out) || fail(Failure::BadCoordinate, valueLine);
  };
  const auto integer = [&](int *out) {
    return parseInteger(text, out) || fail(Failure::BadField, valueLine);
  };
  switch (code) {
    case kNameCode: e.name = std::string(text); return true;
    case 10: return real(&e.point.x);
    case 20: return real(&e.point.y);
    case 30: return real(&e.point.z);
    case 41: case 42: case 43: case 44: case 45: return real(&e.reals[code - 41]);
    case 50: return real(&e.rotation);
    case kSpaceCode: {
      int space = 0;
      if (!integer(&space)) return false;
      e.paperSpace = space == 1;
      return true;
    }
    case 70: return integer(&e.flags);
    case 71: case 72: case 73: case 74: return integer(&e.counts[code - 71]);
    case 210: return real(&e.extrusion.x);
    case 220: return real(&e.extrusion.y);
    case 230: return real(&e.extrusion.z);
    default: return true;
  }
}

bool vy_DXFParser::finishEntity() {
  Entity &e = entity_;
  const EntityKind kind = e.kind;
  e.kind = EntityKind::None;
  if (e.paperSpace && kind != EntityKind::Vertex && kind != EntityKind::SeqEnd) {
    const std::string name = kind == EntityKind::Face       ? "3DFACE"
                             : kind == EntityKind::Polyline ? "POLYLINE"
                             : kind == EntityKind::Insert   ? "INSERT"
                                                            : e.typeName;
    if (kind == EntityKind::Polyline) {
      // Its vertices are read over.
      polyline_ = Polyline();
      polyline_.open = true;
    }
    if (!name.empty()) noteSkipped(name + " in paper space", e.line);
    return true;
  }
  switch (kind) {
    case EntityKind::Face: return addFace();
    case EntityKind::Polyline:
      polyline_ = Polyline();
      polyline_.open = true;
      polyline_.line = e.line;
      polyline_.m = e.counts[0];
      polyline_.n = e.counts[1];
      // A polyline of lines (2D or 3D) is no mesh: its vertices are read over.
      if (e.flags & (kPolyfaceMesh | kPolygonMesh)) {
        polyline_.flags = e.flags;
        sawFaces_ = true;
      } else {
        noteSkipped("POLYLINE", e.line);
      }
      return true;
    case EntityKind::Vertex: return !polyline_.open || addPolylineVertex();
    case EntityKind::SeqEnd: return !polyline_.open || finishPolyline();
    case EntityKind::Insert: {
      Insert insert;
      insert.block = e.name;
      insert.point = e.point;
      for (int axis = 0; axis < 3; ++axis) insert.scale[axis] = e.reals[axis];
      insert.rotation = e.rotation;
      insert.extrusion = e.extrusion;
      // An array insert: columns (code 70) and rows (code 71); 0 means 1.
      insert.columns = std::max(1, e.flags);
      insert.rows = std::max(1, e.counts[0]);
      insert.columnSpacing = e.reals[3];
      insert.rowSpacing = e.reals[4];
      insert.line = e.line;
      (inBlock() ? block_->inserts : modelInserts_).push_back(std::move(insert));
      return true;
    }
    case EntityKind::Block: {
      // A later block of the same name takes the place of the earlier one.
      block_ = &blocks_[e.name];
      *block_ = Block();
      block_->base = e.point;
      block_->line = e.line;
      return true;
    }
    case EntityKind::EndBlock: block_ = nullptr; return true;
    case EntityKind::Skipped: noteSkipped(e.typeName, e.line); return true;
    case EntityKind::None:
    case EntityKind::Silent: return true;
  }
  return true;
}

// A face has four corners when the entity gave a fourth one that differs
// from the third.
bool vy_DXFParser::addFace() {
  const bool quad = hasFourth_ && (corners_[3] - corners_[2]).squaredLength() >= vy_Vector::kTolerance;
  const int count = quad ? 4 : 3;
  if (!inBlock()) return addModelFace(corners_.data(), count);
  Faces &faces = block_->faces;
  for (int k = 0; k < count; ++k) {
    faces.corners.push_back(static_cast<int>(faces.positions.size()));
    faces.positions.push_back(corners_[static_cast<std::size_t>(k)]);
  }
  faces.starts.push_back(static_cast<int>(faces.corners.size()));
  return true;
}

bool vy_DXFParser::addModelFace(const vy_Vector *corners, int count) {
  face_.clear();
  for (int k = 0; k < count; ++k) {
    const int number = vertices_.add(corners[k]);
    if (number == 0) return fail(Failure::TooManyVertices);
    face_.push_back(number);
  }
  faces_.add(face_, kNoMaterial);
  return true;
}

// A polyface's VERTEX is a point, or a face record naming up to four
// points; a polygon mesh's are its points.
bool vy_DXFParser::addPolylineVertex() {
  Polyline &p = polyline_;
  if (p.flags & kPolyfaceMesh) {
    const int flags = entity_.flags;
    if ((flags & kPolyfaceVertex) && !(flags & kMeshPointVertex)) {
      p.records.push_back({entity_.counts[0], entity_.counts[1], entity_.counts[2], entity_.counts[3]});
      p.recordLines.push_back(entity_.line);
      return true;
    }
    p.faces.positions.push_back(entity_.point);
  } else if (p.flags & kPolygonMesh) {
    p.faces.positions.push_back(entity_.point);
  }
  return true;
}

bool vy_DXFParser::finishPolyline() {
  polyline_.open = false;
  bool ok = true;
  if (polyline_.flags & kPolyfaceMesh)
    ok = finishPolyface(&polyline_.faces);
  else if (polyline_.flags & kPolygonMesh)
    ok = finishPolygonMesh(&polyline_.faces);
  else
    return true;
  ok = ok && emitFaces(polyline_.faces);
  polyline_ = Polyline();
  return ok;
}

// Face records name points from 1; a negative number hides the edge that
// starts there, 0 leaves the corner out. A point named twice in a row is
// one corner.
bool vy_DXFParser::finishPolyface(Faces *out) {
  const std::size_t points = out->positions.size();
  for (std::size_t r = 0; r < polyline_.records.size(); ++r) {
    const std::array<int, 4> &record = polyline_.records[r];
    const std::size_t start = out->corners.size();
    for (int number : record) {
      const long long n = std::llabs(static_cast<long long>(number));
      if (n == 0) continue;
      if (static_cast<std::size_t>(n) > points)
        return failWith(Failure::IndexOutOfRange, polyline_.recordLines[r],
                        "a polyface face naming point " + std::to_string(n) + " of " +
                            std::to_string(points));
      const int index = static_cast<int>(n - 1);
      if (out->corners.size() > start && out->corners.back() == index) continue;
      out->corners.push_back(index);
    }
    if (out->corners.size() - start > 1 && out->corners[start] == out->corners.back())
      out->corners.pop_back();
    if (out->corners.size() - start < 3) {
      out->corners.resize(start);
      noteSkipped("polyface face of fewer than three corners", polyline_.recordLines[r]);
      continue;
    }
    out->starts.push_back(static_cast<int>(out->corners.size()));
  }
  return true;
}

// M x N points in rows of N, joined in quadrilaterals; flag 1 closes the
// mesh in M, flag 32 in N.
bool vy_DXFParser::finishPolygonMesh(Faces *out) {
  const long long m = polyline_.m, n = polyline_.n;
  if (m < 2 || n < 2 || static_cast<std::size_t>(m * n) != out->positions.size()) {
    noteSkipped("POLYLINE polygon mesh whose points are not M x N", polyline_.line);
    out->clear();
    return true;
  }
  const long long rows = (polyline_.flags & kClosedInM) ? m : m - 1;
  const long long columns = (polyline_.flags & kClosedInN) ? n : n - 1;
  for (long long i = 0; i < rows; ++i) {
    for (long long j = 0; j < columns; ++j) {
      const long long next = (i + 1) % m, right = (j + 1) % n;
      for (long long corner : {i * n + j, i * n + right, next * n + right, next * n + j})
        out->corners.push_back(static_cast<int>(corner));
      out->starts.push_back(static_cast<int>(out->corners.size()));
    }
  }
  return true;
}

// A polyline's faces go to the block being defined, or to model space.
bool vy_DXFParser::emitFaces(const Faces &faces) {
  if (!inBlock()) return placeFaces(faces, vy_Matrix());
  Faces &into = block_->faces;
  const int offset = static_cast<int>(into.positions.size());
  into.positions.insert(into.positions.end(), faces.positions.begin(), faces.positions.end());
  for (int corner : faces.corners) into.corners.push_back(offset + corner);
  const int cornerOffset = into.starts.back();
  for (std::size_t f = 1; f < faces.starts.size(); ++f)
    into.starts.push_back(cornerOffset + faces.starts[f]);
  return true;
}

// Every point placed gets a vertex; a placement that mirrors turns the
// faces, so that their front stays outside.
bool vy_DXFParser::placeFaces(const Faces &faces, const vy_Matrix &placement) {
  placedVertices_ += faces.positions.size() + 1;
  if (placedVertices_ > placedLimit_) return fail(Failure::TooManyCopies);
  const bool identity = vy_IsIdentity(placement), reversed = vy_Mirrors(placement);
  std::vector<int> numbers(faces.positions.size());
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    vy_Vector p = faces.positions[k];
    if (!identity) p *= placement;
    numbers[k] = vertices_.add(p);
    if (numbers[k] == 0) return fail(Failure::TooManyVertices);
  }
  for (std::size_t f = 0; f + 1 < faces.starts.size(); ++f) {
    face_.clear();
    for (int c = faces.starts[f]; c < faces.starts[f + 1]; ++c)
      face_.push_back(numbers[static_cast<std::size_t>(faces.corners[static_cast<std::size_t>(c)])]);
    if (reversed) std::reverse(face_.begin() + 1, face_.end());
    faces_.add(face_, kNoMaterial);
  }
  return true;
}

bool vy_DXFParser::placeInserts() {
  for (const Insert &insert : modelInserts_)
    if (!placeInsert(insert, vy_Matrix(), 0)) return false;
  for (const auto &named : blocks_)
    if (!named.second.inserted && named.second.faces.starts.size() > 1)
      noteSkipped("BLOCK " + named.first + " that no INSERT places", named.second.line);
  return true;
}

// The block's points move by its base point to the origin, are scaled,
// turned about z, moved to the insertion point (and the array offset), all
// in the object coordinates of the extrusion direction.
bool vy_DXFParser::placeInsert(const Insert &insert, const vy_Matrix &outer, int depth) {
  if (depth > kMaxDepth) return fail(Failure::NestingTooDeep, insert.line);
  const auto found = blocks_.find(insert.block);
  if (found == blocks_.end())
    return failWith(Failure::UnknownName, insert.line,
                    "INSERT of the block \"" + insert.block + "\" that the file does not define");
  Block &block = found->second;
  if (block.placing)
    return failWith(Failure::SelfReference, insert.line,
                    "the block \"" + insert.block + "\" inserts itself");
  block.inserted = true;
  block.placing = true;
  vy_Matrix turn, scale, unbase;
  const double angle = insert.rotation * vy_Pi / 180.0;
  turn.setRotation(angle, vy_AxisZ);
  scale.setScaling(insert.scale[0], insert.scale[1], insert.scale[2]);
  unbase.setTranslation(-block.base.x, -block.base.y, -block.base.z);
  const vy_Matrix placed = outer * objectToWorld(insert.extrusion);
  const vy_Matrix shape = turn * scale * unbase;
  for (int row = 0; row < insert.rows; ++row) {
    for (int column = 0; column < insert.columns; ++column) {
      // The array's offsets turn with the block.
      const double x = column * insert.columnSpacing, y = row * insert.rowSpacing;
      const vy_Vector offset(x * std::cos(angle) - y * std::sin(angle),
                             x * std::sin(angle) + y * std::cos(angle), 0);
      vy_Matrix move;
      move.setTranslation(insert.point + offset);
      const vy_Matrix placement = placed * move * shape;
      if (!placeFaces(block.faces, placement)) return false;
      for (const Insert &inner : block.inserts)
        if (!placeInsert(inner, placement, depth + 1)) return false;
    }
  }
  block.placing = false;
  return true;
}

bool vy_DXFParser::build(bool merge) {
  const std::vector<vy_Vector> vertices = vertices_.take();
  faceCount_ = faces_.size();
  vertexCount_ = vertices.size();
  if (!faces_.build(getParserData(), vertices, false, merge)) return fail(Failure::TargetRefused);
  return true;
}
