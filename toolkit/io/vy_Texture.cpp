/*
 * Keeps the shape state of an image-bearing texture: the image loaders switch the texture to its
 * own image and fill that, while the size, buffer, update-flag and texture-id accessors forward to
 * whichever image is current, answering null, false or 0 when there is none.
 */
#include <toolkit/io/vy_Texture.h>

namespace {
constexpr int kMinimumBufferSide = 64;
}

// initTexture sets image_ to null, so the given image has to be stored after it, not before.
vy_Texture::vy_Texture(vy_Image *image) : vy_Shape(VY_KIND_TEXTURE) {
  setPaletteData(&ownPalette_);
  initTexture();
  image_ = image;
}

vy_Texture::~vy_Texture() = default;

void vy_Texture::initTexture() {
  image_ = nullptr;
  clearMaterial();
  clearAttr();
  textureMode_ = MODULATE;
  setMaterialMode(VY_MATERIAL_PALETTE);
  filterMode_ = NEAREST;
}

bool vy_Texture::readBMP(const std::string &name) {
  // The switch to the own image comes before the load, so a failed read still leaves the texture
  // pointing at its own image.
  useOwnImage();
  return ownImage_.readBMP(name);
}

bool vy_Texture::readPNG(const std::string &name) {
  useOwnImage();
  return ownImage_.readPNG(name);
}

bool vy_Texture::readJPG(const std::string &name) {
  useOwnImage();
  return ownImage_.readJPG(name);
}

bool vy_Texture::readBMPData(const unsigned char *data) {
  useOwnImage();
  return ownImage_.readBMPData(data);
}

bool vy_Texture::readPNGData(const unsigned char *data) {
  useOwnImage();
  return ownImage_.readPNGData(data);
}

const unsigned char *vy_Texture::getImageBuf() const {
  return image_ ? image_->getBufPointer() : nullptr;
}

const vy_Dimension *vy_Texture::getImageSize() const {
  return image_ ? image_->getImageSize() : nullptr;
}

const vy_Dimension *vy_Texture::getBufferSize() const {
  return image_ ? image_->getBufferSize() : nullptr;
}

bool vy_Texture::getUpdate() const { return image_ ? image_->getUpdate() : false; }

void vy_Texture::setUpdate(bool on) {
  if (image_) image_->setUpdate(on);
}

unsigned vy_Texture::getTexID() const { return image_ ? image_->getTexID() : 0u; }

void vy_Texture::setTexID(unsigned id) {
  if (image_) image_->setTexID(id);
}

// Static, so it can reset an image that no texture points at; a null image is ignored.
void vy_Texture::clearTexState(vy_Image *image) {
  if (!image) return;
  image->setUpdate(false);
  image->setTexID(0);
}

void vy_Texture::fillColor(const vy_Color &color) {
  if (!image_) return;
  // Channels in 0..1 are scaled to 0..255 and truncated; the added 1e-8 keeps a channel just under
  // a step from dropping a level, so 1.0 gives 255 and 0.5 gives 127.
  auto toByte = [](float channel) { return static_cast<int>((channel + 0.00000001) * 255.0); };
  image_->fillColor(toByte(color.getR()), toByte(color.getG()), toByte(color.getB()),
                    toByte(color.getA()));
}

void vy_Texture::fillColor(int r, int g, int b, int a) {
  if (image_) image_->fillColor(r, g, b, a);
}

bool vy_Texture::hasDrawableImage() const {
  if (!image_ || !image_->getBufPointer()) return false;
  const vy_Dimension *buffer = image_->getBufferSize();
  return buffer->width >= kMinimumBufferSide && buffer->height >= kMinimumBufferSide;
}

double vy_Texture::getBufferScaleX() const {
  if (!hasDrawableImage()) return 1.0;
  // For example, a 100-pixel-wide image in a 128-wide buffer gives 0.78125.
  return static_cast<double>(image_->getWidth()) / image_->getBufferSize()->width;
}

double vy_Texture::getBufferScaleY() const {
  if (!hasDrawableImage()) return 1.0;
  return static_cast<double>(image_->getHeight()) / image_->getBufferSize()->height;
}
