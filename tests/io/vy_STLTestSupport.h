// Building STL files for the reader and writer tests.
#pragma once

#include <gtest/gtest.h>
#include <toolkit/math/vy_Vector.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/vy_FileBytes.h"
#include "support/vy_ScratchPath.h"

namespace vy_stl_test {

using Polygon = std::vector<vy_Vector>;

inline std::string writeFile(const std::string &name, const std::string &bytes) {
  const std::string path = vy_ScratchPath(name);
  vy_WriteFileBytes(path, bytes);
  return path;
}

inline std::string readFile(const std::string &path) { return vy_ReadFileBytes(path); }

// A text STL of the polygons, with the given (unused) facet normal.
inline std::string textSTL(const std::vector<Polygon> &polygons, const std::string &name = "test",
                           const vy_Vector &normal = vy_Vector(0, 0, 1)) {
  std::string text = "solid " + name + "\n";
  char line[160];
  for (const Polygon &polygon : polygons) {
    std::snprintf(line, sizeof line, "  facet normal %g %g %g\n    outer loop\n", normal.x,
                  normal.y, normal.z);
    text += line;
    for (const vy_Vector &p : polygon) {
      std::snprintf(line, sizeof line, "      vertex %.17g %.17g %.17g\n", p.x, p.y, p.z);
      text += line;
    }
    text += "    endloop\n  endfacet\n";
  }
  return text + "endsolid " + name + "\n";
}

inline void appendFloat(std::string *out, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(bits >> (8 * i)));
}

inline void appendCount(std::string *out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(value >> (8 * i)));
}

// A binary STL of the triangles; count overrides the declared count.
inline std::string binarySTL(const std::vector<Polygon> &triangles, const std::string &header,
                             long long count = -1) {
  std::string bytes = header.substr(0, 80);
  bytes.resize(80, ' ');
  appendCount(&bytes, static_cast<std::uint32_t>(count < 0 ? triangles.size() : count));
  for (const Polygon &t : triangles) {
    for (int i = 0; i < 3; ++i) appendFloat(&bytes, 0.0f);  // normal, not read
    for (const vy_Vector &p : t) {
      appendFloat(&bytes, static_cast<float>(p.x));
      appendFloat(&bytes, static_cast<float>(p.y));
      appendFloat(&bytes, static_cast<float>(p.z));
    }
    bytes.append(2, '\0');
  }
  return bytes;
}

// Two triangles sharing the side (1, 0, 0)-(0, 1, 0).
inline std::vector<Polygon> twoTriangles() {
  return {{vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(0, 1, 0)},
          {vy_Vector(1, 0, 0), vy_Vector(1, 1, 0), vy_Vector(0, 1, 0)}};
}

// The unit cube as twelve triangles, wound counter-clockwise seen from
// outside: a closed surface.
inline std::vector<Polygon> cubeTriangles() {
  const vy_Vector c[8] = {vy_Vector(0, 0, 0), vy_Vector(1, 0, 0), vy_Vector(1, 1, 0),
                          vy_Vector(0, 1, 0), vy_Vector(0, 0, 1), vy_Vector(1, 0, 1),
                          vy_Vector(1, 1, 1), vy_Vector(0, 1, 1)};
  const int faces[12][3] = {{0, 3, 2}, {0, 2, 1}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                            {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
  std::vector<Polygon> out;
  for (const auto &f : faces) out.push_back({c[f[0]], c[f[1]], c[f[2]]});
  return out;
}

// The corner positions of every face of a face set, face by face.
inline std::vector<Polygon> facePolygons(const vy_IndexFaceSet &set) {
  std::vector<Polygon> out;
  for (int f = 0; f < set.getFaceSize(); ++f) {
    Polygon polygon;
    for (int index : set.getFaceData(f)) polygon.push_back(set.getPosVec(index));
    out.push_back(polygon);
  }
  return out;
}

}  // namespace vy_stl_test
