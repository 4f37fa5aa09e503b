#include <toolkit/shape/vy_IndexFaceSet.h>

#include <toolkit/math/vy_MathConstants.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_D3DXAnimation.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace {

constexpr double kTolerance = 1e-12;
// Generator divisions beyond this could not fit their faces into the int
// index range anyway; checking first keeps the count arithmetic exact.
constexpr int kMaxGeneratorDivide = 1 << 24;

bool divideInRange(int divide) { return divide >= 1 && divide <= kMaxGeneratorDivide; }

}  // namespace

// ---------------------------------------------------------------- lifecycle

vy_IndexFaceSet::vy_IndexFaceSet() {
  setObjectKind(VY_KIND_INDEXFACESET);
  setPaletteData(&palette_);
}

vy_IndexFaceSet::~vy_IndexFaceSet() { unlinkAnimation(); }

// ----------------------------------------------------------------- building

bool vy_IndexFaceSet::countsAcceptable(long long faceCount, int corners, long long vertexCount) {
  if (faceCount < 1 || (corners != 3 && corners != 4) || vertexCount < 3) return false;
  return vertexCount <= INT_MAX && faceCount <= INT_MAX / corners;
}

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
  m.faceMarks.clear();
  m.touchedFaces.clear();
  m.movedVertices.clear();
  m.movedFlags.assign(static_cast<size_t>(vertexCount), 0);
}

bool vy_IndexFaceSet::makeIFSet(int faceCount, int corners, const int indices[], int vertexCount,
                                const vy_Vector positions[], int order) {
  if (indices == nullptr || positions == nullptr) return false;
  if (!countsAcceptable(faceCount, corners, vertexCount)) return false;
  const size_t indexCount = static_cast<size_t>(faceCount) * static_cast<size_t>(corners);
  for (size_t i = 0; i < indexCount; ++i) {
    const long long index = static_cast<long long>(indices[i]) - order;
    if (index < 0 || index >= vertexCount) return false;
  }
  allocIFSet(faceCount, corners, vertexCount);
  for (int v = 0; v < vertexCount; ++v) mesh_.positions[v] = vy_FVector(positions[v]);
  for (size_t i = 0; i < indexCount; ++i) mesh_.faceIndices[i] = indices[i] - order;
  makeEdgeTable();
  return true;
}

bool vy_IndexFaceSet::makeFromData(const std::vector<vy_Vector> *vertices,
                                   const std::vector<std::vector<int>> *faces,
                                   const std::vector<int> *materials, bool /*flag*/) {
  if (vertices == nullptr || faces == nullptr) return false;
  if (faces->empty()) return true;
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
      if (number < 1 || number > vertexCount) return false;
      indices.push_back(number - 1);
    }
  }
  if (!buildFromZeroBased(static_cast<int>(corners), indices, *vertices)) return false;
  if (materials != nullptr && materials->size() == faces->size()) {
    mesh_.faceMaterialIDs = *materials;
    mesh_.faceMaterialsUsed = true;
  }
  return true;
}

bool vy_IndexFaceSet::makeFromPackedData(vy_PackedMesh &&mesh, bool /*flag*/) {
  const int corners = mesh.corners;
  if (mesh.indices.empty()) return true;  // no faces: nothing to build, as makeFromData
  if (corners != 3 && corners != 4) return false;
  const bool floats = !mesh.floatPositions.empty();
  if (floats && !mesh.positions.empty()) return false;
  if (mesh.positions.size() % 3 != 0 || mesh.indices.size() % corners != 0) return false;
  const long long vertexCount = static_cast<long long>(
      floats ? mesh.floatPositions.size() : mesh.positions.size() / 3);
  const long long faceCount = static_cast<long long>(mesh.indices.size() / corners);
  if (!countsAcceptable(faceCount, corners, vertexCount)) return false;
  for (int index : mesh.indices)
    if (index < 0 || index >= vertexCount) return false;
  const bool withMaterials = mesh.materials.size() == static_cast<size_t>(faceCount);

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
  const bool ownCorners = cornersAreOwnVertices();
  if (ownCorners)
    makeOwnCornerEdgeTable();
  else
    makeEdgeTable();
  makeAllNormals(ownCorners);
}

// ------------------------------------------------------------------ queries

int vy_IndexFaceSet::getPosSize() const { return std::max(mesh_.vertexCount, 0); }

int vy_IndexFaceSet::getFaceSize() const { return std::max(mesh_.faceCount, 0); }

int vy_IndexFaceSet::getCornerCount() const {
  switch (mesh_.faceType) {
    case VY_FACE_TRIANGLES: return 3;
    case VY_FACE_QUADS: return 4;
    default: return 0;
  }
}

vy_Vector vy_IndexFaceSet::getPosVec(int vertex) const {
  if (!isVertex(vertex)) return vy_Vector();
  return vy_Vector(mesh_.positions[vertex]);
}

int vy_IndexFaceSet::getFaceData(int face, int corner) const {
  const int corners = getCornerCount();
  if (!isFace(face) || corner < 0 || corner >= corners) return -1;
  return mesh_.faceIndices[static_cast<size_t>(face) * corners + corner];
}

std::vector<int> vy_IndexFaceSet::getFaceData(int face) const {
  const int corners = getCornerCount();
  if (!isFace(face) || corners == 0) return {};
  const auto first = mesh_.faceIndices.begin() + static_cast<long>(face) * corners;
  return std::vector<int>(first, first + corners);
}

vy_Vector vy_IndexFaceSet::getFaceNormal(int face, int order) const {
  const long long i = static_cast<long long>(face) - order;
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
  mesh_.faceMaterialsUsed = true;
  return true;
}

void vy_IndexFaceSet::cloneShape(const vy_IndexFaceSet *source) {
  if (source == nullptr || source == this) return;
  unlinkAnimation();
  palette_.clearMaterial();
  for (const vy_Material &material : source->palette_.getMaterialVector())
    palette_.pushPalette(material);
  palette_.setColorID(source->palette_.getColorID());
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
  for (int f = 0; f < mesh_.faceCount; ++f)
    for (int j = 0; j < corners; ++j)
      faces[f].push_back(mesh_.faceIndices[static_cast<size_t>(f) * corners + j] + 1);
  solid->clearData();
  return solid->makeFromData(&positions, &faces, nullptr, true);
}

void vy_IndexFaceSet::printPositions(const std::string &tag) const {
  for (int i = 0; i < getPosSize(); ++i) {
    const vy_FVector &p = mesh_.positions[i];
    vy_ReportFormatted("%s[%d] = (%f, %f, %f)", tag.c_str(), i, static_cast<double>(p.x),
                       static_cast<double>(p.y), static_cast<double>(p.z));
  }
}

// ------------------------------------------------------- edges, vertex faces

namespace {

// Calls visit(a, b) for every corner pair of every face, faces in order and
// each face's corners in order: (corner j, corner j + 1), the last with the
// first.
template <int Corners, typename Visit>
void forEachCornerPair(const int *indices, size_t faceCount, Visit visit) {
  for (size_t f = 0; f < faceCount; ++f, indices += Corners) {
    for (int j = 0; j + 1 < Corners; ++j) visit(indices[j], indices[j + 1]);
    visit(indices[Corners - 1], indices[0]);
  }
}

template <typename Visit>
void forEachCornerPair(const int *indices, size_t faceCount, int corners, Visit visit) {
  if (corners == 3)
    forEachCornerPair<3>(indices, faceCount, visit);
  else
    forEachCornerPair<4>(indices, faceCount, visit);
}

// A bucket this short is searched for repeats directly; a longer one (a
// vertex many faces share) through a table, to stay linear.
constexpr int kShortBucket = 16;

}  // namespace

void vy_IndexFaceSet::makeEdgeTable() {
  mesh_.edges.clear();
  const int corners = getCornerCount();
  if (corners == 0 || mesh_.vertexCount <= 0) return;
  const size_t vertexCount = static_cast<size_t>(mesh_.vertexCount);
  const size_t faces = static_cast<size_t>(mesh_.faceCount);
  const int *idx = mesh_.faceIndices.data();
  // Bucket the corner pairs by their smaller index, keeping the order in
  // which they are met. Counting into start[v + 2] and filling through
  // start[v + 1] leaves start[v] at the first entry of bucket v afterwards.
  std::vector<int> start(vertexCount + 2, 0);
  forEachCornerPair(idx, faces, corners, [&](int a, int b) { ++start[std::min(a, b) + 2]; });
  for (size_t v = 2; v < vertexCount + 2; ++v) start[v] += start[v - 1];
  // Every entry is written before it is read.
  std::unique_ptr<int[]> partners(new int[faces * static_cast<size_t>(corners)]);
  forEachCornerPair(idx, faces, corners,
                    [&](int a, int b) { partners[start[std::min(a, b) + 1]++] = std::max(a, b); });
  // Copy each bucket out without its repeats, into room for every pair (the
  // pages a mesh with shared edges leaves unused are never touched).
  std::vector<int> &edges = mesh_.edges;
  edges.reserve(2 * static_cast<size_t>(start[vertexCount]));
  std::vector<int> seenBy;  // for long buckets: the last vertex that met each partner
  for (size_t v = 0; v < vertexCount; ++v) {
    const int first = start[v], last = start[v + 1];
    const int smaller = static_cast<int>(v);
    const size_t kept = edges.size();
    if (last - first <= kShortBucket) {
      for (int k = first; k < last; ++k) {
        const int partner = partners[k];
        bool repeat = false;
        for (size_t e = kept + 1; e < edges.size() && !repeat; e += 2) repeat = edges[e] == partner;
        if (repeat) continue;
        edges.push_back(smaller);
        edges.push_back(partner);
      }
      continue;
    }
    if (seenBy.empty()) seenBy.assign(vertexCount, -1);
    for (int k = first; k < last; ++k) {
      const int partner = partners[k];
      if (seenBy[partner] == smaller) continue;
      seenBy[partner] = smaller;
      edges.push_back(smaller);
      edges.push_back(partner);
    }
  }
}

// With every corner a vertex of its own, numbered in corner order, no two
// faces share an edge, and the table lists the edges of each face in turn:
// from its first corner to the second and to the last, then from each
// further corner to the next.
void vy_IndexFaceSet::makeOwnCornerEdgeTable() {
  std::vector<int> &edges = mesh_.edges;
  edges.clear();
  const int corners = getCornerCount();
  if (corners == 0) return;
  edges.reserve(2 * mesh_.faceIndices.size());
  auto add = [&edges](int a, int b) {
    edges.push_back(a);
    edges.push_back(b);
  };
  for (int first = 0; first < mesh_.vertexCount; first += corners) {
    add(first, first + 1);
    add(first, first + corners - 1);
    for (int j = 1; j + 1 < corners; ++j) add(first + j, first + j + 1);
  }
}

void vy_IndexFaceSet::makeVertexFaceTable() {
  const int corners = getCornerCount();
  if (corners == 0 || mesh_.vertexCount <= 0) return;
  const size_t vertexCount = static_cast<size_t>(mesh_.vertexCount);
  std::vector<int> &start = mesh_.vertexFaceStart;
  start.assign(vertexCount + 1, 0);
  for (int index : mesh_.faceIndices) ++start[static_cast<size_t>(index) + 1];
  for (size_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
  mesh_.vertexFaceList.assign(mesh_.faceIndices.size(), 0);
  std::vector<int> fill(start.begin(), start.end() - 1);
  for (size_t i = 0; i < mesh_.faceIndices.size(); ++i)
    mesh_.vertexFaceList[fill[mesh_.faceIndices[i]]++] = static_cast<int>(i / corners);
}

// ------------------------------------------------------------------ normals

vy_Vector vy_IndexFaceSet::computeFaceNormal(int face) const {
  const int corners = getCornerCount();
  const int *idx = mesh_.faceIndices.data() + static_cast<size_t>(face) * corners;
  vy_Vector p[4];
  for (int j = 0; j < corners; ++j) p[j] = vy_Vector(mesh_.positions[idx[j]]);
  vy_Vector normal;
  if (corners == 3) {
    normal = (p[1] - p[0]) ^ (p[2] - p[1]);
  } else {
    // A bow-tie has corner products of both signs: turning them all to the
    // side of their sum still gives one normal for the whole quad.
    vy_Vector products[4];
    vy_Vector sum;
    for (int k = 0; k < 4; ++k) {
      products[k] = (p[(k + 1) % 4] - p[k]) ^ (p[(k + 2) % 4] - p[(k + 1) % 4]);
      sum += products[k];
    }
    for (int k = 0; k < 4; ++k) normal += (products[k] * sum < 0.0) ? -products[k] : products[k];
  }
  normal.normalize();
  return normal;
}

void vy_IndexFaceSet::markVertexPending(int vertex) {
  if (mesh_.vertexMarks[vertex]) return;
  mesh_.vertexMarks[vertex] = 1;
  mesh_.pendingVertices.push_back(vertex);
}

void vy_IndexFaceSet::recomputeMarkedFace(int face) {
  if (mesh_.faceMarks[face] != 1) return;
  mesh_.faceNormals[face] = vy_FVector(computeFaceNormal(face));
  ++faceNormalComputeCount_;
  mesh_.faceMarks[face] = 0;
  mesh_.touchedFaces.push_back(face);
  if (mesh_.vertexNormals.empty()) return;
  const int corners = getCornerCount();
  for (int j = 0; j < corners; ++j)
    markVertexPending(mesh_.faceIndices[static_cast<size_t>(face) * corners + j]);
}

void vy_IndexFaceSet::resetTouchedFaceMarks() {
  for (int face : mesh_.touchedFaces) mesh_.faceMarks[face] = 1;
  mesh_.touchedFaces.clear();
}

void vy_IndexFaceSet::clearMovedVertices() {
  for (int v : mesh_.movedVertices) mesh_.movedFlags[v] = 0;
  mesh_.movedVertices.clear();
}

void vy_IndexFaceSet::updateFaceNormal(int face) {
  if (face < 0 || face >= static_cast<int>(mesh_.faceMarks.size())) return;
  recomputeMarkedFace(face);
}

void vy_IndexFaceSet::makeFaceNormals() {
  if (mesh_.faceCount < 0) return;
  const size_t faces = static_cast<size_t>(mesh_.faceCount);
  // Every face at once: the marks and the touched list of the incremental
  // update would only be set and cleared again.
  // Appended, not sized first: a fresh array is written once, not zeroed too.
  mesh_.faceNormals.clear();
  mesh_.faceNormals.reserve(faces);
  for (int f = 0; f < mesh_.faceCount; ++f) mesh_.faceNormals.emplace_back(computeFaceNormal(f));
  faceNormalComputeCount_ += faces;
  if (!mesh_.vertexNormals.empty())
    for (int index : mesh_.faceIndices) markVertexPending(index);
  mesh_.faceMarks.assign(faces, 1);
  mesh_.touchedFaces.clear();
  // Every face is current now, so the moves seen so far need no more work.
  clearMovedVertices();
  mesh_.positionsMoved = false;
}

// What updateVertexNormals does on a fresh build (both normal arrays
// empty), with the same float results, in fewer passes: when every corner
// is a vertex of its own, numbered in corner order (as readers that do not
// merge hand them over), the normal of each of a face's vertices is the
// face's normal normalised again, and no sums are needed.
void vy_IndexFaceSet::makeAllNormals(bool ownCorners) {
  Mesh &m = mesh_;
  if (m.faceCount < 0 || m.faceType == VY_FACE_UNDEFINED) return;
  const size_t vertexCount = static_cast<size_t>(m.vertexCount);
  const size_t corners = static_cast<size_t>(getCornerCount());
  makeFaceNormals();
  if (!ownCorners) {
    makeVertexNormals();
    return;
  }
  m.vertexNormals.clear();
  m.vertexNormals.reserve(vertexCount);
  for (const vy_FVector &n : m.faceNormals) {
    // As the sum over one face starting from zero (which turns -0 into +0).
    vy_Vector sum(0.0 + n.x, 0.0 + n.y, 0.0 + n.z);
    sum.normalize();
    const vy_FVector normal = sum;
    for (size_t j = 0; j < corners; ++j) m.vertexNormals.push_back(normal);
  }
  m.vertexMarks.assign(vertexCount, 0);
  m.pendingVertices.clear();
}

bool vy_IndexFaceSet::cornersAreOwnVertices() const {
  const std::vector<int> &idx = mesh_.faceIndices;
  if (idx.size() != static_cast<size_t>(mesh_.vertexCount)) return false;
  for (size_t i = 0; i < idx.size(); ++i)
    if (idx[i] != static_cast<int>(i)) return false;
  return true;
}

void vy_IndexFaceSet::updateFaceNormals() {
  if (mesh_.faceCount < 0) return;
  if (mesh_.faceNormals.empty()) {
    makeFaceNormals();
    return;
  }
  if (!mesh_.positionsMoved) return;
  if (mesh_.vertexFaceStart.empty()) makeVertexFaceTable();
  for (int v : mesh_.movedVertices) {
    const int last = mesh_.vertexFaceStart[v + 1];
    for (int k = mesh_.vertexFaceStart[v]; k < last; ++k)
      recomputeMarkedFace(mesh_.vertexFaceList[k]);
  }
  resetTouchedFaceMarks();
  clearMovedVertices();
  mesh_.positionsMoved = false;
}

void vy_IndexFaceSet::makeVertexNormals() {
  if (mesh_.faceCount < 0 || mesh_.faceType == VY_FACE_UNDEFINED) return;
  // Stale face normals would make stale vertex normals.
  updateFaceNormals();
  const size_t vertexCount = static_cast<size_t>(mesh_.vertexCount);
  const int corners = getCornerCount();
  // Plain doubles: no vector object per vertex in the largest loop.
  std::vector<double> sums(vertexCount * 3, 0.0);
  for (int f = 0; f < mesh_.faceCount; ++f) {
    const vy_FVector &normal = mesh_.faceNormals[f];
    for (int j = 0; j < corners; ++j) {
      double *sum = &sums[static_cast<size_t>(mesh_.faceIndices[static_cast<size_t>(f) * corners + j]) * 3];
      sum[0] += normal.x;
      sum[1] += normal.y;
      sum[2] += normal.z;
    }
  }
  mesh_.vertexNormals.resize(vertexCount);
  for (size_t v = 0; v < vertexCount; ++v) {
    vy_Vector sum(sums[3 * v], sums[3 * v + 1], sums[3 * v + 2]);
    sum.normalize();
    mesh_.vertexNormals[v] = vy_FVector(sum);
  }
  mesh_.vertexMarks.assign(vertexCount, 0);
  mesh_.pendingVertices.clear();
}

void vy_IndexFaceSet::updateVertexNormals() {
  if (mesh_.faceCount < 0) return;
  if (mesh_.vertexNormals.empty()) {
    makeVertexNormals();
    return;
  }
  // Vertices can be pending without a move: a face update for the flat
  // drawer marks them and clears the moved flag.
  if (!mesh_.positionsMoved && mesh_.pendingVertices.empty()) return;
  updateFaceNormals();
  if (mesh_.vertexFaceStart.empty()) makeVertexFaceTable();
  for (int v : mesh_.pendingVertices) {
    vy_Vector sum;
    const int last = mesh_.vertexFaceStart[v + 1];
    for (int k = mesh_.vertexFaceStart[v]; k < last; ++k)
      sum += vy_Vector(mesh_.faceNormals[mesh_.vertexFaceList[k]]);
    sum.normalize();
    mesh_.vertexNormals[v] = vy_FVector(sum);
    mesh_.vertexMarks[v] = 0;
  }
  mesh_.pendingVertices.clear();
}

// --------------------------------------------------------------- animation

void vy_IndexFaceSet::detachClones() {
  for (vy_IndexFaceSet *clone : clones_) {
    clone->animation_ = nullptr;
    clone->animationShared_ = false;
    clone->cloneSource_ = nullptr;
    clone->detachClones();
  }
  clones_.clear();
}

void vy_IndexFaceSet::unlinkAnimation() {
  if (animationShared_) {
    if (cloneSource_ != nullptr) {
      std::vector<vy_IndexFaceSet *> &list = cloneSource_->clones_;
      list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
  } else {
    ownAnimation_.reset();
  }
  // Clones share this set's animation, which is gone now.
  animation_ = nullptr;
  animationShared_ = false;
  cloneSource_ = nullptr;
  detachClones();
}

void vy_IndexFaceSet::shareAnimationWithClones() {
  for (vy_IndexFaceSet *clone : clones_) {
    clone->animation_ = animation_;
    clone->shareAnimationWithClones();
  }
}

void vy_IndexFaceSet::takeOwnAnimation() {
  if (animationShared_ && cloneSource_ != nullptr) {
    std::vector<vy_IndexFaceSet *> &list = cloneSource_->clones_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  cloneSource_ = nullptr;
  animationShared_ = false;
  ownAnimation_ = std::make_unique<vy_D3DXAnimation>();
  animation_ = ownAnimation_.get();
  shareAnimationWithClones();
}

vy_D3DXAnimation *vy_IndexFaceSet::getAnimation() {
  if (animation_ == nullptr) takeOwnAnimation();
  return animation_;
}

void vy_IndexFaceSet::setAnimationMotion(const vy_D3DXMotion *motion) {
  if (animation_ == nullptr || animationShared_) takeOwnAnimation();
  animation_->setMotion(motion);
}

void vy_IndexFaceSet::setAnimationTime(double time) {
  if (animation_ == nullptr) return;
  if (mesh_.restPositions.size() != mesh_.positions.size())
    mesh_.restPositions = mesh_.positions;
  animation_->setTime(time);
  for (int v = 0; v < getPosSize(); ++v)
    moveVPosition(v, animation_->getPosition(v, vy_Vector(mesh_.restPositions[v])));
}

// --------------------------------------------------------------- generators

namespace {

const double kUnitCorners[8][3] = {
    {0.5, 0.5, 0.5},  {-0.5, 0.5, 0.5},  {0.5, -0.5, 0.5},  {-0.5, -0.5, 0.5},
    {0.5, 0.5, -0.5}, {-0.5, 0.5, -0.5}, {0.5, -0.5, -0.5}, {-0.5, -0.5, -0.5}};

// Quadrilaterals of the box, counted from 1, each counter-clockwise seen
// from outside: +z, -z, +x, -x, +y, -y.
const int kBlockFaces[24] = {1, 2, 4, 3, 5, 7, 8, 6, 3, 7, 5, 1,
                             2, 6, 8, 4, 1, 5, 6, 2, 3, 4, 8, 7};

void addTriangle(std::vector<int> *indices, int a, int b, int c) {
  // The generators name vertices from 1, as readers do.
  indices->push_back(a - 1);
  indices->push_back(b - 1);
  indices->push_back(c - 1);
}

}  // namespace

bool vy_IndexFaceSet::makeBlock(double x, double y, double z) {
  vy_Vector corners[8];
  for (int i = 0; i < 8; ++i)
    corners[i].set(x * kUnitCorners[i][0], y * kUnitCorners[i][1], z * kUnitCorners[i][2]);
  return makeIFSet(6, 4, kBlockFaces, 8, corners, 1);
}

bool vy_IndexFaceSet::makeSphere(int divide, double radius) {
  if (!divideInRange(divide)) return false;
  const long long d = divide;
  if (!countsAcceptable(16 * d * d - 8 * d, 3, 4 * d * (2 * d - 1) + 2)) return false;
  const int n = 4 * divide;      // points per ring
  const int m = 2 * divide - 1;  // rings
  std::vector<vy_Vector> positions;
  positions.reserve(static_cast<size_t>(n) * m + 2);
  positions.emplace_back(0.0, radius, 0.0);
  for (int i = 0; i < m; ++i) {
    const double phi = (i + 1) * vy_Pi / (2.0 * divide);
    const double rho = radius * std::sin(phi);
    const double y = radius * std::cos(phi);
    for (int k = 0; k < n; ++k) {
      const double theta = k * vy_Pi / (2.0 * divide);
      positions.emplace_back(rho * std::cos(theta), y, rho * std::sin(theta));
    }
  }
  positions.emplace_back(0.0, -radius, 0.0);

  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(16 * d * d - 8 * d) * 3);
  for (int s = 2; s <= n + 1; ++s) addTriangle(&indices, 1, s == n + 1 ? 2 : s + 1, s);
  const int firstOfLast = n * (m - 1) + 2;
  const int bottom = firstOfLast + n;
  for (int w = 0; w < n; ++w)
    addTriangle(&indices, bottom, firstOfLast + w, w == n - 1 ? firstOfLast : firstOfLast + w + 1);
  for (int i = 0; i <= m - 2; ++i) {
    const int first = 2 + n * i;
    for (int k = 0; k < n; ++k) {
      const int t = first + k;
      const int u = k == n - 1 ? first : t + 1;
      addTriangle(&indices, t, u, u + n);
      addTriangle(&indices, t, u + n, t + n);
    }
  }
  return buildFromZeroBased(3, indices, positions);
}

bool vy_IndexFaceSet::makeCircle(int divide, double radius) {
  if (!divideInRange(divide)) return false;
  const int rim = 4 * divide;
  if (!countsAcceptable(rim, 3, rim + 1LL)) return false;
  std::vector<vy_Vector> positions;
  positions.reserve(static_cast<size_t>(rim) + 1);
  positions.emplace_back(0.0, 0.0, 0.0);
  for (int k = 0; k < rim; ++k) {
    const double theta = k * vy_Pi / (2.0 * divide);
    positions.emplace_back(radius * std::cos(theta), radius * std::sin(theta), 0.0);
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(rim) * 3);
  for (int s = 3; s <= rim + 1; ++s) addTriangle(&indices, 1, s - 1, s);
  addTriangle(&indices, 1, rim + 1, 2);
  return buildFromZeroBased(3, indices, positions);
}

bool vy_IndexFaceSet::makePrism(int divide, double topRadius, double bottomRadius,
                                double height) {
  if (!divideInRange(divide)) return false;
  const int d = divide;
  if (!countsAcceptable(4LL * d, 3, 2LL * d + 2)) return false;
  std::vector<vy_Vector> positions(static_cast<size_t>(2 * d + 2));
  positions[static_cast<size_t>(d) + 1].set(0.0, 0.0, -height);
  for (int k = 0; k < d; ++k) {
    const double theta = 2.0 * k * vy_Pi / d;
    const double c = std::cos(theta), s = std::sin(theta);
    positions[1 + k].set(bottomRadius * c, bottomRadius * s, 0.0);
    positions[d + 2 + k].set(topRadius * c, topRadius * s, -height);
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(d) * 12);
  for (int k = 0; k < d; ++k) {
    const int b = k + 2, t = d + 3 + k;
    const int b2 = k == d - 1 ? 2 : b + 1;
    const int t2 = k == d - 1 ? d + 3 : t + 1;
    addTriangle(&indices, 1, b, b2);
    addTriangle(&indices, d + 2, t2, t);
    addTriangle(&indices, b, t, b2);
    addTriangle(&indices, t, t2, b2);
  }
  return buildFromZeroBased(3, indices, positions);
}

bool vy_IndexFaceSet::makeCone(int divide, double radius, double height) {
  if (!divideInRange(divide)) return false;
  const int d = divide;
  if (!countsAcceptable(2LL * d, 3, d + 2LL)) return false;
  std::vector<vy_Vector> positions(static_cast<size_t>(d) + 2);
  positions[1].set(0.0, 0.0, -height);
  for (int k = 0; k < d; ++k) {
    const double theta = 2.0 * k * vy_Pi / d;
    positions[2 + k].set(radius * std::cos(theta), radius * std::sin(theta), 0.0);
  }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(d) * 6);
  for (int k = 0; k < d; ++k) {
    const int c = k + 3;
    const int c2 = k == d - 1 ? 3 : k + 4;
    addTriangle(&indices, 1, c, c2);
    addTriangle(&indices, 2, c2, c);
  }
  return buildFromZeroBased(3, indices, positions);
}

// ------------------------------------------------------------ box adjusters

bool vy_IndexFaceSet::isBlockLayout() const {
  return mesh_.vertexCount == 8 && mesh_.faceCount == 6;
}

vy_Vector vy_IndexFaceSet::blockSize() const { return getPosVec(0) * 2.0; }

bool vy_IndexFaceSet::placeBlock(const vy_Vector &size) {
  for (int i = 0; i < 8; ++i)
    moveVPosition(i, size.x * kUnitCorners[i][0], size.y * kUnitCorners[i][1],
                  size.z * kUnitCorners[i][2]);
  return true;
}

bool vy_IndexFaceSet::setBlockSize(double x, double y, double z) {
  if (!isBlockLayout()) return false;
  return placeBlock(vy_Vector(x, y, z));
}

bool vy_IndexFaceSet::setBlockSize(double length, vy_AxisId axis) {
  if (!isBlockLayout()) return false;
  vy_Vector size = blockSize();
  switch (axis) {
    case vy_AxisX: size.x = length; break;
    case vy_AxisY: size.y = length; break;
    case vy_AxisZ: size.z = length; break;
    default: break;
  }
  return placeBlock(size);
}

bool vy_IndexFaceSet::setBlockScale(double x, double y, double z) {
  if (!isBlockLayout()) return false;
  const vy_Vector size = blockSize();
  return placeBlock(vy_Vector(size.x * x, size.y * y, size.z * z));
}

bool vy_IndexFaceSet::setBlockScale(double scale, vy_AxisId axis) {
  if (!isBlockLayout()) return false;
  vy_Vector size = blockSize();
  switch (axis) {
    case vy_AxisX: size.x *= scale; break;
    case vy_AxisY: size.y *= scale; break;
    case vy_AxisZ: size.z *= scale; break;
    default: break;
  }
  return placeBlock(size);
}

bool vy_IndexFaceSet::setBlockScale(double scale) {
  if (!isBlockLayout()) return false;
  return placeBlock(blockSize() * scale);
}

// --------------------------------------------------------- sphere adjusters

bool vy_IndexFaceSet::setSphereDivide(int divide) {
  if (getPosSize() == 0) return false;
  return makeSphere(divide, getPosVec(0).y);
}

bool vy_IndexFaceSet::setSphereRadius(double radius) {
  const double top = getPosVec(0).y;
  // A flattened top vertex leaves no finite factor.
  if (getPosSize() == 0 || std::fabs(top) < kTolerance) return false;
  return setSphereScale(radius / top);
}

bool vy_IndexFaceSet::setSphereScale(double scale) {
  if (getPosSize() == 0) return false;
  for (int v = 0; v < getPosSize(); ++v) moveVPosition(v, getPosVec(v) * scale);
  return true;
}

// ---------------------------------------------------- disc, prism and cone

// Re-places count vertices from first on a circle of radius at height z,
// with the angle 2 pi k / count for the k-th.
bool vy_IndexFaceSet::placeOnCircle(int first, int count, double radius, double z) {
  if (count < 1 || first < 0 || static_cast<long long>(first) + count > getPosSize()) return false;
  for (int k = 0; k < count; ++k) {
    const double theta = 2.0 * k * vy_Pi / count;
    moveVPosition(first + k, radius * std::cos(theta), radius * std::sin(theta), z);
  }
  return true;
}

bool vy_IndexFaceSet::setCircleDivide(int divide) {
  if (getPosSize() < 2) return false;
  return makeCircle(divide, getPosVec(1).x);
}

bool vy_IndexFaceSet::setCircleRadius(double radius) {
  const double current = getPosVec(1).x;
  if (getPosSize() < 2 || std::fabs(current) < kTolerance) return false;
  return setCircleScale(radius / current);
}

bool vy_IndexFaceSet::setCircleScale(double scale) {
  if (getPosSize() < 2) return false;
  for (int v = 1; v < getPosSize(); ++v) {
    const vy_Vector p = getPosVec(v);
    moveVPosition(v, p.x * scale, p.y * scale, 0.0);
  }
  return true;
}

namespace {
int prismDivide(int vertexCount) { return (vertexCount - 2) / 2; }
}  // namespace

bool vy_IndexFaceSet::setPrismDivide(int divide) {
  const int d = prismDivide(getPosSize());
  if (d <= 2) return false;
  return makePrism(divide, getPosVec(d + 2).x, getPosVec(1).x, -getPosVec(d + 1).z);
}

bool vy_IndexFaceSet::setPrismTopRadius(double radius) {
  const int d = prismDivide(getPosSize());
  if (d < 1) return false;
  return placeOnCircle(d + 2, d, radius, getPosVec(d + 2).z);
}

bool vy_IndexFaceSet::setPrismBottomRadius(double radius) {
  const int d = prismDivide(getPosSize());
  if (d < 1) return false;
  return placeOnCircle(1, d, radius, 0.0);
}

bool vy_IndexFaceSet::setPrismHeight(double height) {
  const int d = prismDivide(getPosSize());
  if (d < 1) return false;
  for (int v = d + 1; v < getPosSize(); ++v) {
    const vy_Vector p = getPosVec(v);
    moveVPosition(v, p.x, p.y, -height);
  }
  return true;
}

bool vy_IndexFaceSet::setConeDivide(int divide) {
  if (getPosSize() < 3) return false;
  return makeCone(divide, getPosVec(2).x, -getPosVec(1).z);
}

bool vy_IndexFaceSet::setConeRadius(double radius) {
  if (getPosSize() < 3) return false;
  return placeOnCircle(2, getPosSize() - 2, radius, 0.0);
}

bool vy_IndexFaceSet::setConeHeight(double height) {
  if (getPosSize() < 2) return false;
  return moveVPosition(1, 0.0, 0.0, -height);
}
