#include <toolkit/io/vy_STLOut.h>

#include <toolkit/io/internal/vy_OutputFile.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Must not start with "solid", or readers would take the file for text.
const char kBinaryHeader[] = "binary STL written by the vy toolkit";
constexpr std::size_t kHeaderBytes = 80;
constexpr std::size_t kRecordBytes = 50;

void putLittleEndian32(unsigned char *out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(value >> (8 * i));
}

void putFloat(unsigned char *out, double value) {
  const float narrow = static_cast<float>(value);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &narrow, sizeof bits);
  putLittleEndian32(out, bits);
}

void putVector(unsigned char *out, const vy_Vector &v) {
  putFloat(out, v.x);
  putFloat(out + 4, v.y);
  putFloat(out + 8, v.z);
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
  return out.close() && written;
}

bool vy_STLOut::forEachFacet(const FacetVisitor &visit) const {
  if (source_) return source_(visit);
  const int corners = faceSet_->getCornerCount();
  vy_Vector positions[4];
  for (int f = 0; f < faceSet_->getFaceSize(); ++f) {
    for (int k = 0; k < corners; ++k)
      positions[k] = faceSet_->getPosVec(faceSet_->getFaceData(f, k));
    if (!visit(positions, corners, facetNormal(positions))) return false;
  }
  return true;
}

long long vy_STLOut::triangleCount() const {
  if (source_) {
    long long triangles = 0;
    const bool all = source_([&triangles](const vy_Vector *, int count, const vy_Vector &) {
      triangles += count < 3 ? 0 : count - 2;
      return true;
    });
    return all ? triangles : -1;
  }
  const int corners = faceSet_->getCornerCount();
  return corners < 3 ? 0 : static_cast<long long>(faceSet_->getFaceSize()) * (corners - 2);
}

bool vy_STLOut::writeText(vy_OutputFile &out) const {
  out.print("solid design\n");
  const bool all = forEachFacet([&out](const vy_Vector *corners, int count, const vy_Vector &n) {
    out.print(" facet normal %e %e %e\n  outer loop\n", n.x, n.y, n.z);
    for (int k = 0; k < count; ++k)
      out.print("   vertex %e %e %e\n", corners[k].x, corners[k].y, corners[k].z);
    return out.print("  endloop\n endfacet\n");
  });
  // A facet that could not be given ends the file there.
  return all && out.print("endsolid design\n");
}

// Polygons are cut into a fan of triangles from their first corner.
bool vy_STLOut::writeBinary(vy_OutputFile &out) const {
  const long long triangles = triangleCount();
  if (triangles < 0 || triangles > 0xFFFFFFFFll) return false;
  unsigned char prefix[kHeaderBytes + 4];
  std::memset(prefix, ' ', kHeaderBytes);
  std::memcpy(prefix, kBinaryHeader, sizeof kBinaryHeader - 1);
  putLittleEndian32(prefix + kHeaderBytes, static_cast<std::uint32_t>(triangles));
  out.write(prefix, sizeof prefix);
  const bool all = forEachFacet([&out](const vy_Vector *corners, int count, const vy_Vector &) {
    for (int k = 1; k + 1 < count; ++k) {
      const vy_Vector triangle[3] = {corners[0], corners[k], corners[k + 1]};
      unsigned char record[kRecordBytes] = {};
      putVector(record, facetNormal(triangle));
      for (int c = 0; c < 3; ++c) putVector(record + 12 + 12 * c, triangle[c]);
      out.write(record, sizeof record);
    }
    return out.good();
  });
  return all && out.good();
}
