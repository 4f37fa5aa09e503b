// The face set's edge table and vertex-to-face table.
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <memory>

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
