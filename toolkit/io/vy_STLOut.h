// Writes the faces of a face set, or the facets of another source (the
// loops of a solid), as an STL file: the text form by default
// ("solid design", facets with their normal and three corners,
// "endsolid design"), or the binary form when asked for with setFormat
// (80-byte header, little-endian triangle count, 50 bytes per triangle).
// STL facets are triangles in both forms: a polygon becomes the triangles
// its source gives, or else a quadrilateral two cut along its shorter
// diagonal and a larger polygon a fan from its first corner; the text
// form gives each triangle the polygon's normal.
//
// Every write and the closing of the file are checked: a full disk gives
// false, never a cut-off file reported as written.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <functional>
#include <string>
#include <utility>

class vy_IndexFaceSet;
class vy_OutputFile;

enum vy_STLFormat { VY_STL_TEXT = 0, VY_STL_BINARY = 1 };

class vy_STLOut {
 public:
  // One facet: its corner positions in order (corners holds count
  // entries), the normal the text form writes for it and, for a its triangles as three indices into corners each
  // (triangleCount of them); without them the writer cuts the polygon
  // itself, which only a convex polygon may leave to it.
  struct Facet {
    const vy_Vector *corners = nullptr;
    int count = 0;
    vy_Vector normal;
    const int *triangles = nullptr;
    int triangleCount = 0;
  };
  using FacetVisitor = std::function<bool(const Facet &facet)>;
  // Calls visit for every facet in order; false when visit returns false,
  // or when a facet cannot be given (the write then fails).
  using FacetSource = std::function<bool(const FacetVisitor &visit)>;

  explicit vy_STLOut(const vy_IndexFaceSet *faceSet) : faceSet_(faceSet) {}
  explicit vy_STLOut(FacetSource source) : source_(std::move(source)) {}
  virtual ~vy_STLOut() = default;
  vy_STLOut(const vy_STLOut &) = delete;
  vy_STLOut &operator=(const vy_STLOut &) = delete;

  void setFormat(vy_STLFormat format) { format_ = format; }
  vy_STLFormat getFormat() const { return format_; }

  // False without a source, when the file cannot be created or a write or
  // the close fails.
  bool write(const std::string &file) const;

  // The facet normal written for a polygon: (p1 - p0) x (p2 - p1),
  // normalised unless it is shorter than the vector tolerance.
  static vy_Vector facetNormal(const vy_Vector *corners);

 private:
  bool forEachFacet(const FacetVisitor &visit) const;
  long long triangleCount() const;
  bool writeText(vy_OutputFile &out) const;
  bool writeBinary(vy_OutputFile &out) const;

  const vy_IndexFaceSet *faceSet_ = nullptr;
  FacetSource source_;
  vy_STLFormat format_ = VY_STL_TEXT;
};
