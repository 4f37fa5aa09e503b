#include <toolkit/io/vy_STLOut.h>

#include <toolkit/io/vy_FaceList.h>
#include <toolkit/io/internal/vy_LittleEndian.h>
#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Must not start with "solid", or readers would take the file for text.
const char kBinaryHeader[] = "binary STL written by the vy toolkit";
constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kRecordBytes = 50;

void putFloat(unsigned char *out, double value) { vy_PutLEFloat(out, static_cast<float>(value)); }

void putVector(unsigned char *out, const vy_Vector &v) {
  putFloat(out, v.x);
  putFloat(out + 4, v.y);
  putFloat(out + 8, v.z);
}

// The triangles a facet is written as: those its source gives, or else a
// quadrilateral cut along its shorter diagonal (as the readers cut one for
// a face set) and a larger polygon cut into a fan from its first corner.
// False when a given triangle names a corner the facet does not have.
template <typename Visit>
bool forEachTriangle(const vy_STLOut::Facet &facet, Visit visit) {
  const vy_Vector *p = facet.corners;
  if (facet.triangles != nullptr) {
    const int *index = facet.triangles;
    for (int t = 0; t < facet.triangleCount; ++t, index += 3) {
      for (int k = 0; k < 3; ++k) {
        if (index[k] < 0 || index[k] >= facet.count) return false;
      }
      const vy_Vector triangle[3] = {p[index[0]], p[index[1]], p[index[2]]};
      visit(triangle);
    }
    return true;
  }
  if (facet.count == 4 && !vy_CutsAlongFirstDiagonal(p[0], p[1], p[2], p[3])) {
    const vy_Vector first[3] = {p[0], p[1], p[3]};
    const vy_Vector second[3] = {p[1], p[2], p[3]};
    visit(first);
    visit(second);
    return true;
  }
  for (int k = 1; k + 1 < facet.count; ++k) {
    const vy_Vector triangle[3] = {p[0], p[k], p[k + 1]};
    visit(triangle);
  }
  return true;
}

}  // namespace

vy_Vector vy_STLOut::facetNormal(const vy_Vector *corners) {
  vy_Vector n = (corners[1] - corners[0]) ^ (corners[2] - corners[1]);
  n.normalize();
  // A zero product may come out as -0, which would print as "-0.000000e+00".
  n += vy_Vector(0.0, 0.0, 0.0);
  return n;
}

bool vy_STLOut::write(const std::string &file) const {
  if (faceSet_ == nullptr && !source_) return false;
  vy_OutputFile out;
  if (!out.open(file, format_ == VY_STL_BINARY ? "wb" : "w")) return false;
  const bool written = format_ == VY_STL_BINARY ? writeBinary(out) : writeText(out);
  return written && out.close();
}

bool vy_STLOut::forEachFacet(const FacetVisitor &visit) const {
  if (source_) return source_(visit);
  const int corners = faceSet_->getCornerCount();
  vy_Vector positions[4];
  for (int f = 0; f < faceSet_->getFaceSize(); ++f) {
    for (int k = 0; k < corners; ++k)
      positions[k] = faceSet_->getPosVec(faceSet_->getFaceData(f, k));
    vy_STLOut::Facet facet;
    facet.corners = positions;
    facet.count = corners;
    facet.normal = facetNormal(positions);
    if (!visit(facet)) return false;
  }
  return true;
}

long long vy_STLOut::triangleCount() const {
  if (source_) {
    long long triangles = 0;
    const bool all = source_([&triangles](const Facet &facet) {
      triangles += facet.triangles ? facet.triangleCount : std::max(facet.count - 2, 0);
      return true;
    });
    return all ? triangles : -1;
  }
  const int corners = faceSet_->getCornerCount();
  return corners < 3 ? 0 : static_cast<long long>(faceSet_->getFaceSize()) * (corners - 2);
}

// STL facets are triangles: each triangle of the polygon is written with
// the polygon's normal.
bool vy_STLOut::writeText(vy_OutputFile &out) const {
  out.print("solid design\n");
  const bool all = forEachFacet([&out](const Facet &facet) {
    const vy_Vector &n = facet.normal;
    const bool cut = forEachTriangle(facet, [&](const vy_Vector *triangle) {
      out.print(" facet normal %e %e %e\n  outer loop\n", n.x, n.y, n.z);
      for (int k = 0; k < 3; ++k)
        out.print("   vertex %e %e %e\n", triangle[k].x, triangle[k].y, triangle[k].z);
      out.print("  endloop\n endfacet\n");
    });
    return cut && out.good();
  });
  // A facet that could not be given ends the file there.
  return all && out.print("endsolid design\n");
}

bool vy_STLOut::writeBinary(vy_OutputFile &out) const {
  const long long triangles = triangleCount();
  if (triangles < 0 || triangles > 0xFFFFFFFFll) return false;
  unsigned char prefix[kHeaderBytes + 4];
  std::memset(prefix, ' ', kHeaderBytes);
  std::memcpy(prefix, kBinaryHeader, sizeof kBinaryHeader - 1);
  vy_PutLE32(prefix + kHeaderBytes, static_cast<std::uint32_t>(triangles));
  out.write(prefix, sizeof prefix);
  const bool all = forEachFacet([&out](const Facet &facet) {
    const bool cut = forEachTriangle(facet, [&](const vy_Vector *triangle) {
      unsigned char record[kRecordBytes] = {};
      putVector(record, facetNormal(triangle));
      for (int c = 0; c < 3; ++c) putVector(record + 12 + 12 * c, triangle[c]);
      out.write(record, sizeof record);
    });
    return cut && out.good();
  });
  return all && out.good();
}
