/*
 * Keeps a position and a texture coordinate for each triangle corner. Every accessor first checks
 * the id with isCorner. A bad id, or a coordinate outside 0..1 beyond the 1e-8 tolerance, is
 * reported through vy_ReportError under this class name, with a number that tells the call sites
 * apart. The setter then answers false and the getter answers a zero value.
 */
#include <toolkit/io/vy_TriTexture.h>
#include <toolkit/render/vy_Report.h>

namespace {
const char *const kClass = "vy_TriTexture";
}

vy_TriTexture::vy_TriTexture(vy_Image *image) : vy_Texture(image) {
  // The base constructor marks the shape as a plain texture, so the kind is set again here.
  setObjectKind(VY_KIND_TRITEXTURE);
}

void vy_TriTexture::init() { initTexture(); }

bool vy_TriTexture::setVertexPos(int id, double x, double y, double z) {
  if (!isCorner(id)) {
    vy_ReportError(kClass, "setVertexPos", 1, "ID Error.");
    return false;
  }
  positions_[id] = vy_Vector(x, y, z);
  return true;
}

bool vy_TriTexture::setVertexPos(int id, const vy_Vector &pos) {
  if (!isCorner(id)) {
    vy_ReportError(kClass, "setVertexPos", 2, "ID Error.");
    return false;
  }
  positions_[id] = pos;
  return true;
}

bool vy_TriTexture::setTextureCoord(int id, double s, double t) {
  if (!isCorner(id)) {
    vy_ReportError(kClass, "setTextureCoord", 1, "ID Error.");
    return false;
  }
  // The doubles are checked before set narrows them to float.
  if (!vy_TexCoord::isInRange(s) || !vy_TexCoord::isInRange(t)) {
    vy_ReportError(kClass, "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  coords_[id].set(s, t);
  return true;
}

bool vy_TriTexture::setTextureCoord(int id, const vy_TexCoord &tc) {
  if (!isCorner(id)) {
    vy_ReportError(kClass, "setTextureCoord", 3, "ID Error.");
    return false;
  }
  if (!tc.isInRange()) {
    vy_ReportError(kClass, "setTextureCoord", 4, "Texture Coord Error.");
    return false;
  }
  coords_[id] = tc;
  return true;
}

vy_Vector vy_TriTexture::getVertexPos(int id) const {
  if (!isCorner(id)) {
    vy_ReportError(kClass, "getVertexPos", 1, "ID Error.");
    return vy_Vector(0.0, 0.0, 0.0);
  }
  return positions_[id];
}

vy_TexCoord vy_TriTexture::getTextureCoord(int id) const {
  if (!isCorner(id)) {
    vy_ReportError(kClass, "getTextureCoord", 1, "ID Error.");
    return vy_TexCoord();
  }
  return coords_[id];
}
