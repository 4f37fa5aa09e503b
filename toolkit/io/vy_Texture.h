// Base of the drawable shapes that carry an image. The image is either the
// texture's own one or an external one that the caller keeps alive.
#pragma once

#include <toolkit/io/vy_Image.h>
#include <toolkit/io/vy_TexCoord.h>
#include <toolkit/shape/vy_Palette.h>
#include <toolkit/shape/vy_Shape.h>

#include <string>

class vy_Texture : public vy_Shape {
 public:
  enum TextureMode { MODULATE = 0, REPLACE = 1, DECAL = 2 };
  enum FilterMode { NEAREST = 0, LINEAR = 1 };

  explicit vy_Texture(vy_Image *image = nullptr);
  ~vy_Texture() override;
  vy_Texture(const vy_Texture &) = delete;
  vy_Texture &operator=(const vy_Texture &) = delete;

  // Back to the constructed state; every concrete kind adds its own steps.
  virtual void init() = 0;

  void setImage(vy_Image *image) { image_ = image; }
  vy_Image *getImage() const { return image_; }
  bool isOwnImage() const { return image_ == &ownImage_; }
  void useOwnImage() { image_ = &ownImage_; }

  bool readBMP(const std::string &name);
  bool readPNG(const std::string &name);
  bool readJPG(const std::string &name);
  bool readBMPData(const unsigned char *data);
  bool readPNGData(const unsigned char *data);

  const unsigned char *getImageBuf() const;
  const vy_Dimension *getImageSize() const;
  const vy_Dimension *getBufferSize() const;
  bool getUpdate() const;
  void setUpdate(bool on);
  unsigned getTexID() const;
  void setTexID(unsigned id);
  static void clearTexState(vy_Image *image);

  void setTextureMode(int mode) { textureMode_ = mode; }
  int getTextureMode() const { return textureMode_; }
  void setFilterMode(int mode) { filterMode_ = mode; }
  int getFilterMode() const { return filterMode_; }

  void fillColor(const vy_Color &color);
  void fillColor(int r, int g, int b, int a);

  // The image has pixels the drawer can use: both buffer sides at least 64.
  bool hasDrawableImage() const;
  // Factors that take a coordinate across the image to one across its
  // power-of-two buffer; (1, 1) without a drawable image.
  double getBufferScaleX() const;
  double getBufferScaleY() const;

 protected:
  // The reset shared by all kinds.
  void initTexture();

 private:
  vy_Image *image_ = nullptr;
  vy_Image ownImage_;
  int textureMode_ = MODULATE;
  int filterMode_ = NEAREST;
  vy_Palette ownPalette_;
};
