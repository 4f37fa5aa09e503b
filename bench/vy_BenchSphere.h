// A closed triangle mesh of the unit sphere for the solid benchmarks: a
// tetrahedron whose triangles are cut into four, round after round, with
// the new corners pushed out onto the sphere. 4 * 4^rounds triangles.
#pragma once

#include <toolkit/math/vy_Vector.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vy_bench {

struct SphereMesh {
  std::vector<vy_Vector> points;
  std::vector<std::vector<int>> faces;  // vertex numbers counted from 1, outward
  std::vector<int> corners;             // the same counted from 0, three per face
};

inline SphereMesh sphereMesh(int rounds) {
  SphereMesh mesh;
  for (const vy_Vector &corner : {vy_Vector(1, 1, 1), vy_Vector(-1, -1, 1), vy_Vector(-1, 1, -1), vy_Vector(1, -1, -1)}) {
    vy_Vector p = corner;
    p.normalize();
    mesh.points.push_back(p);
  }
  std::vector<std::vector<int>> faces{{1, 3, 2}, {1, 2, 4}, {1, 4, 3}, {2, 3, 4}};
  for (int r = 0; r < rounds; ++r) {
    std::unordered_map<std::uint64_t, int> middles;
    auto middle = [&](int a, int b) {
      const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | static_cast<std::uint32_t>(std::max(a, b));
      auto found = middles.find(key);
      if (found != middles.end()) return found->second;
      vy_Vector m = mesh.points[static_cast<std::size_t>(a - 1)] + mesh.points[static_cast<std::size_t>(b - 1)];
      m.normalize();
      mesh.points.push_back(m);
      const int id = static_cast<int>(mesh.points.size());
      middles.emplace(key, id);
      return id;
    };
    std::vector<std::vector<int>> finer;
    finer.reserve(faces.size() * 4);
    for (const auto &f : faces) {
      const int ab = middle(f[0], f[1]);
      const int bc = middle(f[1], f[2]);
      const int ca = middle(f[2], f[0]);
      finer.push_back({f[0], ab, ca});
      finer.push_back({ab, f[1], bc});
      finer.push_back({ca, bc, f[2]});
      finer.push_back({ab, bc, ca});
    }
    faces.swap(finer);
  }
  mesh.faces = faces;
  for (const auto &f : faces)
    for (int v : f) mesh.corners.push_back(v - 1);
  return mesh;
}

}  // namespace vy_bench
