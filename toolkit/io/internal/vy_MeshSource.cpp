/*
 * Serves a face set in place as a mesh source: counts and positions are passed through, and each
 * face's vertex indices are copied out of the face set's flat index array.
 */
#include <toolkit/io/internal/vy_MeshSource.h>

#include <toolkit/shape/vy_IndexFaceSet.h>

int vy_FaceSetSource::getVertexCount() const { return faceSet_.getPosSize(); }

vy_Vector vy_FaceSetSource::getVertex(int index) const { return faceSet_.getPosVec(index); }

int vy_FaceSetSource::getFaceCount() const { return faceSet_.getFaceSize(); }

void vy_FaceSetSource::getFace(int face, std::vector<int> *corners) const {
  const int count = faceSet_.getCornerCount();
  // Faces lie back to back with count indices each, so face 3 with 4 corners starts at index 12;
  // the product is taken in size_t, not int.
  const int *first = faceSet_.getFaceIndexData() + static_cast<std::size_t>(face) * count;
  corners->assign(first, first + count);
}
