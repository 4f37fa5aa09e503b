// Storage of the face set: its lifecycle, the builds, the queries and the
// changes of single entries. The edge table, the normals, the animation and
// the shape generators each have a source of their own beside this one.
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_D3DXAnimation.h>

#include <algorithm>
#include <climits>

// ---------------------------------------------------------------- lifecycle

vy_IndexFaceSet::vy_IndexFaceSet() {
  // Registers its own palette_ member as the palette data; cloneShape later refills that same
  // member.
  setObjectKind(VY_KIND_INDEXFACESET);
  setPaletteData(&palette_);
}

vy_IndexFaceSet::~vy_IndexFaceSet() { unlinkAnimation(); }

// ----------------------------------------------------------------- building

bool vy_IndexFaceSet::countsAcceptable(long long faceCount, int corners, long long vertexCount) {
  // Accepts triangles or quads only, with at least one face and three vertices, and sizes that fit
  // an int. With 4 corners at most INT_MAX / 4 faces are allowed, so the flat index count
  // faceCount * corners fits too. The long long parameters let callers pass container sizes before
  // narrowing.
  if (faceCount < 1 || (corners != 3 && corners != 4) || vertexCount < 3) return false;
  return vertexCount <= INT_MAX && faceCount <= INT_MAX / corners;
}

// Sizes the arrays for a fresh build: positions zeroed, indices 0, and every face material -1 with
// faceMaterialsUsed false; the caller fills positions and indices afterwards.
void vy_IndexFaceSet::allocIFSet(int faceCount, int corners, int vertexCount) {
  Mesh &m = mesh_;
  resetDerivedData(vertexCount);
  m.positions.assign(static_cast<size_t>(vertexCount), vy_FVector());
  m.faceIndices.assign(static_cast<size_t>(faceCount) * static_cast<size_t>(corners), 0);
  m.faceType = corners == 3 ? VY_FACE_TRIANGLES : VY_FACE_QUADS;
  m.vertexCount = vertexCount;
  m.faceCount = faceCount;
  m.faceMaterialIDs.assign(static_cast<size_t>(faceCount), -1);
  m.faceMaterialsUsed = false;
}

// Empties what is derived from the geometry and the per-vertex move marks.
void vy_IndexFaceSet::resetDerivedData(int vertexCount) {
  Mesh &m = mesh_;
  m.vertexNormals.clear();
  m.faceNormals.clear();
  m.edges.clear();
  m.vertexFaceStart.clear();
  m.vertexFaceList.clear();
  m.vertexMarks.clear();
  m.pendingVertices.clear();
  m.allCornersPending = false;
  m.faceMarks.clear();
  m.touchedFaces.clear();
  m.movedVertices.clear();
  // Sized per vertex because moveVPosition indexes it directly by vertex.
  m.movedFlags.assign(static_cast<size_t>(vertexCount), 0);
}

bool vy_IndexFaceSet::makeIFSet(int faceCount, int corners, const int indices[], int vertexCount,
                                const vy_Vector positions[], int order) {
  if (indices == nullptr || positions == nullptr) return false;
  if (!countsAcceptable(faceCount, corners, vertexCount)) return false;
  const size_t indexCount = static_cast<size_t>(faceCount) * static_cast<size_t>(corners);
  // All indices are checked before allocIFSet, so a rejected call leaves the previous mesh
  // untouched. order is the numbering base: with order 1 and 4 vertices, index 5 becomes 4 and is
  // refused. The subtraction is done in long long so it cannot overflow.
  for (size_t i = 0; i < indexCount; ++i) {
    const long long index = static_cast<long long>(indices[i]) - order;
    if (index < 0 || index >= vertexCount) return false;
  }
  allocIFSet(faceCount, corners, vertexCount);
  for (int v = 0; v < vertexCount; ++v) mesh_.positions[v] = vy_FVector(positions[v]);
  for (size_t i = 0; i < indexCount; ++i) mesh_.faceIndices[i] = indices[i] - order;
  // Only the edge table is built; the normals stay as resetDerivedData left them, empty.
  makeEdgeTable();
  return true;
}

bool vy_IndexFaceSet::makeFromData(const std::vector<vy_Vector> *vertices,
                                   const std::vector<std::vector<int>> *faces,
                                   const std::vector<int> *materials, bool /*flag*/) {
  if (vertices == nullptr || faces == nullptr) return false;
  // No faces counts as success and leaves the previous mesh as it was.
  if (faces->empty()) return true;
  // The first face fixes the corner count; every later face must have the same.
  const size_t corners = faces->front().size();
  if (corners != 3 && corners != 4) return false;
  const long long vertexCount = static_cast<long long>(vertices->size());
  const long long faceCount = static_cast<long long>(faces->size());
  if (!countsAcceptable(faceCount, static_cast<int>(corners), vertexCount)) return false;
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(faceCount) * corners);
  for (const std::vector<int> &face : *faces) {
    if (face.size() != corners) return false;
    for (int number : face) {
      // Face entries are one-based vertex numbers, 1 to vertexCount, stored zero-based.
      if (number < 1 || number > vertexCount) return false;
      indices.push_back(number - 1);
    }
  }
  if (!buildFromZeroBased(static_cast<int>(corners), indices, *vertices)) return false;
  // Materials are taken only with exactly one per face; otherwise the -1s from allocIFSet stay.
  if (materials != nullptr && materials->size() == faces->size()) {
    mesh_.faceMaterialIDs = *materials;
    mesh_.faceMaterialsUsed = true;
  }
  return true;
}

// Either floatPositions or positions, flat x, y, z doubles, may be filled, not both; the chosen
// buffers are moved out of mesh.
bool vy_IndexFaceSet::makeFromPackedData(vy_PackedMesh &&mesh, bool /*flag*/) {
  const int corners = mesh.corners;
  if (mesh.indices.empty()) return true;  // no faces: nothing to build, as makeFromData
  if (corners != 3 && corners != 4) return false;
  const bool floats = !mesh.floatPositions.empty();
  if (floats && !mesh.positions.empty()) return false;
  // Example: 12 doubles give 4 vertices; 8 indices with corners 4 give 2 faces. This is checked
  // even when floats are used, where positions is empty.
  if (mesh.positions.size() % 3 != 0 || mesh.indices.size() % corners != 0) return false;
  const long long vertexCount = static_cast<long long>(
      floats ? mesh.floatPositions.size() : mesh.positions.size() / 3);
  const long long faceCount = static_cast<long long>(mesh.indices.size() / corners);
  if (!countsAcceptable(faceCount, corners, vertexCount)) return false;
  for (int index : mesh.indices)
    if (index < 0 || index >= vertexCount) return false;
  // Materials count only with exactly one per face, as in makeFromData.
  const bool withMaterials = mesh.materials.size() == static_cast<size_t>(faceCount);

  // Everything is checked by now; from here on the old mesh is replaced.
  resetDerivedData(static_cast<int>(vertexCount));
  Mesh &m = mesh_;
  if (floats) {
    m.positions = std::move(mesh.floatPositions);
  } else {
    std::vector<vy_FVector> positions;
    positions.reserve(static_cast<size_t>(vertexCount));
    for (size_t i = 0; i < mesh.positions.size(); i += 3)
      positions.emplace_back(static_cast<float>(mesh.positions[i]),
                             static_cast<float>(mesh.positions[i + 1]),
                             static_cast<float>(mesh.positions[i + 2]));
    // Swapping frees the doubles' memory at once rather than when mesh is destroyed.
    std::vector<double>().swap(mesh.positions);  // the doubles are not needed any more
    m.positions = std::move(positions);
  }
  m.faceIndices = std::move(mesh.indices);
  m.faceType = corners == 3 ? VY_FACE_TRIANGLES : VY_FACE_QUADS;
  m.vertexCount = static_cast<int>(vertexCount);
  m.faceCount = static_cast<int>(faceCount);
  if (withMaterials)
    m.faceMaterialIDs = std::move(mesh.materials);
  else
    m.faceMaterialIDs.assign(static_cast<size_t>(faceCount), -1);
  m.faceMaterialsUsed = withMaterials;
  makeEdgesAndNormals();
  return true;
}

// The common tail of makeFromData and the generators; indices are checked.
bool vy_IndexFaceSet::buildFromZeroBased(int corners, const std::vector<int> &indices,
                                         const std::vector<vy_Vector> &positions) {
  // Checked again because the generators call this directly with their own sizes.
  const long long faceCount = static_cast<long long>(indices.size()) / corners;
  if (!countsAcceptable(faceCount, corners, static_cast<long long>(positions.size())))
    return false;
  allocIFSet(static_cast<int>(faceCount), corners, static_cast<int>(positions.size()));
  std::transform(positions.begin(), positions.end(), mesh_.positions.begin(),
                 [](const vy_Vector &p) { return vy_FVector(p); });
  mesh_.faceIndices = indices;
  makeEdgesAndNormals();
  return true;
}

// What a reader's build leaves computed.
void vy_IndexFaceSet::makeEdgesAndNormals() {
  // One test picks the edge-table builder and is handed to makeAllNormals, so both work from the
  // same layout.
  const bool ownCorners = cornersAreOwnVertices();
  if (ownCorners)
    makeOwnCornerEdgeTable();
  else
    makeEdgeTable();
  makeAllNormals(ownCorners);
}

// ------------------------------------------------------------------ queries

vy_Vector vy_IndexFaceSet::getPosVec(int vertex) const {
  // An invalid vertex gives the zero vector.
  if (!isVertex(vertex)) return vy_Vector();
  return vy_Vector(mesh_.positions[vertex]);
}

int vy_IndexFaceSet::getFaceData(int face, int corner) const {
  const int corners = getCornerCount();
  if (!isFace(face) || corner < 0 || corner >= corners) return -1;
  // Flat layout: for quads, face 2 corner 1 is entry 2 * 4 + 1 = 9.
  return mesh_.faceIndices[static_cast<size_t>(face) * corners + corner];
}

std::vector<int> vy_IndexFaceSet::getFaceData(int face) const {
  const int corners = getCornerCount();
  // Empty for an invalid face or a corner count of 0.
  if (!isFace(face) || corners == 0) return {};
  const auto first = mesh_.faceIndices.begin() + static_cast<long>(face) * corners;
  return std::vector<int>(first, first + corners);
}

vy_Vector vy_IndexFaceSet::getFaceNormal(int face, int order) const {
  const long long i = static_cast<long long>(face) - order;
  // Bounded by the normal array, not the face count, so before normals are computed every face
  // gives the zero vector.
  if (i < 0 || i >= static_cast<long long>(mesh_.faceNormals.size())) return vy_Vector();
  return vy_Vector(mesh_.faceNormals[static_cast<size_t>(i)]);
}

vy_Vector vy_IndexFaceSet::getVertexNormal(int vertex, int order) const {
  const long long i = static_cast<long long>(vertex) - order;
  if (i < 0 || i >= static_cast<long long>(mesh_.vertexNormals.size())) return vy_Vector();
  return vy_Vector(mesh_.vertexNormals[static_cast<size_t>(i)]);
}

int vy_IndexFaceSet::getElemMaterialID(int face) const {
  if (face < 0 || face >= static_cast<int>(mesh_.faceMaterialIDs.size())) return -1;
  return mesh_.faceMaterialIDs[face];
}

// Faces of vertex v lie in vertexFaceList between vertexFaceStart[v] and vertexFaceStart[v + 1];
// empty until that table is built.
std::vector<int> vy_IndexFaceSet::getVertexFaces(int vertex) const {
  if (!isVertex(vertex) || mesh_.vertexFaceStart.empty()) return {};
  const auto first = mesh_.vertexFaceList.begin() + mesh_.vertexFaceStart[vertex];
  const auto last = mesh_.vertexFaceList.begin() + mesh_.vertexFaceStart[vertex + 1];
  return std::vector<int>(first, last);
}

// ------------------------------------------------------------------ changes

bool vy_IndexFaceSet::moveVPosition(int vertex, const vy_Vector &position, int order) {
  const long long i = static_cast<long long>(vertex) - order;
  if (i < 0 || i >= mesh_.vertexCount) return false;
  const size_t v = static_cast<size_t>(i);
  mesh_.positions[v] = vy_FVector(position);
  mesh_.positionsMoved = true;
  // movedFlags keeps movedVertices free of duplicates: moving vertex 3 twice lists it once. Only
  // the position changes here; normals and edges are not recomputed.
  if (!mesh_.movedFlags[v]) {
    mesh_.movedFlags[v] = 1;
    mesh_.movedVertices.push_back(static_cast<int>(v));
  }
  return true;
}

bool vy_IndexFaceSet::moveVPosition(int vertex, double x, double y, double z, int order) {
  return moveVPosition(vertex, vy_Vector(x, y, z), order);
}

bool vy_IndexFaceSet::moveVPosition(int vertex, const double xyz[3], int order) {
  if (xyz == nullptr) return false;
  return moveVPosition(vertex, vy_Vector(xyz[0], xyz[1], xyz[2]), order);
}

bool vy_IndexFaceSet::setFaceNormal(int face, const vy_Vector &normal, int order) {
  const long long i = static_cast<long long>(face) - order;
  // False while the normals are not yet computed, as the array is empty.
  if (i < 0 || i >= static_cast<long long>(mesh_.faceNormals.size())) return false;
  mesh_.faceNormals[static_cast<size_t>(i)] = vy_FVector(normal);
  return true;
}

bool vy_IndexFaceSet::setVertexNormal(int vertex, const vy_Vector &normal, int order) {
  const long long i = static_cast<long long>(vertex) - order;
  if (i < 0 || i >= static_cast<long long>(mesh_.vertexNormals.size())) return false;
  mesh_.vertexNormals[static_cast<size_t>(i)] = vy_FVector(normal);
  return true;
}

bool vy_IndexFaceSet::setElemMaterialID(int face, int id) {
  if (face < 0 || face >= static_cast<int>(mesh_.faceMaterialIDs.size())) return false;
  mesh_.faceMaterialIDs[face] = id;
  // Any single assignment switches the per-face materials on.
  mesh_.faceMaterialsUsed = true;
  return true;
}

void vy_IndexFaceSet::cloneShape(const vy_IndexFaceSet *source) {
  // Null or self is ignored; copying from itself would also add itself to its own clones.
  if (source == nullptr || source == this) return;
  // Detached first, since the source's animation replaces it below.
  unlinkAnimation();
  palette_.clearMaterial();
  for (const vy_Material &material : source->palette_.getMaterialVector())
    palette_.pushPalette(material);
  palette_.setColorID(source->palette_.getColorID());
  // The whole mesh, derived arrays included, is copied. animation_ is taken over from the source
  // and flagged as shared, and the link is recorded on both sides through cloneSource_ and the
  // source's clones_.
  mesh_ = source->mesh_;
  animation_ = source->animation_;
  animationShared_ = true;
  cloneSource_ = source;
  source->clones_.push_back(this);
}

bool vy_IndexFaceSet::putSolid(vy_ParserData *solid) const {
  if (solid == nullptr || mesh_.faceType == VY_FACE_UNDEFINED) return false;
  const int corners = getCornerCount();
  std::vector<vy_Vector> positions;
  positions.reserve(mesh_.positions.size());
  for (const vy_FVector &p : mesh_.positions) positions.emplace_back(p);
  std::vector<std::vector<int>> faces(static_cast<size_t>(mesh_.faceCount));
  // Back to one-based numbers per face: quad indices 0, 1, 2, 3 become {1, 2, 3, 4}.
  for (int f = 0; f < mesh_.faceCount; ++f)
    for (int j = 0; j < corners; ++j)
      faces[f].push_back(mesh_.faceIndices[static_cast<size_t>(f) * corners + j] + 1);
  // The target is cleared and rebuilt through its own makeFromData, without materials.
  solid->clearData();
  return solid->makeFromData(&positions, &faces, nullptr, true);
}

void vy_IndexFaceSet::printPositions(const std::string &tag) const {
  // Reports one line per position, tagged with tag and its index.
  for (int i = 0; i < getPosSize(); ++i) {
    const vy_FVector &p = mesh_.positions[i];
    vy_ReportFormatted("%s[%d] = (%f, %f, %f)", tag.c_str(), i, static_cast<double>(p.x),
                       static_cast<double>(p.y), static_cast<double>(p.z));
  }
}
