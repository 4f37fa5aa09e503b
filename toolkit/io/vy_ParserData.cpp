/*
 * Turns a packed mesh into the lists makeFromData takes. Positions become vy_Vector entries, flat
 * 0-based corner indices become one 1-based list per face, and materials pass on only when
 * present. Malformed input returns false before the target is called.
 */
#include <toolkit/io/vy_ParserData.h>

#include <cstddef>
#include <utility>

bool vy_ParserData::makeFromPackedData(vy_PackedMesh &&mesh, bool flag) {
  // corners must be at least 1 and divide the index count exactly, so 7 indices with 3 corners
  // fail.
  if (mesh.corners < 1 || mesh.indices.size() % static_cast<std::size_t>(mesh.corners) != 0)
    return false;
  if (!mesh.floatPositions.empty() && !mesh.positions.empty()) return false;
  std::vector<vy_Vector> vertices;
  vertices.reserve(mesh.positions.size() / 3 + mesh.floatPositions.size());
  // Trailing values short of a full x, y, z triple are left out.
  for (std::size_t i = 0; i + 2 < mesh.positions.size(); i += 3)
    vertices.emplace_back(mesh.positions[i], mesh.positions[i + 1], mesh.positions[i + 2]);
  for (const vy_FVector &p : mesh.floatPositions) vertices.emplace_back(p);
  const std::size_t corners = static_cast<std::size_t>(mesh.corners);
  std::vector<std::vector<int>> faces(mesh.indices.size() / corners);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    faces[f].reserve(corners);
    for (std::size_t j = 0; j < corners; ++j) {
      const int index = mesh.indices[f * corners + j];
      // An index outside the vertices fails the whole conversion. The +1 gives makeFromData its
      // numbering from 1.
      if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) return false;
      faces[f].push_back(index + 1);
    }
  }
  return makeFromData(&vertices, &faces, mesh.materials.empty() ? nullptr : &mesh.materials, flag);
}
