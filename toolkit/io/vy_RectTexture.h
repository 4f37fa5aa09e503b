// An axis-aligned textured rectangle in the model's XY plane, centred on the
// origin, showing a window of its image or repeating the whole image.
#pragma once

#include <toolkit/io/vy_Texture.h>

class vy_RectTexture : public vy_Texture {
 public:
  explicit vy_RectTexture(vy_Image *image = nullptr);

  void init() override;

  bool setTextureSize(double w, double h);
  vy_TexCoord getTextureSize() const { return vy_TexCoord(width_, height_); }

  void setRepeatMode(bool on) { repeatMode_ = on; }
  bool getRepeatMode() const { return repeatMode_; }
  void setRepeatParam(double x, double y);
  vy_TexCoord getRepeatParam() const { return vy_TexCoord(repeatX_, repeatY_); }

  bool setTextureCoord(double sx, double sy, double ex, double ey);
  bool setTextureCoord(const vy_TexCoord &start, const vy_TexCoord &end);
  // 0: window start, 1: window end.
  vy_TexCoord getTextureCoord(int id) const;

 private:
  float width_ = 2.0f;
  float height_ = 2.0f;
  bool repeatMode_ = false;
  float repeatX_ = 1.0f;
  float repeatY_ = 1.0f;
  float startX_ = 0.0f;
  float startY_ = 0.0f;
  float endX_ = 1.0f;
  float endY_ = 1.0f;
};
