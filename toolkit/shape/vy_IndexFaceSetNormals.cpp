// The face set's face and vertex normals: computed in full on a build,
// then incrementally, only for the faces and vertices a move touched.
#include <toolkit/shape/vy_IndexFaceSet.h>

namespace {

// The unit normal of triangle p0 p1 p2, in doubles, stored as floats.
vy_FVector triangleNormal(const vy_FVector &a, const vy_FVector &b, const vy_FVector &c) {
  const vy_Vector p0(a), p1(b), p2(c);
  vy_Vector normal = (p1 - p0) ^ (p2 - p1);
  normal.normalize();
  return vy_FVector(normal);
}

}  // namespace

vy_Vector vy_IndexFaceSet::computeFaceNormal(int face) const {
  const int corners = getCornerCount();
  const int *idx = mesh_.faceIndices.data() + static_cast<size_t>(face) * corners;
  if (corners == 3)
    return vy_Vector(triangleNormal(mesh_.positions[idx[0]], mesh_.positions[idx[1]], mesh_.positions[idx[2]]));
  vy_Vector p[4];
  for (int j = 0; j < corners; ++j) p[j] = vy_Vector(mesh_.positions[idx[j]]);
  // A bow-tie has corner products of both signs: turning them all to the
  // side of their sum still gives one normal for the whole quad.
  vy_Vector products[4];
  vy_Vector sum;
  for (int k = 0; k < 4; ++k) {
    products[k] = (p[(k + 1) % 4] - p[k]) ^ (p[(k + 2) % 4] - p[(k + 1) % 4]);
    sum += products[k];
  }
  vy_Vector normal;
  for (int k = 0; k < 4; ++k) normal += (products[k] * sum < 0.0) ? -products[k] : products[k];
  normal.normalize();
  return normal;
}

// Every face's normal, from normalOf(face): written over the array when it
// has its size already, else appended to an emptied one (a fresh array is
// then written once, not zeroed too).
template <typename NormalOf>
void vy_IndexFaceSet::fillFaceNormals(NormalOf normalOf) {
  const size_t faces = static_cast<size_t>(mesh_.faceCount);
  std::vector<vy_FVector> &normals = mesh_.faceNormals;
  if (normals.size() == faces) {
    vy_FVector *out = normals.data();
    for (size_t f = 0; f < faces; ++f) out[f] = normalOf(f);
    return;
  }
  normals.clear();
  normals.reserve(faces);
  for (size_t f = 0; f < faces; ++f) normals.push_back(normalOf(f));
}

void vy_IndexFaceSet::markVertexPending(int vertex) {
  if (mesh_.allCornersPending || mesh_.vertexMarks[vertex]) return;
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
  if (getCornerCount() == 3) {
    const vy_FVector *p = mesh_.positions.data();
    const int *idx = mesh_.faceIndices.data();
    fillFaceNormals([p, idx](size_t f) { return triangleNormal(p[idx[3 * f]], p[idx[3 * f + 1]], p[idx[3 * f + 2]]); });
  } else {
    fillFaceNormals([this](size_t f) { return vy_FVector(computeFaceNormal(static_cast<int>(f))); });
  }
  faceNormalComputeCount_ += faces;
  // Each face's corners now wait for their vertex normals.
  if (!mesh_.vertexNormals.empty()) mesh_.allCornersPending = true;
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

// Each vertex normal as the normalised sum of the normals of the faces that
// use it, summed in face order. With onlyFaceVertices a vertex that no face
// uses keeps its normal; otherwise it gets (0, 0, 0).
void vy_IndexFaceSet::sumVertexNormals(bool onlyFaceVertices) {
  const size_t vertexCount = static_cast<size_t>(mesh_.vertexCount);
  const int corners = getCornerCount();
  // Plain doubles: no vector object per vertex in the largest loop.
  std::vector<double> sums(vertexCount * 3, 0.0);
  std::vector<std::uint8_t> used(onlyFaceVertices ? vertexCount : 0, 0);
  for (int f = 0; f < mesh_.faceCount; ++f) {
    const vy_FVector &normal = mesh_.faceNormals[f];
    for (int j = 0; j < corners; ++j) {
      const size_t v = static_cast<size_t>(mesh_.faceIndices[static_cast<size_t>(f) * corners + j]);
      double *sum = &sums[v * 3];
      sum[0] += normal.x;
      sum[1] += normal.y;
      sum[2] += normal.z;
      if (onlyFaceVertices) used[v] = 1;
    }
  }
  auto normalAt = [&sums](size_t v) {
    vy_Vector sum(sums[3 * v], sums[3 * v + 1], sums[3 * v + 2]);
    sum.normalize();
    return vy_FVector(sum);
  };
  if (onlyFaceVertices) {
    mesh_.vertexNormals.resize(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v)
      if (used[v]) mesh_.vertexNormals[v] = normalAt(v);
  } else {
    // Every normal is written: a new array, not one zeroed first.
    std::vector<vy_FVector> normals;
    normals.reserve(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) normals.push_back(normalAt(v));
    mesh_.vertexNormals = std::move(normals);
  }
  mesh_.vertexMarks.assign(vertexCount, 0);
  mesh_.pendingVertices.clear();
  mesh_.allCornersPending = false;
}

void vy_IndexFaceSet::makeVertexNormals() {
  if (mesh_.faceCount < 0 || mesh_.faceType == VY_FACE_UNDEFINED) return;
  // Stale face normals would make stale vertex normals.
  updateFaceNormals();
  sumVertexNormals(false);
}

void vy_IndexFaceSet::updateVertexNormals() {
  if (mesh_.faceCount < 0) return;
  if (mesh_.vertexNormals.empty()) {
    makeVertexNormals();
    return;
  }
  // Vertices can be pending without a move: a face update for the flat
  // drawer marks them and clears the moved flag.
  if (!mesh_.positionsMoved && mesh_.pendingVertices.empty() && !mesh_.allCornersPending) return;
  updateFaceNormals();
  if (mesh_.allCornersPending) {
    sumVertexNormals(true);
    return;
  }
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
