// Building a solid from position and face lists, the slot every reader of
// the solid and the indexed face set's hand-over use.
#include <toolkit/solid/vy_SolidBase.h>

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
