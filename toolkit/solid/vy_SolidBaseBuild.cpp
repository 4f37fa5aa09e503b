// Building a solid from position and face lists, the slot every reader of
// the solid and the indexed face set's hand-over use.
#include <toolkit/solid/vy_SolidBase.h>
#include <toolkit/solid/internal/vy_SolidMeshSource.h>

#include <vector>

bool vy_SolidBase::makeFromData(const std::vector<vy_Vector> *vertices,
                                const std::vector<std::vector<int>> *faces,
                                const std::vector<int> *materials, bool flag) {
  if (!getDataBase()) return false;
  const std::vector<vy_Vector> noVertices;
  const std::vector<std::vector<int>> noFaces;
  // The materials count only when the palette has something to index.
  const std::vector<int> *used = materials && getPaletteSize() > 0 ? materials : nullptr;
  return buildFromFaces(vertices ? *vertices : noVertices, faces ? *faces : noFaces, used, flag);
}

bool vy_SolidBase::giveTriangles(vy_ParserData *target) const {
  if (!getDataBase() || !target) return false;
  const vy_SolidMeshSource source(*this, vy_SolidMeshSource::VY_LOOPS_TRIANGLES);
  std::vector<vy_Vector> vertices(static_cast<std::size_t>(source.getVertexCount()));
  for (int v = 0; v < source.getVertexCount(); ++v) vertices[static_cast<std::size_t>(v)] = source.getVertex(v);
  std::vector<std::vector<int>> triangles(static_cast<std::size_t>(source.getFaceCount()));
  for (int f = 0; f < source.getFaceCount(); ++f) {
    std::vector<int> &triangle = triangles[static_cast<std::size_t>(f)];
    source.getFace(f, &triangle);
    for (int &corner : triangle) ++corner;  // vertex numbers count from 1
  }
  return target->makeFromData(&vertices, &triangles, nullptr, false);
}
