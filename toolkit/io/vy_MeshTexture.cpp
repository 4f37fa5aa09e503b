/*
 * vy_MeshTexture keeps a triangle soup: each triangle's corner positions and texture coordinates
 * sit in two flat arrays at tri * kCorners + corner. Every setter first grows the storage through
 * growFor, so writing triangle n leaves at least n + 1 triangles, and the new ones are
 * zero-filled. Getters never grow the arrays; out of range they report the error and return a zero
 * vector or a default coordinate. readMQOFile fills the mesh through vy_MQOParser, and
 * copyToFaceSet passes the corners on to a face set.
 */
#include <toolkit/io/vy_MQOParser.h>
#include <toolkit/io/vy_MeshTexture.h>
#include <toolkit/render/vy_Report.h>
#include <toolkit/shape/vy_IndexFaceSet.h>

namespace {
const char *const kClass = "vy_MeshTexture";

// tri is cast to size_t before the multiply, so a large triangle index cannot overflow int
// arithmetic.
std::size_t indexOf(int tri, int corner) {
  return static_cast<std::size_t>(tri) * vy_MeshTexture::kCorners + corner;
}
}  // namespace

vy_MeshTexture::vy_MeshTexture(vy_Image *image) : vy_Texture(image) {
  setObjectKind(VY_KIND_MESHTEXTURE);
}

void vy_MeshTexture::init() {
  initTexture();
  triNum_ = 0;
  positions_.clear();
  coords_.clear();
}

// Resizing keeps the entries that are already there. It cuts off trailing triangles when n shrinks
// and fills new ones with zero positions and default coordinates. Memory is released only when n
// is 0.
bool vy_MeshTexture::setTriNum(int n) {
  if (n < 0 || n > kMaxTriangles) {
    vy_ReportError(kClass, "setTriNum", 1, "Triangle Number Error.");
    return false;
  }
  triNum_ = n;
  const std::size_t entries = static_cast<std::size_t>(n) * kCorners;
  positions_.resize(entries, vy_Vector(0.0, 0.0, 0.0));
  coords_.resize(entries, vy_TexCoord());
  if (n == 0) {
    positions_.shrink_to_fit();
    coords_.shrink_to_fit();
  }
  return true;
}

// This checks tri >= kMaxTriangles before computing tri + 1, so tri + 1 cannot overflow. Example:
// with triNum_ 4 and tri 6, setTriNum(7) adds triangles 4 to 6. The error is reported under the
// name setTriNum.
bool vy_MeshTexture::growFor(int tri) {
  if (tri < triNum_) return true;
  if (tri >= kMaxTriangles) {
    vy_ReportError(kClass, "setTriNum", 1, "Triangle Number Error.");
    return false;
  }
  return setTriNum(tri + 1);
}

// Unlike the setters, this never grows the arrays; reads past triNum_ fail.
bool vy_MeshTexture::isStoredCorner(int tri, int corner) const {
  return tri >= 0 && tri < triNum_ && isCorner(corner);
}

void vy_MeshTexture::storePosition(int tri, int corner, const vy_Vector &pos) {
  positions_[indexOf(tri, corner)] = pos;
}

bool vy_MeshTexture::setVertexPos(int tri, int corner, double x, double y, double z) {
  if (tri < 0 || !isCorner(corner)) {
    vy_ReportError(kClass, "setVertexPos", 1, "ID Error.");
    return false;
  }
  if (!growFor(tri)) return false;
  storePosition(tri, corner, vy_Vector(x, y, z));
  return true;
}

bool vy_MeshTexture::setVertexPos(int tri, int corner, const vy_Vector &pos) {
  if (tri < 0 || !isCorner(corner)) {
    vy_ReportError(kClass, "setVertexPos", 2, "ID Error.");
    return false;
  }
  if (!growFor(tri)) return false;
  storePosition(tri, corner, pos);
  return true;
}

bool vy_MeshTexture::setTriPos(int tri, const std::vector<vy_Vector> *list) {
  if (tri < 0) {
    vy_ReportError(kClass, "setTriPos", 1, "ID Error.");
    return false;
  }
  if (!list || list->size() != kCorners) {
    vy_ReportError(kClass, "setTriPos", 2, "Vertex Number Error.");
    return false;
  }
  return setTriPos(tri, list->data());
}

bool vy_MeshTexture::setTriPos(int tri, const vy_Vector *three) {
  if (tri < 0) {
    vy_ReportError(kClass, "setTriPos", 3, "Triangle ID Error.");
    return false;
  }
  // A null array fails here with no report, unlike the null list in the overload above.
  if (!three || !growFor(tri)) return false;
  for (int corner = 0; corner < kCorners; ++corner) storePosition(tri, corner, three[corner]);
  return true;
}

bool vy_MeshTexture::setTextureCoord(int tri, int corner, double s, double t) {
  if (tri < 0 || !isCorner(corner)) {
    vy_ReportError(kClass, "setTextureCoord", 1, "Triangle ID Error.");
    return false;
  }
  // Both coordinates are checked before growFor, so a rejected coordinate never enlarges the mesh.
  if (!vy_TexCoord::isInRange(s) || !vy_TexCoord::isInRange(t)) {
    vy_ReportError(kClass, "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  if (!growFor(tri)) return false;
  coords_[indexOf(tri, corner)].set(s, t);
  return true;
}

bool vy_MeshTexture::setTextureCoord(int tri, int corner, const vy_TexCoord &tc) {
  if (tri < 0 || !isCorner(corner)) {
    vy_ReportError(kClass, "setTextureCoord", 3, "Triangle ID Error.");
    return false;
  }
  if (!tc.isInRange()) {
    vy_ReportError(kClass, "setTextureCoord", 4, "Texture Coord Error.");
    return false;
  }
  if (!growFor(tri)) return false;
  coords_[indexOf(tri, corner)] = tc;
  return true;
}

bool vy_MeshTexture::setTriTextureCoord(int tri, const std::vector<vy_TexCoord> *list) {
  if (tri < 0) {
    vy_ReportError(kClass, "setTriTextureCoord", 1, "Triangle ID Error.");
    return false;
  }
  if (!list || list->size() != kCorners) {
    vy_ReportError(kClass, "setTriTextureCoord", 2, "Vertex Number Error.");
    return false;
  }
  return setTriTextureCoord(tri, list->data());
}

bool vy_MeshTexture::setTriTextureCoord(int tri, const vy_TexCoord *three) {
  if (tri < 0) {
    vy_ReportError(kClass, "setTriTextureCoord", 3, "Triangle ID Error.");
    return false;
  }
  if (!three || !growFor(tri)) return false;
  for (int corner = 0; corner < kCorners; ++corner) coords_[indexOf(tri, corner)] = three[corner];
  return true;
}

vy_Vector vy_MeshTexture::getVertexPos(int tri, int corner) const {
  if (!isStoredCorner(tri, corner)) {
    vy_ReportError(kClass, "getVertexPos", 1, "Triangle ID Error.");
    return vy_Vector(0.0, 0.0, 0.0);
  }
  return positions_[indexOf(tri, corner)];
}

vy_TexCoord vy_MeshTexture::getTextureCoord(int tri, int corner) const {
  if (!isStoredCorner(tri, corner)) {
    vy_ReportError(kClass, "getTextureCoord", 1, "Triangle ID Error.");
    return vy_TexCoord();
  }
  return coords_[indexOf(tri, corner)];
}

// The parser exists only for this call. A material of -1 keeps every face, and true is the flag
// handed to the shape's makeFromData.
bool vy_MeshTexture::readMQOFile(const std::string &file, const std::string &object,
                                 bool splitSeams) {
  vy_MQOParser parser;
  parser.setMeshTexture(this);
  parser.setSeamSplit(splitSeams);
  return parser.readMQOFile(file, object, -1, true);
}

// A null set or an empty mesh leaves the set untouched.
void vy_MeshTexture::copyToFaceSet(vy_IndexFaceSet *set) const {
  if (!set || triNum_ == 0) return;
  // The identity index list gives each triangle corner a vertex of its own. Corners that share a
  // position are therefore not merged: two triangles with a common edge yield six vertices.
  std::vector<int> indices(positions_.size());
  for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
  set->makeIFSet(triNum_, kCorners, indices.data(), static_cast<int>(positions_.size()),
                 positions_.data(), 0);
}
