// What the polygon file readers (OBJ, PLY) gather before they hand a mesh to
// their target: vertex positions with optional normals, texture coordinates
// and colours, and faces of any corner count, with one material and one
// group per face where the file gives them.
//
// Positions stay the file's floats when it holds floats (a face set stores
// floats, so they arrive with every bit), else doubles. Faces are one flat
// array of vertex indices counted from 0; the start of every face is kept
// only once two faces differ in their corner count.
//
// The hand-over cuts every polygon of more than three corners into triangles
// inside its outline, unless the target keeps polygons (a solid takes any
// corner count): a convex polygon as a fan (a quadrilateral along its
// shorter diagonal), any other by ear clipping (vy_Tessellator). An outline
// without area or crossing itself has no inside to cut along: it becomes a
// fan from its first corner, as other readers cut every polygon, and is
// counted.
#pragma once

#include <toolkit/io/vy_TexCoord.h>
#include <toolkit/math/vy_FVector.h>
#include <toolkit/math/vy_Vector.h>

#include <cstddef>
#include <cstdint>
#include <vector>

class vy_ParserData;

// A vertex colour as four floats in 0..1.
struct vy_VertexColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;
};

class vy_PolygonMesh {
 public:
  // What cutting polygons into triangles met.
  struct CutCounts {
    std::size_t polygons = 0;   // faces of more than three corners cut
    std::size_t fans = 0;       // of them, without area or crossing themselves
  };

  void clear();

  // --- vertices: positions in one of the two arrays
  std::vector<vy_FVector> floatPositions;
  std::vector<double> positions;  // x, y, z of each vertex
  // Each empty, or one entry per vertex.
  std::vector<vy_FVector> normals;
  std::vector<vy_TexCoord> texCoords;
  std::vector<vy_VertexColor> colors;

  std::size_t vertexCount() const {
    return floatPositions.empty() ? positions.size() / 3 : floatPositions.size();
  }
  vy_Vector position(int vertex) const;

  // --- faces
  void reserveCorners(std::size_t corners);
  // corners: count vertex indices from 0, checked by the reader.
  void addFace(const int *corners, std::size_t count);
  void addTriangle(int a, int b, int c) {
    indices_.push_back(a);
    indices_.push_back(b);
    indices_.push_back(c);
    ++faceCount_;
    if (mixed_ || sameCorners_ != 3) noteFace(3);
  }
  // count triangles, three indices each.
  void addTriangles(const int *corners, std::size_t count);
  std::size_t faceCount() const { return faceCount_; }
  std::size_t cornerCount() const { return indices_.size(); }
  // The corner count all faces share, 0 when they differ or there are none.
  std::size_t sameCorners() const { return mixed_ ? 0 : sameCorners_; }
  std::size_t faceStart(std::size_t face) const {
    return mixed_ ? faceStarts_[face] : face * sameCorners_;
  }
  std::size_t faceSize(std::size_t face) const { return faceStart(face + 1) - faceStart(face); }
  const std::vector<int> &indices() const { return indices_; }

  // Per face, each empty or one entry per face (filled by the reader).
  std::vector<int> materials;
  std::vector<int> groups;

  // Every face of more than three corners becomes triangles, in order, each
  // keeping its face's material and group.
  CutCounts cutIntoTriangles();

  // Drops the vertices no face uses and numbers the others anew, in their
  // order; their normals, coordinates and colours go along. Returns, per old
  // vertex, its new index or -1.
  std::vector<int> dropUnusedVertices();

  // clearData and makeFromData on the target: in packed form when every face
  // has the same corner count (a face set takes the arrays over), as lists
  // otherwise. The faces, positions, materials and groups are handed over
  // and gone afterwards; the other vertex arrays stay. The target's result.
  bool handTo(vy_ParserData *target, bool flag);

 private:
  // Records the corner count of the face just appended; once two faces
  // differ, the start of every face is kept.
  void noteFace(std::size_t count);

  std::vector<int> indices_;
  // Once mixed_, face f is indices_[faceStarts_[f], faceStarts_[f + 1]).
  std::vector<std::size_t> faceStarts_;
  std::size_t faceCount_ = 0;
  std::size_t sameCorners_ = 0;
  bool mixed_ = false;
};
