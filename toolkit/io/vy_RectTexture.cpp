/*
 * Holds the size, repeat settings and image window of a textured rectangle. Each setter checks its
 * input where it has a check and stores it as float.
 */
#include <toolkit/io/vy_RectTexture.h>
#include <toolkit/render/vy_Report.h>

namespace {
const char *const kClass = "vy_RectTexture";
}

vy_RectTexture::vy_RectTexture(vy_Image *image) : vy_Texture(image) {
  // Tags the object with its own kind after the vy_Texture part is constructed.
  setObjectKind(VY_KIND_RECTTEXTURE);
}

void vy_RectTexture::init() { initTexture(); }

bool vy_RectTexture::setTextureSize(double w, double h) {
  // Negatives down to -1e-8 pass as rounding, and zero is accepted.
  if (w < -0.00000001 || h < -0.00000001) return false;
  width_ = static_cast<float>(w);
  height_ = static_cast<float>(h);
  return true;
}

void vy_RectTexture::setRepeatParam(double x, double y) {
  repeatX_ = static_cast<float>(x);
  repeatY_ = static_cast<float>(y);
}

bool vy_RectTexture::setTextureCoord(double sx, double sy, double ex, double ey) {
  // All four must pass isInRange. On failure the window stays as it was and code 1 is reported;
  // the other overload reports 2.
  if (!vy_TexCoord::isInRange(sx) || !vy_TexCoord::isInRange(sy) || !vy_TexCoord::isInRange(ex) ||
      !vy_TexCoord::isInRange(ey)) {
    vy_ReportError(kClass, "setTextureCoord", 1, "Texture Coord Error.");
    return false;
  }
  startX_ = static_cast<float>(sx);
  startY_ = static_cast<float>(sy);
  endX_ = static_cast<float>(ex);
  endY_ = static_cast<float>(ey);
  return true;
}

bool vy_RectTexture::setTextureCoord(const vy_TexCoord &start, const vy_TexCoord &end) {
  if (!start.isInRange() || !end.isInRange()) {
    vy_ReportError(kClass, "setTextureCoord", 2, "Texture Coord Error.");
    return false;
  }
  startX_ = start.x;
  startY_ = start.y;
  endX_ = end.x;
  endY_ = end.y;
  return true;
}

vy_TexCoord vy_RectTexture::getTextureCoord(int id) const {
  if (id == 0) return vy_TexCoord(startX_, startY_);
  if (id == 1) return vy_TexCoord(endX_, endY_);
  // Any id but 0 or 1 is reported and gives a default-constructed vy_TexCoord.
  vy_ReportError(kClass, "getTextureCoord", 1, "ID Error");
  return vy_TexCoord();
}
