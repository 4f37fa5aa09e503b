// Writes the faces of a face set, or of any mesh source (a solid's loops),
// as a PLY file: binary little-endian by default, ascii when asked for.
//
// The vertex element holds x, y, z: floats for a face set (its positions
// are floats, so they are written with every bit), doubles for a source of
// double positions; the face element one list vertex_indices per face, of
// int indices with a uchar count (a wider count when a face has more than
// 255 corners). Ascii values are the shortest decimals that read back as the
// same values.
//
// Every write and the close are checked: a full disk gives false, as does a
// position that is not finite.
#pragma once

#include <string>

class vy_IndexFaceSet;
class vy_MeshSource;

enum vy_PLYFormat { VY_PLY_BINARY = 0, VY_PLY_ASCII = 1 };

class vy_PLYOut {
 public:
  explicit vy_PLYOut(const vy_IndexFaceSet *faceSet) : faceSet_(faceSet) {}
  explicit vy_PLYOut(const vy_MeshSource *source) : source_(source) {}
  virtual ~vy_PLYOut() = default;
  vy_PLYOut(const vy_PLYOut &) = delete;
  vy_PLYOut &operator=(const vy_PLYOut &) = delete;

  void setFormat(vy_PLYFormat format) { format_ = format; }
  vy_PLYFormat getFormat() const { return format_; }

  // False without a source, when the file cannot be created, for a position
  // that is not finite, or when a write or the close fails.
  bool write(const std::string &file) const;

 private:
  const vy_IndexFaceSet *faceSet_ = nullptr;
  const vy_MeshSource *source_ = nullptr;
  vy_PLYFormat format_ = VY_PLY_BINARY;
};
